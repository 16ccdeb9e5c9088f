// Where the settings of the settings page are kept between starts, and how a start reads them:
// on the desktop a file of the user's, for the driver only the file --settings names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "control/settings.h"
#include "front_ends/seam/host_options.h"

// $XDG_CONFIG_HOME/tenpaku/settings.ini, ~/.config/tenpaku/settings.ini when XDG_CONFIG_HOME is
// unset (or not absolute); "" when HOME is not set either.
std::string DefaultSettingsPath();

// The settings a file holds; nullopt when there is none (`error` empty) or when it cannot be read
// or is not a settings file (`error` says why).
std::optional<Settings> ReadSettingsFile(const std::string& path, std::string& error);
// Writes the settings into a new file beside `path` and renames it to `path`, making the folder
// when missing: a new file readable by the user alone, an earlier one keeping its mode. The
// error ("cannot make its folder: why", "cannot write: why"), or "".
std::string WriteSettingsFile(const std::string& path, const Settings& settings);

// The options of one start, with the kept settings under those the arguments give.
struct StartOptions {
  ParsedOptions parsed;
  std::string settingsPath;  // where the settings are kept; "" when nowhere
  Settings kept;             // as the file holds them; the defaults when it holds none
};

// Parses `args` for `program`; then reads the settings from the file --settings names, or from
// DefaultSettingsPath() when `userSettingsByDefault`, and parses `args` again over them. A file
// that cannot be read or is not a settings file: one line on standard error, and the defaults.
StartOptions ParseOverSettings(Programs program, const std::vector<std::string>& args,
                               bool userSettingsByDefault);

// The options that the settings give before any argument: their program options, and -C as the
// command line for colour tiles.
HostOptions OptionsUnder(const Settings& settings);

// Keeps what the settings page changes, from `kept` on: hands the kept settings to `write` only
// when they change, and takes them as kept when it returns true.
SettingsKeeper KeeperOf(const Settings& kept, std::function<bool(const Settings&)> write);
// KeeperOf writing the file `path`; a failed write says so in one line on standard error.
// Empty for no path.
SettingsKeeper FileSettingsKeeper(const std::string& path, const Settings& kept);
