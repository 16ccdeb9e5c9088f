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
  // Review (in answer mode, with a history): each run starts with the hands of its size due
  // for review; --review=off drills new hands only.
  bool review = true;
  bool digits = false;  // --digits: the tile faces and the answer show 1..9 for the kanji numerals
  // Whether answer mode keeps its history in the user's own file when no --history names one
  // (tenpaku in its window, terminal or page) or keeps none (the driver): main() says, no option.
  bool userHistoryByDefault = false;
  // Whether the menu says once that a history that could not be opened is not kept; the page
  // shows the line of standard error itself, and main() says so there.
  bool historyNoteOnScreen = true;
  friend bool operator==(const ProgramOptions&, const ProgramOptions&) = default;
};

// Where a run keeps its history: --history=FILE, none with --no-history, otherwise the default
// place when userHistoryByDefault and none when not.
std::optional<HistoryPlace> HistoryPlaceOf(const ProgramOptions& options);

// Opens the history of a run in answer mode: nullptr without --answer or without a place, and
// when it cannot be kept, which it says in one line on standard error and sets `notKept` for.
std::unique_ptr<History> OpenRunHistory(const ProgramOptions& options, bool& notKept);
