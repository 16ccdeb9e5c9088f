// The front ends' own command-line options. They all start with "--" and are taken out
// before the program sees its command line; everything else, joined by single blanks, is the
// program's command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/program_options.h"

struct HostOptions {
  int scale = 0;  // 0: the largest whole number that fits the desktop
  bool aspect43 = false;
  bool fullscreen = false;
  bool mute = false;
  bool terminal = false;  // in the terminal instead of a window
  bool help = false;
  bool version = false;
  std::string commandLine;  // the program's command line
  ProgramOptions program;   // the program's own options (--answer, ...)
};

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

// args are the arguments after the program's name. "--" on its own ends the host options:
// what follows goes to the program even when it starts with "--".
ParsedOptions ParseHostOptions(const std::vector<std::string>& args);

// A web page's query ("tail=-C&aspect=4:3&mute") as arguments for ParseHostOptions, so that a
// page takes the same options: "name=value" gives "--name=value", a bare "name" (or "name=")
// gives "--name", and "tail=TEXT" gives TEXT as the program's whole command line. Names and
// values are URL-decoded ('+' is a blank); a leading '?' is skipped.
std::vector<std::string> ArgsOfQuery(std::string_view query);

// Usage, options and the table of keys, for --help and for errors.
std::string UsageText();
std::string VersionText();
