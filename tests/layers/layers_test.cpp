// The include lines of the source tree follow its layers: the emulated machine at the bottom,
// the program above it, the front ends on top beside the seam they implement. Only a file that
// defines main() puts layers together that the rules keep apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Layer { kMachine, kProgram, kSeam, kFrontEnd, kBeside };

// The layer of each unit: a top-level folder, or one folder of front_ends/.
Layer LayerOf(const std::string& unit) {
  static const std::map<std::string, Layer> kLayers = {
      {"machine", Layer::kMachine},          {"hands", Layer::kProgram},
      {"screens", Layer::kProgram},          {"training", Layer::kProgram},
      {"progress", Layer::kProgram},         {"control", Layer::kProgram},
      {"front_ends/seam", Layer::kSeam},     {"front_ends/window", Layer::kFrontEnd},
      {"front_ends/terminal", Layer::kFrontEnd}, {"front_ends/page", Layer::kFrontEnd},
      {"front_ends/driver", Layer::kFrontEnd},
  };
  const auto found = kLayers.find(unit);
  return found == kLayers.end() ? Layer::kBeside : found->second;
}

// The tools' shared library, which any tool may include.
constexpr const char* kToolLibrary = "tools/common";

// "front_ends/window/x.h" -> "front_ends/window"; "tools/gallery/x.h" -> "tools/gallery";
// "screens/tiles.h" -> "screens".
std::string UnitOf(const std::string& path) {
  const std::size_t slash = path.find('/');
  if (slash == std::string::npos) return "";
  const std::string top = path.substr(0, slash);
  if (top != "front_ends" && top != "tools") return top;
  const std::size_t second = path.find('/', slash + 1);
  return second == std::string::npos ? top : path.substr(0, second);
}

struct Include {
  std::string file;  // relative to the source folder
  int line;
  std::string target;
};

struct Tree {
  std::vector<Include> includes;
  std::vector<Include> systemIncludes;
  std::set<std::string> mainFiles;
};

// `line` as an include directive: the included name and whether it was written "quoted".
std::optional<std::pair<std::string, bool>> IncludeOf(std::string_view line) {
  const auto trimmed = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  trimmed();
  if (!line.starts_with('#')) return std::nullopt;
  line.remove_prefix(1);
  trimmed();
  if (!line.starts_with("include")) return std::nullopt;
  line.remove_prefix(7);
  trimmed();
  if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
  const bool quoted = line.front() == '"';
  const std::size_t end = line.find(quoted ? '"' : '>', 1);
  if (end == std::string_view::npos) return std::nullopt;
  return std::pair(std::string(line.substr(1, end - 1)), quoted);
}

Tree ReadTree() {
  const fs::path root = TENPAKU_SOURCE_DIR;
  Tree tree;
  for (const char* top : {"machine", "hands", "screens", "training", "progress", "control",
                          "front_ends", "tools", "tests"}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path& path = entry.path();
      if (path.string().find("node_modules") != std::string::npos) continue;
      const std::string extension = path.extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      const std::string file = fs::relative(path, root).generic_string();
      std::ifstream in(path);
      std::string text;
      for (int number = 1; std::getline(in, text); ++number) {
        if (const auto include = IncludeOf(text)) {
          (include->second ? tree.includes : tree.systemIncludes)
              .push_back({file, number, include->first});
        } else if (text.starts_with("int main(")) {
          tree.mainFiles.insert(file);
        }
      }
    }
  }
  return tree;
}

const Tree& TheTree() {
  static const Tree tree = ReadTree();
  return tree;
}

std::string Where(const Include& include) {
  return include.file + ":" + std::to_string(include.line) + " includes " + include.target;
}

// The includes between units of the tree, files with main() left out.
std::vector<Include> CrossIncludes() {
  std::vector<Include> out;
  for (const Include& include : TheTree().includes) {
    if (TheTree().mainFiles.contains(include.file)) continue;
    if (UnitOf(include.file) != UnitOf(include.target)) out.push_back(include);
  }
  return out;
}

TEST(Layers, TheTreeHasIncludesToCheck) {
  EXPECT_GT(CrossIncludes().size(), 100u);
  EXPECT_TRUE(TheTree().mainFiles.contains("control/main.cpp"));
}

TEST(Layers, EachLayerIncludesOnlyWhatLiesBelowIt) {
  std::vector<std::string> wrong;
  for (const Include& include : CrossIncludes()) {
    const std::string from = UnitOf(include.file);
    const std::string to = UnitOf(include.target);
    const Layer source = LayerOf(from);
    const Layer target = LayerOf(to);
    bool allowed = true;
    switch (source) {
      case Layer::kMachine:
        allowed = false;  // the machine stands on nothing of ours
        break;
      case Layer::kProgram:
        allowed = target == Layer::kMachine || target == Layer::kProgram;
        break;
      case Layer::kSeam:
        allowed = target == Layer::kMachine || target == Layer::kProgram;
        break;
      case Layer::kFrontEnd:
        // A front end stands on the machine and the seam alone: no other front end, nothing of
        // the program (main() hands over what it needs), no tool and no test.
        allowed = target == Layer::kMachine || target == Layer::kSeam;
        break;
      case Layer::kBeside:
        // tools and tests may use everything; nothing but a test includes a test.
        allowed = to != "tests" || from == "tests";
        break;
    }
    if (target == Layer::kBeside && to != "tests" && from != "tests" && from != to) {
      // A tool is included by no one; the tools' library by tools alone.
      allowed = to == kToolLibrary && from.starts_with("tools/");
    }
    if (!allowed) wrong.push_back(Where(include));
  }
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::ostringstream out;
    for (const std::string& line : wrong) out << line << '\n';
    return out.str();
  }();
}

TEST(Layers, NoTwoFoldersIncludeEachOther) {
  std::map<std::pair<std::string, std::string>, Include> first;
  for (const Include& include : CrossIncludes()) {
    first.emplace(std::pair(UnitOf(include.file), UnitOf(include.target)), include);
  }
  std::vector<std::string> wrong;
  for (const auto& [pair, include] : first) {
    const auto back = first.find({pair.second, pair.first});
    if (pair.first < pair.second && back != first.end()) {
      wrong.push_back(Where(include) + " and " + Where(back->second));
    }
  }
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::ostringstream out;
    for (const std::string& line : wrong) out << line << '\n';
    return out.str();
  }();
}

TEST(Layers, TheMachineUsesNoHostLibrary) {
  const std::vector<std::string> kHostLibraries = {"SDL", "curses", "ncurses", "emscripten",
                                                   "X11"};
  std::vector<std::string> wrong;
  for (const Include& include : TheTree().systemIncludes) {
    if (LayerOf(UnitOf(include.file)) != Layer::kMachine) continue;
    for (const std::string& library : kHostLibraries) {
      if (include.target.starts_with(library)) wrong.push_back(Where(include));
    }
  }
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::ostringstream out;
    for (const std::string& line : wrong) out << line << '\n';
    return out.str();
  }();
}

}  // namespace
