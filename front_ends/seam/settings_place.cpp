/*
 * Finds, reads and writes the settings file and lays the command line over what it holds.
 * ParseOverSettings parses once to learn the file's path, reads the file, then parses again with
 * the settings as starting values. FileSettingsKeeper supplies the other direction: a callback
 * that merges a change into the settings last kept and writes them when they differ. Failures to
 * read or write are reported on standard error and do not stop the program.
 */
#include "front_ends/seam/settings_place.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "machine/output_file.h"
#include "machine/quoted_text.h"

namespace fs = std::filesystem;

namespace {

// A path in a message is cut only when it is very long.
constexpr std::size_t kPathLimit = 400;

// The settings are the user's alone: a new file is readable by nobody else. Whatever stands at
// the name (a link too) is replaced by the new file.
constexpr OutputOptions kSettingsFile{.followLink = false, .newMode = 0600, .replaceAny = true};

}  // namespace

std::string DefaultSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and HOME decides instead.
  if (config != nullptr && fs::path(config).is_absolute()) {
    return (fs::path(config) / "tenpaku" / "settings.ini").string();
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return (fs::path(home) / ".config" / "tenpaku" / "settings.ini").string();
}

// nullopt with an empty `error` means there is no file, which is no failure; nullopt with a text
// means it could not be used.
std::optional<Settings> ReadSettingsFile(const std::string& path, std::string& error) {
  error.clear();
  std::error_code status;
  if (!fs::exists(path, status)) return std::nullopt;
  if (!fs::is_regular_file(path, status)) {
    error = "is not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that did not open gives empty text above, so this test must come before the text is
  // interpreted.
  if (!in.is_open() || in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return SettingsOfText(text, error);
}

std::string WriteSettingsFile(const std::string& path, const Settings& settings) {
  const fs::path target(path);
  std::error_code error;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  if (error) return "cannot make its folder: " + error.message();
  std::string failure;
  if (WriteOutputFile(path, SettingsText(settings), failure, kSettingsFile)) return {};
  // The message names the path already: only the reason after WriteOutputFile's path.
  const std::string named = "cannot write " + path + ": ";
  if (failure.starts_with(named)) return "cannot write: " + failure.substr(named.size());
  return failure;
}

StartOptions ParseOverSettings(Programs program, const std::vector<std::string>& args,
                               bool userSettingsByDefault) {
  StartOptions start;
  start.parsed = ParseOptions(program, args);
  const HostOptions& given = start.parsed.options;
  // With an error, help or version the settings file is not touched.
  if (!start.parsed.error.empty() || given.help || given.version) return start;
  start.settingsPath = !given.settingsFile.empty() ? given.settingsFile
                       : userSettingsByDefault     ? DefaultSettingsPath()
                                                   : std::string();
  if (start.settingsPath.empty()) return start;
  std::string error;
  if (std::optional<Settings> read = ReadSettingsFile(start.settingsPath, error)) {
    start.kept = *read;
  } else if (!error.empty()) {
    std::fprintf(stderr, "tenpaku: settings %s: %s; the defaults stand until settings change\n",
                 MessageText(start.settingsPath, kPathLimit).c_str(), error.c_str());
  }
  start.parsed = ParseOptions(program, args, OptionsUnder(start.kept));
  return start;
}

HostOptions OptionsUnder(const Settings& settings) {
  HostOptions under;
  ApplySettings(settings, under.program);
  if (settings.colour) under.commandLine = "-C";
  return under;
}

SettingsKeeper KeeperOf(const Settings& kept, std::function<bool(const Settings&)> write) {
  // Shared, so copies of the returned callback work on the same kept settings.
  auto held = std::make_shared<Settings>(kept);
  return [held, write = std::move(write)](const Settings& before, const Settings& after) {
    const Settings next = KeptAfter(*held, before, after);
    // `held` moves on only after a successful write, so after a failure the next call still
    // compares with what was last kept and can try again.
    if (next != *held && write(next)) *held = next;
  };
}

SettingsKeeper FileSettingsKeeper(const std::string& path, const Settings& kept) {
  // Without a path there is nowhere to write, and the caller gets an empty keeper.
  if (path.empty()) return {};
  return KeeperOf(kept, [path](const Settings& settings) {
    const std::string error = WriteSettingsFile(path, settings);
    if (error.empty()) return true;
    std::fprintf(stderr, "tenpaku: settings %s: %s\n", MessageText(path, kPathLimit).c_str(),
                 error.c_str());
    return false;
  });
}
