// The place of the history and the history of a run; shared by every build, with or without
// SQLite.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "machine/machine.h"
#include "progress/history.h"

std::string DefaultHistoryPath() {
#ifdef __EMSCRIPTEN__
  // The page's history is the IndexedDB database of this name.
  return "tenpaku";
#endif
  namespace fs = std::filesystem;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && fs::path(data).is_absolute()) {
    return (fs::path(data) / "tenpaku" / "history.sqlite3").string();
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return (fs::path(home) / ".local" / "share" / "tenpaku" / "history.sqlite3").string();
}

std::optional<HistoryPlace> HistoryPlaceOf(const ProgramOptions& options, bool userFileByDefault) {
  if (options.noHistory) return std::nullopt;
  if (!options.historyFile.empty()) return HistoryPlace{options.historyFile, false};
  if (!userFileByDefault) return std::nullopt;
  return HistoryPlace{DefaultHistoryPath(), true};
}

std::unique_ptr<History> OpenRunHistory(const ProgramOptions& options, bool userFileByDefault) {
  if (!options.answer) return nullptr;
  const std::optional<HistoryPlace> place = HistoryPlaceOf(options, userFileByDefault);
  if (!place) return nullptr;
  if (place->path.empty()) {
    std::fputs(
        "tenpaku: no place for the history (neither XDG_DATA_HOME nor HOME is set); this "
        "run keeps no history\n",
        stderr);
    return nullptr;
  }
  std::string error;
  std::unique_ptr<History> history = History::Open(place->path, place->defaultPlace, error);
  if (!history) {
    std::fprintf(stderr, "tenpaku: history %s: %s; this run keeps no history\n",
                 place->path.c_str(), error.c_str());
  }
  return history;
}

History* TheHistory() {
  return TheMachine().history;
}

std::string HistoryTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}
