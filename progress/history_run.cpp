// The default place of the history and the time it writes; shared by every build, with or
// without SQLite.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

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

std::string HistoryTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}
