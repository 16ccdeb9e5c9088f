#include "control/program.h"

#include <memory>

#include "control/menu.h"
#include "hands/hand_state.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/music.h"
#include "machine/sjis.h"
#include "machine/version.h"
#include "screens/menu_screen.h"
#include "screens/opening.h"

namespace {

// The menu's row under the legends, where a note stands once: the last row of the scrolling
// window, so its text ends without a line feed.
constexpr int kHistoryNoteRow = 24;

}  // namespace

const std::string& TitleLine() {
  static const std::string title = Sjis("麻雀待牌鍛錬『テ ン 白』") + std::string(kVersion) + " ";
  return title;
}

const std::string& CreditLine() {
  static const std::string credit = "(C) 2026 The TENPAKU Authors ";
  return credit;
}

RunSettings RunSettingsOf(const ProgramOptions& options, History* history) {
  return {TextsIn(options.language, options.digits),
          ProgressTextsOf(options.language),
          options.answer,
          options.minWaits,
          options.review,
          history,
          options.digits,
          options.language};
}

ProgramContext ContextOf(const ProgramState& state) {
  const Language language = state.options.language;
  return {state.options, TextsIn(language, state.options.digits), ProgressTextsOf(language),
          state.history.get()};
}

void OpenHistoryOnce(ProgramState& state) {
  if (state.historyOpened || !state.options.answer) return;
  bool notKept = false;
  state.history = OpenRunHistory(state.options, notKept);
  // Its rows are read while the opening plays, so that the menu's count of hands due is there
  // at once.
  if (state.history) state.history->ReadAhead();
  state.historyNoteDue = notKept && state.options.historyNoteOnScreen;
  state.historyOpened = true;
}

void ShowHistoryNote(ProgramState& state) {
  if (!state.historyNoteDue) return;
  state.historyNoteDue = false;
  SetTextColour(kWhite);
  MoveCursor(kHistoryNoteRow, 7);
  PrintText(ContextOf(state).texts.historyNote, false);
}

void ProgramMain(const ProgramOptions& options, SettingsKeeper keep) {
  // The history is closed when the program ends, also through the host's End: ProgramEnd unwinds
  // through here.
  ProgramState state{options, nullptr, false, false, std::move(keep)};
  OpenHistoryOnce(state);
  const std::string& titleLine = TitleLine();
  const std::string& creditLine = CreditLine();
  // The hand arrays live as long as the program: every training run borrows them, and the
  // previous problem of one run is still there when the next run starts.
  HandState hands{};
  MenuState menu{};
  ClearScreen();
  PlayTone(131, 1000);
  ShowOpening(titleLine, creditLine);
  DrawMenu(ContextOf(state), titleLine, creditLine);
  ShowHistoryNote(state);
  try {
    RunMenu(state, menu, hands, titleLine, creditLine);
  } catch (const ProgramEnd& end) {
    // A run that judged problems it could not keep says so in its status too.
    if (end.status == 0 && state.history && state.history->Unkept() > 0) {
      throw ProgramEnd{kUnkeptStatus};
    }
    throw;
  }
}
