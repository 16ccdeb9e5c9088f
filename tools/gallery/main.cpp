// tenpaku-gallery OUTDIR: draws each screen on a headless machine, in both tile styles where
// the style shows and in each language, and writes one PNG per screen into OUTDIR (the English
// ones named with "-en"). The statistics pages show a fixture history made in a folder of its
// own, in a build that keeps histories.
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "control/menu.h"
#include "control/program.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/picture.h"
#include "progress/statistics_screen.h"
#include "screens/help_pages.h"
#include "screens/menu_screen.h"
#include "screens/opening.h"
#include "screens/tiles.h"
#include "tools/gallery/statistics_fixture.h"
#include "training/answer_mode.h"
#include "training/mode_screens.h"
#include "training/problem_screen.h"
#include "training/solution_screen.h"

namespace {

struct Style {
  const char* name;
  const char* commandLine;
};
constexpr std::array<Style, 2> kStyles{{{"plain", ""}, {"colour", "-C"}}};

struct LanguageName {
  const char* suffix;
  Language language;
};
constexpr std::array<LanguageName, 2> kLanguages{
    {{"", Language::kJapanese}, {"-en", Language::kEnglish}}};

// A problem with its shown order and its winning numbers.
struct Problem {
  int tileCount;
  std::array<int, 14> sorted;
  std::array<int, 14> unsorted;
  std::array<int, 10> waits;
};

// 1112345678999 waits on every number; 3334 on 2, 4 and 5.
const Problem kProblem13{13,
                         {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9},
                         {9, 1, 5, 1, 9, 3, 8, 1, 4, 9, 6, 2, 7},
                         {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}};
const Problem kProblem4{4, {3, 3, 3, 4}, {3, 4, 3, 3}, {0, 1, 0, 1, 1, 0, 0, 0, 0, 0}};

bool Save(const HeadlessMachine& m, const std::filesystem::path& path) {
  Picture picture;
  ComposePicture(m.machine, picture);
  if (!WritePng(path.string(), picture)) {
    std::fprintf(stderr, "tenpaku-gallery: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// Runs `draw` on a fresh headless machine with this command line, in this language, and saves
// the picture.
bool Shot(const std::filesystem::path& file, const char* commandLine, Language language,
          const std::function<void(HeadlessMachine&, Language)>& draw) {
  HeadlessMachine m(commandLine);
  draw(m, language);
  return Save(m, file);
}

void Menu(Language language, bool afterOpening) {
  ClearScreen();
  if (afterOpening) ShowOpening(TitleLine(), CreditLine());
  DrawMenuScreen(TextsIn(language), TitleLine(), CreditLine());
  MenuState menu;
  RedrawMenuCursor(TextsIn(language), menu);
}

void ProblemScreen(Language language, const Problem& p, int sortChoice, bool digits = false) {
  DrawProblemScreen(TextsIn(language), p.tileCount, sortChoice, TitleLine(), CreditLine());
  DrawHandNumerals(sortChoice == 0 ? p.sorted : p.unsorted, p.tileCount, TileFaceOf(digits));
  SetTextColour(kWhite);
  DrawWinningTiles(TextsIn(language, digits), p.waits);
}

// A judged guess of answer mode under a floor of three waits, with the hint used: 2 right, 3
// wrong, 4 and 5 missed.
void AnswerScreen(Language language) {
  ProblemScreen(language, kProblem4, 0);
  DrawFloorNotice(TextsIn(language).answer, 3);
  AnswerMode answer(TextsIn(language).answer);
  for (const char* key : {"2", "3"}) answer.PressKey(key);
  answer.NoteHint();
  answer.Judge(kProblem4.waits);
}

// The worked solution of the nine-sided 13-tile hand after a guess of 1, 2, 5 and 9: four waits
// right, five missed.
void SolutionScreen(Language language) {
  ProblemScreen(language, kProblem13, 0);
  AnswerMode answer(TextsIn(language).answer);
  for (const char* key : {"1", "2", "5", "9"}) answer.PressKey(key);
  answer.Judge(kProblem13.waits);
  std::array<int, 10> counts{};
  for (int i = 0; i < kProblem13.tileCount; ++i) counts[kProblem13.sorted[i]] += 1;
  DrawSolution(TextsIn(language).solution, counts, kProblem13.waits, answer.Guess());
}

// A build without SQLite keeps no history, and the gallery has no statistics pages.
constexpr bool kKeepsHistory = TENPAKU_KEEPS_HISTORY;

// The statistics pages, one picture each.
constexpr std::array<const char*, kStatisticsPages> kStatisticsNames{
    {"statistics-chart", "statistics-table", "statistics-missed"}};

// A new folder for the fixture history, removed with what it holds when the object goes.
class FixtureFolder {
 public:
  FixtureFolder() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "tenpaku-gallery.XXXXXX").string();
    if (!error && mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~FixtureFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  FixtureFolder(const FixtureFolder&) = delete;
  FixtureFolder& operator=(const FixtureFolder&) = delete;
  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: tenpaku-gallery OUTDIR\n"
      "Writes a PNG of every screen of the program, in both tile styles, into OUTDIR.\n";
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && argv[1][0] == '-') {
    std::fprintf(stderr, "tenpaku-gallery: unknown option %s\n%s", argv[1], kUsage);
    return 2;
  }
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    std::fprintf(stderr, "tenpaku-gallery: cannot create %s: %s\n", argv[1],
                 error.message().c_str());
    return 1;
  }

  // The history goes before its folder.
  std::optional<FixtureFolder> folder;
  std::unique_ptr<History> history;
  if (kKeepsHistory) {
    std::string why = "cannot make a temporary folder";
    if (!folder.emplace().path().empty()) {
      history = MakeFixtureHistory((folder->path() / "history.sqlite3").string(), why);
    }
    if (!history) {
      std::fprintf(stderr, "tenpaku-gallery: the statistics pages' history: %s\n", why.c_str());
      return 1;
    }
  }

  bool ok = true;
  for (const LanguageName& l : kLanguages) {
    const auto shot = [&](const std::string& name, const char* commandLine,
                          const std::function<void(HeadlessMachine&, Language)>& draw) {
      ok &= Shot(out / (name + l.suffix + ".png"), commandLine, l.language, draw);
    };
    for (const Style& s : kStyles) {
      const std::string style = s.name;
      shot("menu-opening-" + style, s.commandLine,
           [](HeadlessMachine&, Language language) { Menu(language, true); });
      shot("menu-" + style, s.commandLine,
           [](HeadlessMachine&, Language language) { Menu(language, false); });
      shot("answer-4-" + style, s.commandLine,
           [](HeadlessMachine&, Language language) { AnswerScreen(language); });
      // Numbered tiles (--digits).
      shot("problem-13-digits-" + style, s.commandLine, [](HeadlessMachine&, Language language) {
        ProblemScreen(language, kProblem13, 0, true);
      });
      for (const Problem* p : {&kProblem4, &kProblem13}) {
        for (int sortChoice : {0, 1}) {
          const std::string name = "problem-" + std::to_string(p->tileCount) +
                                   (sortChoice == 0 ? "-sorted-" : "-unsorted-") + style;
          shot(name, s.commandLine, [p, sortChoice](HeadlessMachine&, Language language) {
            ProblemScreen(language, *p, sortChoice);
          });
        }
      }
    }
    shot("solution-13", "", [](HeadlessMachine&, Language language) { SolutionScreen(language); });
    for (int page = 0; page < 4; ++page) {
      shot("help-" + std::to_string(page), "", [page](HeadlessMachine& m, Language language) {
        for (int i = 0; i < page; ++i) m.machine.PushKey(kKeyRight);
        m.machine.PushKey(kKeyEsc);
        ShowHelpPages(TextsIn(language));
      });
    }
    for (int page = 0; history && page < kStatisticsPages; ++page) {
      shot(kStatisticsNames[static_cast<std::size_t>(page)], "",
           [&history, page](HeadlessMachine&, Language language) {
             DrawStatisticsPage(ProgressTextsOf(language), history.get(), page, FixtureToday());
           });
    }
  }
  return ok ? 0 : 1;
}
