/*
 * Turns the arguments of three programs into one HostOptions, driven by a constant table, and
 * makes the usage texts from the same rows. ParseOptions walks the arguments from left to right,
 * finds each option's row with FindOption and calls the row's setter, which stores the value or
 * returns an error text; the first error ends the parse. CheckTogether then tests combinations on
 * the finished options, and words that are not options are joined into the command line.
 * ArgsOfQuery turns a web query into such arguments beforehand. SynopsisOf and OptionHelp pick the
 * rows of one program for its usage text.
 */
#include "front_ends/seam/host_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>

#include "machine/key_table.h"
#include "machine/machine.h"
#include "machine/quoted_text.h"
#include "machine/version.h"

namespace {

using Value = std::optional<std::string_view>;

// Outside text in a message: quoted, cut short and with its control bytes escaped.
std::string Quoted(std::string_view text) {
  return "\"" + MessageText(text) + "\"";
}

// A whole number from `low` to `high`; nullopt for anything else.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars skips no blanks, takes no '+' and stops at the first character that does not belong
  // to the number, so the end test refuses "12x". Empty text and a number too large for int come
  // back as an error code, not as an exception.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// An option that takes no value sets the flag `Field` gives.
template <bool& (*Field)(HostOptions&)>
std::string Flag(HostOptions& options, std::string_view name, Value value) {
  // The test asks whether a value was given, not whether it has text: "--mute=1" is refused, and
  // so is "--mute=".
  if (value) return "option " + std::string(name) + " takes no value";
  Field(options) = true;
  return {};
}

// Setters of rows that take a value dereference it untested, because ParseOptions calls them only
// with one, from after '=' or from the next argument. It can still be empty, as in "--scale=",
// which WholeNumber refuses.
std::string SetScale(HostOptions& options, std::string_view, Value text) {
  const std::optional<int> scale = WholeNumber(*text, 1, kMaxScale);
  if (!scale) {
    return "--scale wants a whole number from 1 to " + std::to_string(kMaxScale) + ", not " +
           Quoted(*text);
  }
  options.scale = *scale;
  return {};
}

std::string SetAspect(HostOptions& options, std::string_view, Value text) {
  if (*text == "4:3") {
    options.aspect43 = true;
  } else if (*text == "1:1" || *text == "8:5") {
    // Set explicitly rather than left at the default, so that the last of several --aspect options
    // wins. 8:5 is a second spelling, the shape of the 640 x 400 screen with square pixels.
    options.aspect43 = false;
  } else {
    return "--aspect wants 4:3 or 1:1, not " + Quoted(*text);
  }
  return {};
}

// A web page's query writes it ?answer or ?answer=1.
std::string SetAnswer(HostOptions& options, std::string_view, Value value) {
  // The row names no value, so ParseOptions never takes the next argument for this option; a value
  // comes only with '='. "--answer=" is refused, since empty text is neither 1 nor 0.
  if (value && *value != "1" && *value != "0") {
    return "--answer takes no value (or 1 or 0), not " + Quoted(*value);
  }
  // A later "--answer=0" undoes an earlier "--answer".
  options.program.answer = !value || *value != "0";
  return {};
}

std::string SetMinWaits(HostOptions& options, std::string_view, Value text) {
  const std::optional<int> k = WholeNumber(*text, 1, 9);
  if (!k) return "--min-waits wants a whole number from 1 to 9, not " + Quoted(*text);
  options.program.minWaits = *k;
  return {};
}

std::string SetLanguage(HostOptions& options, std::string_view, Value text) {
  if (*text == "ja") {
    options.program.language = Language::kJapanese;
  } else if (*text == "en") {
    options.program.language = Language::kEnglish;
  } else {
    return "--lang wants ja or en, not " + Quoted(*text);
  }
  return {};
}

// The exclusion is tested here and in SetNoHistory, because setters run in the order of the
// arguments and only the later of the two can see the earlier. An empty name is refused, as an
// empty historyFile means "none given" in that other test.
std::string SetHistory(HostOptions& options, std::string_view, Value file) {
  if (file->empty()) return "--history wants the name of a file";
  if (options.program.noHistory) return "--history and --no-history exclude each other";
  options.program.historyFile = *file;
  return {};
}

std::string SetNoHistory(HostOptions& options, std::string_view name, Value value) {
  if (value) return "option " + std::string(name) + " takes no value";
  if (!options.program.historyFile.empty()) return "--history and --no-history exclude each other";
  options.program.noHistory = true;
  return {};
}

// An empty DIR passes here; CheckTogether then reports it like an --out that was not given.
std::string SetOut(HostOptions& options, std::string_view, Value directory) {
  options.drive.out = *directory;
  return {};
}

std::string SetClock(HostOptions& options, std::string_view, Value text) {
  const std::optional<double> seconds = SecondsOf(*text);
  // SecondsOf has already refused negative numbers, so only the upper end is left to test: 86399.5
  // passes, 86400 does not.
  if (!seconds || *seconds >= 86400) {
    return "--clock wants seconds since midnight, 0 <= SECONDS < 86400, not " + Quoted(*text);
  }
  options.drive.clock = *seconds;
  return {};
}

std::string SetScript(HostOptions& options, std::string_view name, Value text) {
  // An optional counts as set even when it holds empty text, so "--keys= --keys=a" is an error
  // too.
  if (options.drive.keys || options.drive.keysFile) {
    return "one script only: --keys or --keys-file, once";
  }
  (name == "--keys" ? options.drive.keys : options.drive.keysFile) = std::string(*text);
  return {};
}

// Serves --since and --until, told apart by the row's name. Their order is tested in
// CheckTogether, since either may be given first.
std::string SetDay(HostOptions& options, std::string_view name, Value text) {
  const std::optional<DayNumber> day = ParseDay(std::string(*text));
  if (!day) return std::string(name) + " wants a date as YYYY-MM-DD, not " + Quoted(*text);
  (name == "--since" ? options.stats.since : options.stats.until) = day;
  return {};
}

std::string SetPng(HostOptions& options, std::string_view, Value file) {
  // CheckTogether takes an empty `png` to mean that no picture was asked for, so an empty name has
  // to stop here.
  if (file->empty()) return "--png wants the name of a file";
  options.stats.png = *file;
  return {};
}

std::string SetImport(HostOptions& options, std::string_view, Value file) {
  // An import is recognised later by a name that is not empty; "--import=" would otherwise pass
  // for no import at all.
  if (file->empty()) return "--import wants the name of a CSV file";
  options.stats.import = *file;
  return {};
}

// Row order in the table below is the order of --help. A name may have several rows, as --history
// and --lang do to give each program its own help, as long as their program sets do not overlap:
// FindOption returns the first match.
constexpr Programs kAll = kTenpaku | kDrive | kStats;

// clang-format off
const std::array kOptions{
    OptionRow{"--out", "", "DIR", kDrive, &SetOut,
              "where the snapshots and sound.log go (made if missing; required)"},
    OptionRow{"--clock", "", "SECONDS", kDrive, &SetClock,
              "the machine's time of day when the program starts, seconds since\n"
              "midnight (0 <= SECONDS < 86400; default 43200, noon); it runs on\n"
              "with machine time, so runs with the same clock and keys are the same"},
    OptionRow{"--keys", "", "SCRIPT", kDrive, &SetScript, "the script (once)"},
    OptionRow{"--keys-file", "", "FILE", kDrive, &SetScript,
              "the script read from FILE (- is standard input), for scripts of any\n"
              "length; --keys or --keys-file, not both"},
    OptionRow{"--terminal", "", "", kTenpaku,
              &Flag<+[](HostOptions& o) -> bool& { return o.terminal; }>,
              "run in this terminal (80 x 25 cells or more) instead of a window;\n"
              "without a display, tenpaku does so when standard input and output\n"
              "are a terminal"},
    OptionRow{"--mute", "", "", kTenpaku, &Flag<+[](HostOptions& o) -> bool& { return o.mute; }>,
              "run without sound (the timing stays the same)"},
    OptionRow{"--help", "-h", "", kAll, &Flag<+[](HostOptions& o) -> bool& { return o.help; }>,
              "show this text"},
    OptionRow{"--version", "", "", kTenpaku,
              &Flag<+[](HostOptions& o) -> bool& { return o.version; }>, "show the version"},
    OptionRow{"--answer", "", "", kTenpaku | kDrive, &SetAnswer,
              "answer mode: enter the waits with 1..9, Space judges them"},
    OptionRow{"--min-waits", "", "K", kTenpaku | kDrive, &SetMinWaits,
              "every problem has at least K waits (1..9; as many as the size can)"},
    OptionRow{"--lang", "", "ja|en", kTenpaku | kDrive, &SetLanguage,
              "the language of the screens (default ja)"},
    OptionRow{"--history", "", "FILE", kTenpaku, &SetHistory,
              "where answer mode keeps its history (default\n"
              "$XDG_DATA_HOME/tenpaku/history.sqlite3)"},
    OptionRow{"--history", "", "FILE", kDrive, &SetHistory,
              "where answer mode keeps its history (default: none)"},
    OptionRow{"--no-history", "", "", kTenpaku | kDrive, &SetNoHistory, "keep no history"},
    OptionRow{"--review", "", "", kTenpaku | kDrive,
              &Flag<+[](HostOptions& o) -> bool& { return o.program.review; }>,
              "(with --answer) each run starts with the hands of its size missed\n"
              "and not since got right twice in a row, the latest first"},
    OptionRow{"--digits", "", "", kTenpaku | kDrive,
              &Flag<+[](HostOptions& o) -> bool& { return o.program.digits; }>,
              "numbered tiles: 1..9 on the tile faces and in the answer in place of\n"
              "the kanji numerals"},
    OptionRow{"--history", "", "FILE", kStats, &SetHistory,
              "the history to read (default $XDG_DATA_HOME/tenpaku/history.sqlite3,\n"
              "~/.local/share/tenpaku/history.sqlite3 when XDG_DATA_HOME is unset)"},
    OptionRow{"--since", "", "DATE", kStats, &SetDay,
              "only problems judged on DATE (YYYY-MM-DD, local time) or later"},
    OptionRow{"--until", "", "DATE", kStats, &SetDay,
              "only problems judged on DATE or earlier; the last 7 days end there\n"
              "(default: they end today)"},
    OptionRow{"--csv", "", "", kStats,
              &Flag<+[](HostOptions& o) -> bool& { return o.stats.csv; }>,
              "every problem judged as a row of CSV (RFC 4180)"},
    OptionRow{"--json", "", "", kStats,
              &Flag<+[](HostOptions& o) -> bool& { return o.stats.json; }>,
              "the figures as JSON, for other tools"},
    OptionRow{"--png", "", "FILE", kStats, &SetPng, "the progress chart as a 640x400 picture"},
    OptionRow{"--lang", "", "ja|en", kStats, &SetLanguage, "the language of the chart (default ja)"},
    OptionRow{"--import", "", "CSV", kStats, &SetImport,
              "add the problems of a CSV (--csv's, or the web page's export) to the\n"
              "history, in the order judged; problems it holds already are left out"},
    OptionRow{"--scale", "", "N", kTenpaku, &SetScale,
              "show each pixel as N x N pixels (1..16; default: the largest that\n"
              "fits 80 % of the desktop)",
              "Options of the window:"},
    OptionRow{"--aspect", "", "4:3|1:1", kTenpaku, &SetAspect,
              "4:3 stretches the height by 1.2 as the monitors of the day showed it;\n"
              "1:1, square pixels, is the default"},
    OptionRow{"--fullscreen", "", "", kTenpaku,
              &Flag<+[](HostOptions& o) -> bool& { return o.fullscreen; }>, "start in full screen"},
};
// clang-format on

int HexDigit(char c) {
  // Gives 0 to 15, or -1 for other characters, so that UrlDecoded can test both digits before it
  // combines them.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte and '+' a blank; a '%' without two hex digits stays as it is.
std::string UrlDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested on the raw text, so a plus sign itself has to come as "%2B".
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the byte 'A'. Stepping over both digits keeps the result from
      // being decoded twice: "%2541" becomes "%41" and stays so.
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// An argument that is an option, or "-h", rather than a value: it starts with '-' ("-" alone is
// a value: standard input).
bool LooksLikeOption(std::string_view argument) {
  // Keeps "--scale --mute" from taking --mute as the scale. ParseOptions asks this only of a
  // separate argument, so a value that starts with '-' can still be given after '='.
  return argument.size() > 1 && argument.starts_with('-');
}

// The options that only make sense together, once all are parsed: "" or the error.
std::string CheckTogether(Programs program, const HostOptions& options) {
  // Help comes before these tests, so tenpaku-drive shows it without --out. An error met during
  // parsing has been returned before this point and still wins.
  if (options.help) return {};
  if (program == kDrive && options.drive.out.empty()) return "--out DIR is required";
  // tenpaku and tenpaku-drive share these tests. They wait until all arguments are read so that
  // --review may stand before --answer.
  if (program != kStats) {
    const ProgramOptions& chosen = options.program;
    if (chosen.review && !chosen.answer) return "--review works in answer mode: add --answer";
    if (chosen.review && chosen.noHistory) {
      return "--review needs the history that --no-history leaves out";
    }
    return {};
  }
  const StatsOptions& stats = options.stats;
  if (stats.csv && stats.json) return "--csv and --json exclude each other";
  if (!stats.import.empty() &&
      (stats.csv || stats.json || !stats.png.empty() || stats.since || stats.until)) {
    return "--import takes no other option but --history";
  }
  // The same day for both is allowed and leaves just that day; one bound alone needs no test.
  if (stats.since && stats.until && *stats.until < *stats.since) {
    return "--until is before --since";
  }
  return {};
}

// SynopsisOf skips these two; UsageText gives them a line of their own.
bool IsHelpOrVersion(const OptionRow& row) {
  return row.name == "--help" || row.name == "--version";
}

// "--name=VALUE" or "--name", as --help writes it.
std::string Written(const OptionRow& row) {
  std::string text(row.name);
  if (row.TakesValue()) text += "=" + std::string(row.value);
  if (!row.alias.empty()) text += ", " + std::string(row.alias);
  return text;
}

constexpr std::size_t kHelpColumn = 20;  // where the help of each option starts

}  // namespace

// The span views the constant table itself, so it stays valid after the call.
std::span<const OptionRow> OptionTable() {
  return kOptions;
}

std::optional<double> SecondsOf(std::string_view text) {
  // Asking for a digit first shuts out what stod would accept: leading blanks, a sign, "inf" and
  // "nan". It also refuses ".5", while "0.5" and "1e3" pass.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  const std::string copy(text);
  std::size_t used = 0;
  double seconds = 0;
  try {
    // stod throws when the number does not fit a double, as "1e999"; the caller sees nullopt
    // instead of the exception.
    seconds = std::stod(copy, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // `used` is how many characters stod read. For "12s" it is 2 of 3, so trailing text is refused
  // rather than ignored.
  if (used != copy.size() || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return seconds;
}

// The pointer leads into the constant table and stays valid. `name` must not be empty, as it would
// match the empty alias of a row without one; ParseOptions passes only names that start with '-'.
const OptionRow* FindOption(Programs program, std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if ((row.programs & program) != 0 && (row.name == name || row.alias == name)) return &row;
  }
  return nullptr;
}

// "tail=-C&aspect=4:3&mute" gives "--aspect=4:3", "--mute", "--", "-C". The text is cut at '&' and
// '=' before it is decoded, so "%26" and "%3D" can stand inside a value.
std::vector<std::string> ArgsOfQuery(std::string_view query) {
  if (query.starts_with('?')) query.remove_prefix(1);
  std::vector<std::string> args;
  std::string tail;
  while (!query.empty()) {
    // find gives npos when no '&' is left. Clamped to the size, the last piece takes the rest and
    // the query becomes empty, which ends the loop.
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view piece = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (piece.empty()) continue;
    const std::size_t equals = std::min(piece.find('='), piece.size());
    const std::string name = UrlDecoded(piece.substr(0, equals));
    const std::string value = UrlDecoded(piece.substr(std::min(equals + 1, piece.size())));
    // Only a tail with its '=' is the command line; a bare "tail" becomes the option "--tail". A
    // second tail replaces the first.
    if (name == "tail" && equals < piece.size()) {
      tail = value;
    } else if (value.empty()) {
      // The '=' has to go: "--mute=" would carry an empty value, which Flag refuses.
      args.push_back("--" + name);
    } else {
      args.push_back("--" + name + "=" + value);
    }
  }
  // The tail comes last, behind "--", so that ParseOptions passes it on unread even when it looks
  // like an option. It stays one argument, blanks included.
  if (!tail.empty()) {
    args.push_back("--");
    args.push_back(tail);
  }
  return args;
}

ParsedOptions ParseOptions(Programs program, const std::vector<std::string>& args) {
  ParsedOptions parsed;
  HostOptions& options = parsed.options;
  std::vector<std::string> commandArgs;
  bool optionsEnded = false;
  // The result returned on failure still holds the options set so far, so a caller has to look at
  // `error` before using them.
  const auto fail = [&parsed](std::string error) {
    parsed.error = std::move(error);
    return parsed;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (optionsEnded) {
      commandArgs.push_back(args[i]);
      continue;
    }
    // For tenpaku-stats "--" goes on to the lookup below, matches no row and is reported as
    // unknown.
    if (a == "--" && program != kStats) {
      optionsEnded = true;
      continue;
    }
    // Only a leading "--" or exactly "-h" makes an option. Other words, "-C" among them, belong to
    // tenpaku's command line; the other two programs report them as unknown.
    if (!(a.starts_with("--") || a == "-h")) {
      if (program != kTenpaku) return fail("unknown option " + MessageText(args[i]));
      commandArgs.push_back(args[i]);
      continue;
    }
    const std::size_t equals = a.find('=');
    // Without '=' `equals` is npos, and substr gives the whole argument as the name.
    const std::string_view name = a.substr(0, equals);
    const OptionRow* row = FindOption(program, name);
    if (row == nullptr) return fail("unknown option " + MessageText(args[i]));
    // A view into `args`, valid throughout the loop; the setters that keep text copy it into a
    // string.
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) {
      value = a.substr(equals + 1);
    } else if (row->TakesValue()) {
      if (i + 1 == args.size() || LooksLikeOption(args[i + 1])) {
        return fail("option " + std::string(name) + " needs a value");
      }
      // Advancing `i` here keeps the loop from reading the value again as an argument of its own.
      value = args[++i];
    }
    // The setter gets the row's name, not the typed one: SetScript and SetDay compare it, and
    // "-h=1" aside, an alias thus shows up in messages under its full name.
    if (std::string error = row->set(options, row->name, value); !error.empty()) {
      return fail(std::move(error));
    }
  }
  if (std::string error = CheckTogether(program, options); !error.empty()) {
    return fail(std::move(error));
  }
  // Done only after all checks, so a failed parse leaves commandLine alone. The words are joined
  // without quotes: "-C" and "a b" become "-C a b".
  for (std::size_t i = 0; i < commandArgs.size(); ++i) {
    if (i > 0) options.commandLine += ' ';
    options.commandLine += commandArgs[i];
  }
  return parsed;
}

std::string SynopsisOf(Programs program, std::size_t indent, std::size_t width) {
  std::string text;
  // The first line gets no indent here: the caller has already written a prefix `indent` columns
  // wide, and counting starts behind it.
  std::size_t column = indent;
  for (const OptionRow& row : kOptions) {
    if ((row.programs & program) == 0 || IsHelpOrVersion(row)) continue;
    std::string item = "[" + std::string(row.name);
    if (row.TakesValue()) item += " " + std::string(row.value);
    item += "]";
    // The 1 is the blank before the item. For tenpaku the indent is 15 and [--lang ja|en] ends at
    // column 78; [--history FILE] has 16 characters, and 78 + 1 + 16 = 95 is over 80, so it opens
    // a new line.
    if (!text.empty() && column + 1 + item.size() > width) {
      text += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!text.empty()) {
      text += ' ';
      ++column;
    }
    text += item;
    column += item.size();
  }
  return text;
}

std::string OptionHelp(Programs program) {
  std::string text;
  for (const OptionRow& row : kOptions) {
    if ((row.programs & program) == 0) continue;
    if (!row.heading.empty()) text += std::string(row.heading) + "\n";
    std::string line = "  " + Written(row);
    // "  --scale=N" has 11 characters and gets 9 blanks to reach column 20. From 19 characters on
    // a single blank follows, so a long name pushes its help to the right instead of running into
    // it.
    line += line.size() + 1 < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : " ";
    std::string_view help = row.help;
    for (;;) {
      const std::size_t end = std::min(help.find('\n'), help.size());
      text += line + std::string(help.substr(0, end)) + "\n";
      // Tested after the line is written, so the last line, or the only one, comes out exactly
      // once.
      if (end == help.size()) break;
      help.remove_prefix(end + 1);
      line = std::string(kHelpColumn, ' ');
    }
  }
  return text;
}

std::string UsageText() {
  const std::string indent = "usage: tenpaku ";
  // Passing the prefix's own length lines the wrapped options up under the first one.
  return indent + SynopsisOf(kTenpaku, indent.size(), 80) + " [-C]\n" +
         "       tenpaku --help | --version\n"
         "\n"
         "A drill in reading the waits of one-suit mahjong hands.\n"
         "\n"
         "Everything but these options is the program's command line (-C draws the tiles in\n"
         "colour); \"--\" passes what follows to the program as it is.\n" +
         OptionHelp(kTenpaku) +
         "\n"
         "Keys (PC key: key of the program):\n" +
         KeyHelpLines() +
         "  F11, Alt+Enter full screen on and off (the window's own)\n";
}

// The key tokens and the queue size come from KeyTokenList and Machine::kKeyQueueSize, so this
// text follows a change there; the other limits are written out by hand.
std::string DriveUsageText() {
  const std::string indent = "usage: tenpaku-drive ";
  return indent + SynopsisOf(kDrive, indent.size(), 80) + " [-- COMMAND TAIL]\n" +
         "  Runs the program without a display, on machine time, pressing the keys of SCRIPT.\n" +
         OptionHelp(kDrive) +
         "  SCRIPT: blank-separated tokens, done in order:\n"
         "    " + KeyTokenList() + " 'x'\n"
         "               a key, pressed at the program's next poll of an empty key queue; the\n"
         "               PC key names work too (Return, PageDown, Escape, Backspace, ...)\n"
         "    K1+K2+...  several keys pressed at once (they queue; at most " +
         std::to_string(Machine::kKeyQueueSize) + ")\n"
         "    wait=S     let S seconds of machine time pass (at most a year)\n"
         "    snap=NAME  write DIR/NAME.png and DIR/NAME.txt at the next poll (NAME: up to 200\n"
         "               letters, digits, '_', '-', '.'; \"last\" is kept for the end)\n"
         "  When the script is used up the snapshot \"last\" is written and the driver exits 0;\n"
         "  when the program ends, \"last\" is written and the driver exits with its status.\n"
         "  DIR/sound.log gets one line per sound event.\n";
}

// --help is absent from the synopsis line but listed among the options, since only SynopsisOf
// skips it.
std::string StatsUsageText() {
  const std::string indent = "usage: tenpaku-stats ";
  return indent + SynopsisOf(kStats, indent.size(), 80) + "\n" +
         "What the history of answer mode (tenpaku --answer) shows.\n" + OptionHelp(kStats) +
         "Without --csv, --json or --png: a table of each tile count and the hands most often\n"
         "missed. Problems replayed with BS are counted only in the CSV.\n"
         "--import takes no other option but --history.\n"
         "Exit status: 0 done, 1 the history or the picture could not be read or written,\n"
         "2 a bad option.\n";
}

std::string VersionText() {
  return "tenpaku " + std::string(kVersion) + "\n";
}
