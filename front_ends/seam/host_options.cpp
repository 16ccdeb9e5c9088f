#include "front_ends/seam/host_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "machine/key_table.h"
#include "machine/version.h"

namespace {

// One option of the front ends: its name, whether it takes a value (given as --name=VALUE or
// --name VALUE), and what it does; an error text, empty when the option was understood.
struct OptionSpec {
  std::string_view name;
  bool takesValue;
  std::string (*apply)(HostOptions& options, std::string_view value);
};

std::string SetScale(HostOptions& options, std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > kMaxScale) {
    return "--scale wants a whole number from 1 to " + std::to_string(kMaxScale) + ", not \"" +
           std::string(text) + "\"";
  }
  options.scale = value;
  return {};
}

std::string SetAspect(HostOptions& options, std::string_view text) {
  if (text == "4:3") {
    options.aspect43 = true;
  } else if (text == "1:1" || text == "8:5") {
    options.aspect43 = false;
  } else {
    return "--aspect wants 4:3 or 1:1, not \"" + std::string(text) + "\"";
  }
  return {};
}

constexpr std::array<OptionSpec, 8> kOptions{{
    {"--scale", true, &SetScale},
    {"--aspect", true, &SetAspect},
    {"--fullscreen", false, [](HostOptions& o, std::string_view) { o.fullscreen = true; return std::string(); }},
    {"--mute", false, [](HostOptions& o, std::string_view) { o.mute = true; return std::string(); }},
    {"--terminal", false, [](HostOptions& o, std::string_view) { o.terminal = true; return std::string(); }},
    {"--help", false, [](HostOptions& o, std::string_view) { o.help = true; return std::string(); }},
    {"-h", false, [](HostOptions& o, std::string_view) { o.help = true; return std::string(); }},
    {"--version", false, [](HostOptions& o, std::string_view) { o.version = true; return std::string(); }},
}};

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte and '+' a blank; a '%' without two hex digits stays as it is.
std::string UrlDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> ArgsOfQuery(std::string_view query) {
  if (query.starts_with('?')) query.remove_prefix(1);
  std::vector<std::string> args;
  std::string tail;
  while (!query.empty()) {
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view piece = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (piece.empty()) continue;
    const std::size_t equals = std::min(piece.find('='), piece.size());
    const std::string name = UrlDecoded(piece.substr(0, equals));
    const std::string value = UrlDecoded(piece.substr(std::min(equals + 1, piece.size())));
    if (name == "tail" && equals < piece.size()) {
      tail = value;
    } else if (value.empty()) {
      args.push_back("--" + name);
    } else {
      args.push_back("--" + name + "=" + value);
    }
  }
  if (!tail.empty()) {
    args.push_back("--");
    args.push_back(tail);
  }
  return args;
}

ParsedOptions ParseHostOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  HostOptions& options = parsed.options;
  std::vector<std::string> programArgs;
  bool hostOptionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (hostOptionsEnded || !(a.starts_with("--") || a == "-h")) {
      programArgs.push_back(args[i]);
      continue;
    }
    if (a == "--") {
      hostOptionsEnded = true;
      continue;
    }
    const std::size_t equals = a.find('=');
    const std::string_view name = a.substr(0, equals);
    const OptionSpec* option = FindOption(name);
    if (option == nullptr) {
      // The program's own options.
      std::string_view value;
      const bool hasValue = equals != std::string_view::npos ||
                            (ProgramOptionTakesValue(name) && i + 1 < args.size());
      if (equals != std::string_view::npos) {
        value = a.substr(equals + 1);
      } else if (hasValue) {
        value = args[i + 1];
      }
      if (!ParseProgramOption(name, value, hasValue, options.program, parsed.error)) {
        parsed.error = "unknown option " + args[i];
        return parsed;
      }
      if (!parsed.error.empty()) return parsed;
      if (equals == std::string_view::npos && hasValue) ++i;
      continue;
    }
    std::string_view value;
    if (option->takesValue) {
      if (equals != std::string_view::npos) {
        value = a.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        parsed.error = "option " + std::string(name) + " needs a value";
        return parsed;
      }
    } else if (equals != std::string_view::npos) {
      parsed.error = "option " + std::string(name) + " takes no value";
      return parsed;
    }
    parsed.error = option->apply(options, value);
    if (!parsed.error.empty()) return parsed;
  }
  parsed.error = CheckProgramOptions(options.program);
  if (!parsed.error.empty()) return parsed;
  for (std::size_t i = 0; i < programArgs.size(); ++i) {
    if (i > 0) options.commandLine += ' ';
    options.commandLine += programArgs[i];
  }
  return parsed;
}

std::string UsageText() {
  return "usage: tenpaku [--scale N] [--aspect 4:3] [--fullscreen] [--mute] [--answer]\n"
         "               [--min-waits K] [--lang ja|en] [-C]\n"
         "       tenpaku --terminal [--mute] [--answer] [--min-waits K] [--lang ja|en] [-C]\n"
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
         "  --help, -h     show this text\n"
         "  --version      show the version\n" +
         ProgramOptionsHelp() +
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
  return "tenpaku " + std::string(kVersion) + "\n";
}
