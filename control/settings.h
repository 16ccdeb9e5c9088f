// The settings a player chooses on the settings page and keeps from one start to the next: the
// program's options that the page changes and the colour of the tiles; and their text in the
// settings file.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "control/program_options.h"
#include "screens/texts.h"

// Each at the default of its option, so that the defaults are the program without options.
struct Settings {
  Language language = ProgramOptions{}.language;
  bool answer = ProgramOptions{}.answer;
  int minWaits = ProgramOptions{}.minWaits;
  bool review = ProgramOptions{}.review;
  bool digits = ProgramOptions{}.digits;
  bool colour = false;  // the tiles in colour, as -C on the program's command line draws them
  friend bool operator==(const Settings&, const Settings&) = default;
};

// One row of the settings page and one line of the settings file: the row's values are numbered
// from 0, each written in the file as its word.
struct SettingRow {
  std::string_view key;                     // the line's name in the file
  std::span<const std::string_view> words;  // the file's word of each value
  int (*get)(const Settings&);
  void (*set)(Settings&, int value);
};

// The kSettingsRows rows in the page's order: language, answer mode, floor of waits, review, tile
// numerals, tile colours.
std::span<const SettingRow> SettingRows();

// The settings that these options and tile colours make, and the options they set.
Settings SettingsOf(const ProgramOptions& options, bool colour);
void ApplySettings(const Settings& settings, ProgramOptions& options);

// The settings file: a heading line, then one "key=word" line a row.
std::string SettingsText(const Settings& settings);
// The settings a file's text holds, rows it leaves out at their defaults; nullopt and the
// reason in `error` when it is not such a file or holds a line it does not know.
std::optional<Settings> SettingsOfText(std::string_view text, std::string& error);

// The settings to keep after the page turned `before` into `after`: `kept` with the rows the
// player changed, so that what an option of this run chose is not kept unless changed.
Settings KeptAfter(Settings kept, const Settings& before, const Settings& after);

// Keeps the settings after the settings page changed them from `before` to `after`.
using SettingsKeeper = std::function<void(const Settings& before, const Settings& after)>;
