// tenpaku-gallery OUTDIR: draws each screen on a headless machine, in both tile styles where
// the style shows, and writes one PNG per screen into OUTDIR.
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "control/menu.h"
#include "control/program.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "screens/help_pages.h"
#include "screens/menu_screen.h"
#include "screens/opening.h"
#include "screens/tiles.h"
#include "training/problem_screen.h"

namespace {

struct Style {
  const char* name;
  const char* commandLine;
};
constexpr std::array<Style, 2> kStyles{{{"plain", ""}, {"colour", "-C"}}};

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

// Runs `draw` on a fresh headless machine with this command line and saves the picture.
bool Shot(const std::filesystem::path& file, const char* commandLine,
          const std::function<void(HeadlessMachine&)>& draw) {
  HeadlessMachine m(commandLine);
  draw(m);
  return Save(m, file);
}

void Menu(bool afterOpening) {
  ClearScreen();
  if (afterOpening) ShowOpening(TitleLine(), CreditLine());
  DrawMenuScreen(TitleLine(), CreditLine());
  MenuState menu;
  RedrawMenuCursor(menu);
}

void ProblemScreen(const Problem& p, int sortChoice) {
  DrawProblemScreen(p.tileCount, sortChoice, TitleLine(), CreditLine());
  DrawHandNumerals(sortChoice == 0 ? p.sorted : p.unsorted, p.tileCount);
  SetTextColour(kWhite);
  DrawWinningTiles(p.waits);
}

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

  bool ok = true;
  for (const Style& s : kStyles) {
    const std::string style = s.name;
    ok &= Shot(out / ("menu-opening-" + style + ".png"), s.commandLine,
               [](HeadlessMachine&) { Menu(true); });
    ok &= Shot(out / ("menu-" + style + ".png"), s.commandLine,
               [](HeadlessMachine&) { Menu(false); });
    for (const Problem* p : {&kProblem4, &kProblem13}) {
      for (int sortChoice : {0, 1}) {
        const std::string name = "problem-" + std::to_string(p->tileCount) +
                                 (sortChoice == 0 ? "-sorted-" : "-unsorted-") + style + ".png";
        ok &= Shot(out / name, s.commandLine,
                   [p, sortChoice](HeadlessMachine&) { ProblemScreen(*p, sortChoice); });
      }
    }
  }
  for (int page = 0; page < 4; ++page) {
    ok &= Shot(out / ("help-" + std::to_string(page) + ".png"), "", [page](HeadlessMachine& m) {
      for (int i = 0; i < page; ++i) m.machine.PushKey(kKeyRight);
      m.machine.PushKey(kKeyEsc);
      ShowHelpPages();
    });
  }
  return ok ? 0 : 1;
}
