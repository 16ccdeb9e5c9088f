// What the front-end options switch on in the program beyond what it always was. The options
// table (front_ends/seam/host_options.h) parses them; main() hands them to ProgramMain. With every
// field at its default the program is unchanged.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "progress/history.h"
#include "screens/texts.h"

struct ProgramOptions {
  bool answer = false;  // --answer: the player enters the waits and the program judges them
  int minWaits = 1;     // --min-waits=K (1..9): every problem has at least K waits
  Language language = Language::kJapanese;  // --lang=ja|en: the language of the screens
  // Where answer mode keeps its history (progress/history.h): --history=FILE names the file,
  // --no-history keeps none.
  std::string historyFile;
  bool noHistory = false;
  bool review = false;  // --review: each run starts with the hands missed and not yet made good
  bool digits = false;  // --digits: the tile faces and the answer show 1..9 for the kanji numerals
  // Whether answer mode keeps its history in the user's own file when no --history names one
  // (tenpaku in its window, terminal or page) or keeps none (the driver): main() says, no option.
  bool userHistoryByDefault = false;
  friend bool operator==(const ProgramOptions&, const ProgramOptions&) = default;
};

// Where a run keeps its history: --history=FILE, none with --no-history, otherwise the default
// place when userHistoryByDefault and none when not.
std::optional<HistoryPlace> HistoryPlaceOf(const ProgramOptions& options);

// Opens the history of a run in answer mode: nullptr without --answer or without a place, and
// when it cannot be kept, which it says in one line on standard error.
std::unique_ptr<History> OpenRunHistory(const ProgramOptions& options);
