// tenpaku-pacing: the machine time that the pacing model gives the opening, the bands and each
// screen, each drawn on a fresh headless machine.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "control/menu.h"
#include "control/program.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/music.h"
#include "screens/help_pages.h"
#include "screens/menu_screen.h"
#include "screens/opening.h"
#include "screens/screen_layout.h"
#include "screens/tiles.h"
#include "training/problem_screen.h"
#include "machine/quoted_text.h"

namespace {

// Machine time of `draw` after `prepare`, on a machine started with this command line.
double Seconds(const char* commandLine, const std::function<void(HeadlessMachine&)>& prepare,
               const std::function<void(HeadlessMachine&)>& draw) {
  // Each call builds its own machine, so no figure carries over time or screen contents from the
  // row before. It has to exist before prepare and draw run, since most drawing calls below are
  // handed no machine.
  HeadlessMachine m(commandLine);
  prepare(m);
  // The clock is read after prepare, which keeps set-up work out of the figure. It counts the
  // machine's own nanoseconds: a rise of 1,500,000,000 prints as 1.500 s.
  const std::int64_t start = m.machine.nanos;
  draw(m);
  return static_cast<double>(m.machine.nanos - start) / 1e9;
}

// The label is padded to 44 columns and not cut; the longest one below takes 40.
void Row(const std::string& what, double seconds) {
  std::printf("%-44s %9.3f s\n", what.c_str(), seconds);
}

// Stands in as prepare for rows that are timed from the machine's start.
void Nothing(HeadlessMachine&) {}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: tenpaku-pacing\n"
      "Prints the machine time the pacing model gives the opening, the bands and each screen.\n";
  // Help is recognised as the sole argument; with anything after it, the test below rejects the
  // command line with status 2.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "tenpaku-pacing: unknown argument %s\n%s", MessageText(argv[1]).c_str(),
                 kUsage);
    return 2;
  }
  // The clearing and the tone are part of draw here, so their time counts towards the opening.
  Row("opening (start-up tone, ShowOpening)", Seconds("", Nothing, [](HeadlessMachine&) {
        ClearScreen();
        PlayTone(131, 1000);
        ShowOpening(TitleLine(), CreditLine());
      }));
  // The screen is cleared in prepare, so the figure is that of the band alone.
  Row("falling band",
      Seconds(
          "", [](HeadlessMachine&) { ClearScreen(); }, [](HeadlessMachine&) { FallingBand(); }));
  Row("rising band",
      Seconds(
          "", [](HeadlessMachine&) { ClearScreen(); }, [](HeadlessMachine&) { RisingBand(); }));
  // Two passes: the empty command line leaves the labels bare, and -C adds its suffix to them.
  for (const char* commandLine : {"", "-C"}) {
    const std::string style = *commandLine ? " (-C)" : "";
    Row("one tile picture" + style, Seconds(commandLine, Nothing, [](HeadlessMachine&) {
          DrawTilePicture(ProblemTileX(0), kProblemTileY, CurrentTileStyle());
        }));
    Row("menu screen with cursor" + style, Seconds(commandLine, Nothing, [](HeadlessMachine&) {
          DrawMenuScreen(TextsIn(Language::kJapanese), TitleLine(), CreditLine());
          MenuState menu;
          RedrawMenuCursor(TextsIn(Language::kJapanese), menu);
        }));
    for (int n : {4, 13}) {
      Row("problem screen, " + std::to_string(n) + " tiles, unsorted" + style,
          Seconds(commandLine, Nothing, [n](HeadlessMachine&) {
            DrawProblemScreen(TextsIn(Language::kJapanese), n, 1, TitleLine(), CreditLine());
          }));
    }
  }
  Row("help pages, first page to ESC",
      Seconds(
          "", [](HeadlessMachine& m) { m.machine.PushKey(kKeyEsc); },
          [](HeadlessMachine&) { ShowHelpPages(TextsIn(Language::kJapanese)); }));
  // Both keys are queued before the clock starts, in the order they are to be read: one turn, then
  // the way out. The difference from the row above is the cost of the page turn.
  Row("help pages, first page and one page turn",
      Seconds(
          "",
          [](HeadlessMachine& m) {
            m.machine.PushKey(kKeyRight);
            m.machine.PushKey(kKeyEsc);
          },
          [](HeadlessMachine&) { ShowHelpPages(TextsIn(Language::kJapanese)); }));
  return 0;
}
