#if defined(__EMSCRIPTEN__)
#include "control/program.h"
#include "front_ends/page/web_app.h"
#include "screens/tiles.h"

namespace {

// The program's options in the page: the player's own history by default, as on the desktop;
// a history that cannot be kept is said in the page's own note.
ProgramOptions PageProgramOptions(const HostOptions& options) {
  ProgramOptions program = options.program;
  program.userHistoryByDefault = true;
  program.historyNoteOnScreen = false;
  return program;
}

}  // namespace

int main() {
  PageProgram program;
  program.run = [](const HostOptions& options, const SettingsKeeper& keep) {
    ProgramMain(PageProgramOptions(options), keep);
  };
  program.history = [](const HostOptions& options) -> std::optional<PageHistory> {
    const std::optional<HistoryPlace> place = HistoryPlaceOf(PageProgramOptions(options));
    if (!place) return std::nullopt;
    return PageHistory{place->path, kHistorySchemaVersion};
  };
  program.colourTiles = [] { return CurrentTileStyle() == TileStyle::ColourStyle; };
  return WebMain(program);
}
#else
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "control/program.h"
#include "front_ends/seam/host_options.h"
#include "front_ends/seam/icon.h"
#include "front_ends/seam/settings_place.h"
#include "front_ends/terminal/terminal_front_end.h"
#include "front_ends/window/window_app.h"
#include "machine/sjis.h"
#include "screens/icon_tile.h"

namespace {

// The front ends of tenpaku on the desktop, by the option that picks them.
struct FrontEndRow {
  bool HostOptions::*picked;  // nullptr: the one taken when no other is picked
  int (*run)(const HostOptions& options, const std::function<void()>& program);
};

int RunInWindow(const HostOptions& options, const std::function<void()>& program) {
  WindowLook look;
  // The title line without its closing blank and with the key of the settings page, and the
  // first tile of the problem screen.
  const std::string title = Utf8FromSjis(TitleLine());
  look.title = title.substr(0, title.find_last_not_of(' ') + 1) + " \u2014 F1: settings";
  const IconTile tile = DrawIconTile(kIconSize);
  look.iconRgba = IconRgba(*tile.picture, tile.cropX, tile.cropY);
  return RunWindow(options, program, nullptr, look);
}

constexpr FrontEndRow kFrontEnds[] = {
    {&HostOptions::terminal, &RunTerminal},
    {nullptr, &RunInWindow},
};

}  // namespace

// The options, parsed once; then the front end they pick: the window, or the terminal when asked
// for or when there is no desktop but a terminal.
int main(int argc, char** argv) {
  // The settings the player kept are read under the options given.
  const StartOptions start =
      ParseOverSettings(kTenpaku, std::vector<std::string>(argv + 1, argv + argc), true);
  const ParsedOptions& parsed = start.parsed;
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tenpaku: %s\n\n%s", parsed.error.c_str(), UsageText().c_str());
    return 2;
  }
  HostOptions options = parsed.options;
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  if (!options.terminal && !DesktopNamed() && isatty(STDIN_FILENO) != 0 &&
      isatty(STDOUT_FILENO) != 0) {
    std::fputs("tenpaku: no display; running in the terminal (--terminal)\n", stderr);
    options.terminal = true;
  }
  // The player's own history by default, in the window as in the terminal.
  ProgramOptions programOptions = options.program;
  programOptions.userHistoryByDefault = true;
  const SettingsKeeper keep = FileSettingsKeeper(start.settingsPath, start.kept);
  const auto program = [&programOptions, &keep] { ProgramMain(programOptions, keep); };
  for (const FrontEndRow& front : kFrontEnds) {
    if (front.picked == nullptr || options.*front.picked) return front.run(options, program);
  }
  return 1;
}
#endif
