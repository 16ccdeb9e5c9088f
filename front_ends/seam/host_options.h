// The options of every program, in one table: tenpaku (in a window, in the terminal or in a
// page), tenpaku-drive and tenpaku-stats. Each row names the programs that take it; main() of
// each program parses its command line once with ParseOptions and hands the result on. --help of
// each program is made from the same rows.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/program_options.h"
#include "progress/progress.h"

// The programs that take an option, as a set of flags.
using Programs = unsigned;
inline constexpr Programs kTenpaku = 1;  // the window, the terminal and the page
inline constexpr Programs kDrive = 2;    // tenpaku-drive
inline constexpr Programs kStats = 4;    // tenpaku-stats

// tenpaku-drive's own options.
struct DriveOptions {
  std::string out;                      // --out DIR
  double clock = 43200;                 // --clock SECONDS
  std::optional<std::string> keys;      // --keys SCRIPT
  std::optional<std::string> keysFile;  // --keys-file FILE
};

// tenpaku-stats' own options (its --history and --lang are the program's).
struct StatsOptions {
  std::optional<DayNumber> since;
  std::optional<DayNumber> until;
  bool csv = false;
  bool json = false;
  std::string png;
  std::string import;
};

struct HostOptions {
  int scale = 0;  // 0: the largest whole number that fits the desktop
  bool aspect43 = false;
  bool fullscreen = false;
  bool mute = false;
  bool terminal = false;  // in the terminal instead of a window
  bool help = false;
  bool version = false;
  std::string commandLine;  // the program's command line
  std::string settingsFile;  // --settings FILE: where the settings are read and kept
  ProgramOptions program;   // the program's own options (--answer, ...)
  bool reviewAsked = false;  // --review given (answer mode reviews without it, too)
  DriveOptions drive;
  StatsOptions stats;
};

// One option: its name (and a second name), the value it takes (its name in the help, "ja|en"
// for a choice; empty when it takes none), the programs that take it, what it sets and its
// help (lines after the first indented to the help's column).
struct OptionRow {
  std::string_view name;
  std::string_view alias;
  std::string_view value;
  Programs programs;
  // Sets the option named `name`; `value` is the text after '=' or the next argument, nullopt
  // when none was given (only for an option that takes none). The error, or "".
  std::string (*set)(HostOptions& options, std::string_view name,
                     std::optional<std::string_view> value);
  std::string_view help;
  std::string_view heading = {};  // a line of --help before this row, when it starts a group
  bool TakesValue() const { return !value.empty(); }
};

std::span<const OptionRow> OptionTable();
// The row of `program` named `name` (or its alias); nullptr when it takes no such option.
const OptionRow* FindOption(Programs program, std::string_view name);

struct ParsedOptions {
  HostOptions options;
  std::string error;  // empty when the command line was understood
};

inline constexpr int kMaxScale = 16;

// A picture's height of `height` pixels in the 4:3 aspect (--aspect=4:3): stretched by 6/5 = 1.2,
// as the monitors of the day showed the 640 x 400 screen (480 lines).
constexpr int StretchedHeight(int height) {
  return height * 6 / 5;
}

// args are the arguments after the program's name; --name=VALUE and --name VALUE alike, and an
// argument that starts with '-' is never a value. tenpaku takes everything else, joined by
// single blanks, as the program's command line; tenpaku-drive only what follows "--", and
// tenpaku-stats nothing. "--" on its own ends the options.
ParsedOptions ParseOptions(Programs program, const std::vector<std::string>& args);
// The same over `start` instead of the defaults: an option given overrides its value there, a
// command line given replaces its command line, and the options that only make sense together
// are checked only where the arguments changed them.
ParsedOptions ParseOptions(Programs program, const std::vector<std::string>& args,
                           const HostOptions& start);
// Seconds from 0 on, as --clock and the driver's wait=S write them: digits first, then what
// strtod takes; nullopt for anything else.
std::optional<double> SecondsOf(std::string_view text);

// tenpaku's options.
inline ParsedOptions ParseHostOptions(const std::vector<std::string>& args) {
  return ParseOptions(kTenpaku, args);
}

// A web page's query ("tail=-C&aspect=4:3&mute") as arguments for ParseHostOptions, so that a
// page takes the same options: "name=value" gives "--name=value", a bare "name" (or "name=")
// gives "--name", and "tail=TEXT" gives TEXT as the program's whole command line. Names and
// values are URL-decoded ('+' is a blank); a leading '?' is skipped.
std::vector<std::string> ArgsOfQuery(std::string_view query);

// The options of `program` as its synopsis writes them: "[--scale N] [--aspect 4:3|1:1] ...",
// wrapped after `width` columns with continuation lines indented by `indent` blanks; --help
// and --version are left out.
std::string SynopsisOf(Programs program, std::size_t indent, std::size_t width);
// The lines of --help for the options of `program`, in table order.
std::string OptionHelp(Programs program);

// Usage, options and the table of keys, for --help and for errors.
std::string UsageText();
std::string VersionText();
// tenpaku-drive's and tenpaku-stats' --help.
std::string DriveUsageText();
std::string StatsUsageText();
