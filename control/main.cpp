#if defined(__EMSCRIPTEN__)
#include "control/program.h"
#include "front_ends/page/web_app.h"

int main() {
  return WebMain([] { ProgramMain(); });
}
#else
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control/program.h"
#include "front_ends/seam/host_options.h"
#include "front_ends/seam/icon.h"
#include "front_ends/terminal/terminal_front_end.h"
#include "front_ends/window/window_app.h"
#include "machine/sjis.h"
#include "screens/icon_tile.h"

// The window, or the terminal when asked for or when there is no desktop but a terminal. The
// window's main() answers bad options, --help and --version.
int main(int argc, char** argv) {
  const auto program = [] { ProgramMain(); };
  const ParsedOptions parsed = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
  const HostOptions& options = parsed.options;
  if (parsed.error.empty() && !options.help && !options.version) {
    if (options.terminal) return RunTerminal(options, program);
    if (!DesktopNamed() && isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) {
      std::fputs("tenpaku: no display; running in the terminal (--terminal)\n", stderr);
      return RunTerminal(options, program);
    }
  }
  WindowLook look;
  // The title line without its closing blank, and the first tile of the problem screen.
  const std::string title = Utf8FromSjis(TitleLine());
  look.title = title.substr(0, title.find_last_not_of(' ') + 1);
  const IconTile tile = DrawIconTile(kIconSize);
  look.iconRgba = IconRgba(*tile.picture, tile.cropX, tile.cropY);
  return WindowMain(argc, argv, program, look);
}
#endif
