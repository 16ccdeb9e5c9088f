/*
 * Turns settings into the text of the settings file and back, and moves them to and from the
 * program's options. One table drives the writer, the parser and the merge in KeptAfter: each row
 * pairs a file key and its words with a getter and a setter that speak in word indexes. A further
 * row is thus written, read and merged by the same loops, while SettingsOf and ApplySettings name
 * their fields by hand.
 */
#include "control/settings.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view kHeading = "[tenpaku settings]";

constexpr std::array<std::string_view, 2> kLanguageWords{"ja", "en"};
constexpr std::array<std::string_view, 2> kOffOn{"off", "on"};
// Index 0 stands for one wait, so a minWaits of 3 is value 2 and the word "3"; a minWaits outside
// 1..9 has no word here.
constexpr std::array<std::string_view, 9> kWaitWords{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Reversed against kOffOn: the review row counts from on, so its getter gives 0 for true.
// Reordering these words without its getter and setter would invert the setting in the file.
constexpr std::array<std::string_view, 2> kOnOff{"on", "off"};
constexpr std::array<std::string_view, 2> kNumeralWords{"kanji", "digits"};
constexpr std::array<std::string_view, 2> kTileWords{"plain", "colour"};

// clang-format off
const std::array<SettingRow, kSettingsRows> kRows{{
    {"language", kLanguageWords,
     [](const Settings& s) { return s.language == Language::kEnglish ? 1 : 0; },
     [](Settings& s, int v) { s.language = v == 1 ? Language::kEnglish : Language::kJapanese; }},
    {"answer", kOffOn, [](const Settings& s) { return s.answer ? 1 : 0; },
     [](Settings& s, int v) { s.answer = v == 1; }},
    {"min-waits", kWaitWords, [](const Settings& s) { return s.minWaits - 1; },
     [](Settings& s, int v) { s.minWaits = v + 1; }},
    {"review", kOnOff, [](const Settings& s) { return s.review ? 0 : 1; },
     [](Settings& s, int v) { s.review = v == 0; }},
    {"numerals", kNumeralWords, [](const Settings& s) { return s.digits ? 1 : 0; },
     [](Settings& s, int v) { s.digits = v == 1; }},
    {"tiles", kTileWords, [](const Settings& s) { return s.colour ? 1 : 0; },
     [](Settings& s, int v) { s.colour = v == 1; }},
}};
// clang-format on

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::span<const SettingRow> SettingRows() {
  return kRows;
}

Settings SettingsOf(const ProgramOptions& options, bool colour) {
  return {options.language, options.answer, options.minWaits,
          options.review,   options.digits, colour};
}

// Leaves colour out, as ProgramOptions has no field for it; RunSettingsPage puts it in force
// itself.
void ApplySettings(const Settings& settings, ProgramOptions& options) {
  options.language = settings.language;
  options.answer = settings.answer;
  options.minWaits = settings.minWaits;
  options.review = settings.review;
  options.digits = settings.digits;
}

std::string SettingsText(const Settings& settings) {
  std::string text = std::string(kHeading) + "\n";
  for (const SettingRow& row : kRows) {
    text += std::string(row.key) + "=" +
            std::string(row.words[static_cast<std::size_t>(row.get(settings))]) + "\n";
  }
  return text;
}

std::optional<Settings> SettingsOfText(std::string_view text, std::string& error) {
  Settings settings;
  bool headed = false;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    // Clamped for a last line without a line feed, where end is already text.size() and end + 1
    // would pass it.
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    if (line.empty() || line.starts_with('#')) continue;
    if (!headed) {
      if (line != kHeading) {
        error = "not a settings file (it does not start with " + std::string(kHeading) + ")";
        return std::nullopt;
      }
      headed = true;
      continue;
    }
    // Without an equals sign the whole line becomes the key and the word stays empty, which no row
    // lists, so the line is refused below.
    const std::size_t equals = line.find('=');
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view word =
        equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(equals + 1));
    const SettingRow* found = nullptr;
    for (const SettingRow& row : kRows) {
      if (row.key == key) found = &row;
    }
    int value = -1;
    for (std::size_t i = 0; found != nullptr && i < found->words.size(); ++i) {
      if (found->words[i] == word) value = static_cast<int>(i);
    }
    if (value < 0) {
      error = "line " + std::to_string(lineNumber) + " is not a setting it knows";
      return std::nullopt;
    }
    // A key given twice ends with its later value.
    found->set(settings, value);
  }
  if (!headed) {
    error = "not a settings file (it is empty)";
    return std::nullopt;
  }
  return settings;
}

Settings KeptAfter(Settings kept, const Settings& before, const Settings& after) {
  // With kept at 1 wait and both before and after at 3, the 1 stays; an after of 4 is copied into
  // kept.
  for (const SettingRow& row : kRows) {
    if (row.get(before) != row.get(after)) row.set(kept, row.get(after));
  }
  return kept;
}
