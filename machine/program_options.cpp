#include "machine/program_options.h"

#include <charconv>

#include "machine/machine.h"

bool ProgramOptionTakesValue(std::string_view name) {
  return name == "--min-waits" || name == "--lang" || name == "--history";
}

bool ParseProgramOption(std::string_view name, std::string_view value, bool hasValue,
                        ProgramOptions& options, std::string& error) {
  if (name == "--answer") {
    // A web page's query writes it ?answer or ?answer=1.
    if (hasValue && value != "1" && value != "0") {
      error = "--answer takes no value (or 1 or 0), not \"" + std::string(value) + "\"";
    }
    options.answer = !hasValue || value != "0";
    return true;
  }
  if (name == "--min-waits") {
    int k = 0;
    const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), k);
    if (!hasValue || failed != std::errc() || end != value.data() + value.size() || k < 1 ||
        k > 9) {
      error = "--min-waits wants a whole number from 1 to 9, not \"" + std::string(value) + "\"";
      return true;
    }
    options.minWaits = k;
    return true;
  }
  if (name == "--lang") {
    if (hasValue && value == "ja") {
      options.language = Language::kJapanese;
    } else if (hasValue && value == "en") {
      options.language = Language::kEnglish;
    } else {
      error = "--lang wants ja or en, not \"" + std::string(value) + "\"";
    }
    return true;
  }
  if (name == "--history") {
    if (!hasValue || value.empty()) {
      error = "--history wants the name of a file";
    } else if (options.noHistory) {
      error = "--history and --no-history exclude each other";
    }
    options.historyFile = value;
    return true;
  }
  if (name == "--review") {
    if (hasValue) error = "option --review takes no value";
    options.review = true;
    return true;
  }
  if (name == "--no-history") {
    if (hasValue) {
      error = "option --no-history takes no value";
    } else if (!options.historyFile.empty()) {
      error = "--history and --no-history exclude each other";
    }
    options.noHistory = true;
    return true;
  }
  return false;
}

std::string CheckProgramOptions(const ProgramOptions& options) {
  if (options.review && !options.answer) return "--review works in answer mode: add --answer";
  if (options.review && options.noHistory) {
    return "--review needs the history that --no-history leaves out";
  }
  return {};
}

std::string ProgramOptionsHelp() {
  return "  --answer       answer mode: enter the waits with 1..9, Space judges them\n"
         "  --min-waits=K  every problem has at least K waits (1..9; as many as the size can)\n"
         "  --lang=ja|en   the language of the screens (default ja)\n"
         "  --history=FILE where answer mode keeps its history (tenpaku: default\n"
         "                 $XDG_DATA_HOME/tenpaku/history.sqlite3; tenpaku-drive: none)\n"
         "  --no-history   keep no history\n"
         "  --review       (with --answer) each run starts with the hands of its size missed\n"
         "                 and not since got right twice in a row, the latest first\n";
}

const ProgramOptions& TheOptions() {
  return TheMachine().options;
}
