/*
 * Decides where a run keeps its history and opens it there; a run that should keep one but cannot
 * goes on without it, after one line on standard error and with notKept set.
 */
#include "control/program_options.h"

#include <cstdio>

std::optional<HistoryPlace> HistoryPlaceOf(const ProgramOptions& options) {
  // Tested first, so it wins even when historyFile names a file.
  if (options.noHistory) return std::nullopt;
  if (!options.historyFile.empty()) return HistoryPlace{options.historyFile, false};
  if (!options.userHistoryByDefault) return std::nullopt;
  return HistoryPlace{DefaultHistoryPath(), true};
}

// Sets notKept but never clears it, so the caller passes it in as false.
std::unique_ptr<History> OpenRunHistory(const ProgramOptions& options, bool& notKept) {
  if (!options.answer) return nullptr;
  const std::optional<HistoryPlace> place = HistoryPlaceOf(options);
  if (!place) return nullptr;
  if (place->path.empty()) {
    std::fputs(
        "tenpaku: no place for the history (neither XDG_DATA_HOME nor HOME is set); this "
        "run keeps no history\n",
        stderr);
    notKept = true;
    return nullptr;
  }
  std::string error;
  std::unique_ptr<History> history = History::Open(place->path, place->defaultPlace, error);
  if (!history) {
    std::fprintf(stderr, "tenpaku: history %s: %s; this run keeps no history\n",
                 place->path.c_str(), error.c_str());
    notKept = true;
  }
  return history;
}
