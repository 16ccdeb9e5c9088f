/*
 * Turns arguments, or a page's query string, into host options and the program's command line. A
 * query is first rewritten as the arguments a shell would have given, so both ways can go through
 * the same parser. The parser keeps what it knows as options, joins the rest for the program and
 * stops at the first error.
 */
#include "platform/host_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/key_table.h"

namespace {

bool ParseScale(std::string_view text, int& scale) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number has to fill the whole text: "4x", "+4" and an empty text are refused, and `scale`
  // then keeps its value.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (value < 1 || value > kMaxScale) return false;
  scale = value;
  return true;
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

// "?scale=2&mute&tail=-C" gives "--scale=2", "--mute", "--" and "-C". Pieces are split before they
// are decoded, so "%26" inside a value becomes "&" without starting a new piece.
std::vector<std::string> ArgsOfQuery(std::string_view query) {
  if (query.starts_with('?')) query.remove_prefix(1);
  std::vector<std::string> args;
  std::string tail;
  while (!query.empty()) {
    // find() gives npos when there is no further "&"; the minimum turns that into the end of the
    // text.
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view piece = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (piece.empty()) continue;
    const std::size_t equals = std::min(piece.find('='), piece.size());
    const std::string name = UrlDecoded(piece.substr(0, equals));
    const std::string value = UrlDecoded(piece.substr(std::min(equals + 1, piece.size())));
    // The tail is held back, a later one replacing an earlier one; without "=" the name is an
    // ordinary option.
    if (name == "tail" && equals < piece.size()) {
      tail = value;
    } else if (value.empty()) {
      args.push_back("--" + name);
    } else {
      args.push_back("--" + name + "=" + value);
    }
  }
  // It has to come last, since the parser hands everything after "--" to the program. It stays one
  // argument even with blanks in it.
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
  for (const std::string& arg : args) {
    const std::string_view a = arg;
    // An argument such as "-C" goes to the program without ending the host options, so "-C --mute"
    // still mutes. After "--", even "--mute" is the program's.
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
      // Both spellings mean square pixels and undo an earlier 4:3, as the last one given wins.
      // Another ratio ends as an unknown option.
      options.aspect43 = false;
    } else if (a == "--fullscreen") {
      options.fullscreen = true;
    } else if (a == "--mute") {
      options.mute = true;
    } else if (a == "--help") {
      options.help = true;
    } else if (a == "--version") {
      options.version = true;
    } else {
      parsed.error = "unknown option " + arg;
      return parsed;
    }
  }
  // Single blanks join the arguments, so their boundaries are lost: "a b" and "c" become "a b c".
  for (std::size_t i = 0; i < programArgs.size(); ++i) {
    if (i > 0) options.commandLine += ' ';
    options.commandLine += programArgs[i];
  }
  return parsed;
}

// The scale range is written out in this text, while ParseScale takes its limit from kMaxScale:
// change them together.
std::string UsageText() {
  return "usage: tenpaku [--scale=N] [--aspect=4:3] [--fullscreen] [--mute] [-C]\n"
         "       tenpaku --help | --version\n"
         "\n"
         "A drill in reading the waits of one-suit mahjong hands.\n"
         "\n"
         "Options of the window (everything else is the program's command line; -C draws the\n"
         "tiles in colour; \"--\" passes what follows to the program as it is):\n"
         "  --scale=N      show each pixel as N x N pixels (1..16; default: the largest that\n"
         "                 fits 80 % of the desktop)\n"
         "  --aspect=4:3   stretch the height by 1.2 as the monitors of the day showed it\n"
         "                 (--aspect=1:1, square pixels, is the default)\n"
         "  --fullscreen   start in full screen\n"
         "  --mute         run without sound (the timing stays the same)\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "\n"
         "Keys (PC key: key of the program):\n" +
         KeyHelpLines() +
         "  F11, Alt+Enter full screen on and off (the window's own)\n"
         "\n"
         "Without a display, tenpaku-drive runs the program from a key script.\n";
}

std::string VersionText() {
  return "tenpaku 1.10\n";
}
