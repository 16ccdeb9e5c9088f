#include "platform/host_options.h"

#include <charconv>
#include <string_view>

#include "platform/key_table.h"

namespace {

bool ParseScale(std::string_view text, int& scale) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (value < 1 || value > kMaxScale) return false;
  scale = value;
  return true;
}

}  // namespace

ParsedOptions ParseHostOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  HostOptions& options = parsed.options;
  std::vector<std::string> programArgs;
  bool hostOptionsEnded = false;
  for (const std::string& arg : args) {
    const std::string_view a = arg;
    if (hostOptionsEnded || !a.starts_with("--")) {
      programArgs.push_back(arg);
      continue;
    }
    if (a == "--") {
      hostOptionsEnded = true;
    } else if (a.starts_with("--scale=")) {
      if (!ParseScale(a.substr(8), options.scale)) {
        parsed.error = "--scale wants a whole number from 1 to " + std::to_string(kMaxScale) +
                       ", not \"" + arg.substr(8) + "\"";
        return parsed;
      }
    } else if (a == "--aspect=4:3") {
      options.aspect43 = true;
    } else if (a == "--aspect=1:1" || a == "--aspect=8:5") {
      options.aspect43 = false;
    } else if (a == "--fullscreen") {
      options.fullscreen = true;
    } else if (a == "--mute") {
      options.mute = true;
    } else if (a == "--terminal") {
      options.terminal = true;
    } else if (a == "--help") {
      options.help = true;
    } else if (a == "--version") {
      options.version = true;
    } else {
      parsed.error = "unknown option " + arg;
      return parsed;
    }
  }
  for (std::size_t i = 0; i < programArgs.size(); ++i) {
    if (i > 0) options.commandLine += ' ';
    options.commandLine += programArgs[i];
  }
  return parsed;
}

std::string UsageText() {
  return "usage: tenpaku [--scale=N] [--aspect=4:3] [--fullscreen] [--mute] [-C]\n"
         "       tenpaku --terminal [--mute] [-C]\n"
         "       tenpaku --help | --version\n"
         "\n"
         "A drill in reading the waits of one-suit mahjong hands.\n"
         "\n"
         "Everything but these options is the program's command line (-C draws the tiles in\n"
         "colour); \"--\" passes what follows to the program as it is.\n"
         "  --terminal     run in this terminal (80 x 25 cells or more) instead of a window;\n"
         "                 without a display, tenpaku does so when standard input and output\n"
         "                 are a terminal\n"
         "  --mute         run without sound (the timing stays the same)\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "Options of the window:\n"
         "  --scale=N      show each pixel as N x N pixels (1..16; default: the largest that\n"
         "                 fits 80 % of the desktop)\n"
         "  --aspect=4:3   stretch the height by 1.2 as the monitors of the day showed it\n"
         "                 (--aspect=1:1, square pixels, is the default)\n"
         "  --fullscreen   start in full screen\n"
         "\n"
         "Keys (PC key: key of the program):\n" +
         KeyHelpLines() +
         "  F11, Alt+Enter full screen on and off (the window's own)\n"
         "\n"
         "Without a display or a terminal, tenpaku-drive runs the program from a key script.\n";
}

std::string VersionText() {
  return "tenpaku 1.10\n";
}
