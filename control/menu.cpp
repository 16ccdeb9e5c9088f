#include "control/menu.h"

#include <array>
#include <map>

#include "control/settings_page.h"
#include "hands/hand_modes.h"
#include "machine/console.h"
#include "machine/key_table.h"
#include "machine/music.h"
#include "machine/sjis.h"
#include "progress/progress.h"
#include "progress/progress_texts.h"
#include "progress/run_history.h"
#include "progress/statistics_screen.h"
#include "screens/cursor_clicks.h"
#include "screens/help_pages.h"
#include "screens/key_cap.h"
#include "screens/menu_screen.h"
#include "screens/texts.h"
#include "screens/wait_key.h"
#include "training/drill_texts.h"
#include "training/training.h"

namespace {

constexpr std::string_view kClosingMelody = "MBL24<<EA#>E<A>D#ADG#>C#<G>CF#";
constexpr std::string_view kReturnMelody = "MBL24<CEGE DFAF EGBE FA>C<F>";

constexpr int kTileCounts = static_cast<int>(kHandModes.size());
constexpr int kLastTileCountIndex = kTileCounts - 1;

// TrainingMode SortChoice * kTileCounts + TileCountIndex: every tile count sorted, then every
// tile count unsorted.
constexpr std::array<ModeRow, 2 * kHandModes.size()> kModeTable = [] {
  std::array<ModeRow, 2 * kHandModes.size()> table{};
  for (int sort = 0; sort <= 1; ++sort) {
    for (int i = 0; i < kTileCounts; ++i) {
      const HandMode& mode = kHandModes[static_cast<std::size_t>(i)];
      table[static_cast<std::size_t>(sort * kTileCounts + i)] = {mode.TileCount, sort,
                                                                 mode.PairKind, mode.MeldCount};
    }
  }
  return table;
}();

// Boxes and labels of the chosen count and its neighbours.
void DrawCountHighlight(const ScreenTexts& texts, int i) {
  FillBox(48 * i + 183, 142, 48 * i + 215, 160, kWhite);
  FillBox(48 * i + 128, 142, 48 * i + 175, 160, kBlack);
  FillBox(48 * i + 224, 142, 48 * i + 271, 160, kBlack);
  const auto& labels = texts.countLabels;
  SetTextColour(kBlack);
  PrintAt(10, 6 * i + 24, labels[i]);
  SetTextColour(kWhite);
  if (i > 0) PrintAt(10, 6 * i + 18, labels[i - 1]);
  if (i < kLastTileCountIndex) PrintAt(10, 6 * i + 30, labels[i + 1]);
}

// The cursor arrow before the chosen row (row 10 or 13), blanks before the other.
void DrawCursorArrow(int menuRow) {
  static const std::string kArrow = Sjis("→");
  constexpr std::string_view kNoArrow = "  ";
  SetTextColour(kWhite);
  PrintAt(10, 20, menuRow == 0 ? std::string_view(kArrow) : kNoArrow);
  PrintAt(13, 20, menuRow == 1 ? std::string_view(kArrow) : kNoArrow);
}

// Boxes and words of the sort row.
void DrawSortRow(const ScreenTexts& texts, int s) {
  FillBox(56 * s + 176, 190, 56 * s + 223, 208, kWhite);
  FillBox(56 * s + 120, 190, 56 * s + 167, 208, kBlack);
  FillBox(56 * s + 232, 190, 56 * s + 279, 208, kBlack);
  if (s == 0) {
    SetTextColour(kBlack);
    PrintAt(13, 24, texts.sortedWord);
    SetTextColour(kWhite);
    PrintAt(13, 30, texts.unsortedWord);
  } else {
    SetTextColour(kBlack);
    PrintAt(13, 30, texts.unsortedWord);
    SetTextColour(kWhite);
    PrintAt(13, 24, texts.sortedWord);
  }
}

void StartTrainingRun(const ProgramContext& program, MenuState& menu, HandState& hands,
                      const std::string& titleLine, const std::string& creditLine) {
  const ModeRow row = ModeTableRow(menu.TrainingMode);
  RunTraining(RunSettingsOf(program.options, program.history), hands, row.TileCount, row.SortChoice,
              row.PairKind, row.MeldCount, titleLine, creditLine);
  PlayMusic(kReturnMelody);
  ClearScreen();
  RisingBand();
  DrawMenu(program, titleLine, creditLine);
  menu.MenuRow = 0;
}

// The menu drawn again after a page that cleared it. The cleared menu has lost the count
// highlight, which the redraw leaves alone while the cursor is on the sort row.
void RedrawMenu(const ProgramContext& program, const MenuState& menu, const std::string& titleLine,
                const std::string& creditLine) {
  ClearScreen();
  DrawMenu(program, titleLine, creditLine);
  if (menu.MenuRow == 1) DrawCountHighlight(program.texts, menu.TileCountIndex);
}

// The settings page, then its settings in force and kept when they changed.
void ChangeSettings(ProgramState& state, const std::string& titleLine,
                    const std::string& creditLine) {
  const Settings before = CurrentSettings(state.options);
  const Settings after = RunSettingsPage(before, titleLine, creditLine);
  ApplySettings(after, state.options);
  OpenHistoryOnce(state);
  if (after != before && state.keep) state.keep(before, after);
}

// The hands due for review today of each size the menu has shown (those a run under the floor of
// waits brings back), each read from the history when its size is first chosen; forgotten when a
// run has kept more or the settings changed. None outside answer mode, without a history or with
// --review=off.
class DueCounts {
 public:
  // The count of the chosen size ("復習 3"), blank when none is due.
  void Draw(const ProgramContext& program, const MenuState& menu) {
    if (!program.options.answer || !program.options.review || program.history == nullptr) return;
    const int tileCount = ModeTableRow(menu.TrainingMode).TileCount;
    auto found = counts_.find(tileCount);
    if (found == counts_.end()) {
      const std::size_t due = DueProblemHands(program.history->Rows(tileCount), tileCount,
                                              LocalToday(), program.options.minWaits)
                                  .size();
      found = counts_.emplace(tileCount, due).first;
    }
    const DrillTexts& texts = DrillTextsIn(program.options.language);
    DrawMenuDueLine(found->second == 0
                        ? std::string()
                        : texts.dueBefore + std::to_string(found->second) + texts.dueAfter);
  }
  void Forget() { counts_.clear(); }

 private:
  std::map<int, std::size_t> counts_;
};

}  // namespace

void DrawMenu(const ProgramContext& program, const std::string& titleLine,
              const std::string& creditLine) {
  DrawMenuScreen(program.texts, titleLine, creditLine);
  if (!program.options.answer) return;
  // Under the legend of ESC, as the other keys of the left column stand.
  SetTextColour(kMagenta);
  PrintAt(23, 7, program.progressTexts.menuLegend);
  DrawKeyCap(44, 348, 81, 368);
}

ModeRow ModeTableRow(int trainingMode) {
  return kModeTable.at(trainingMode);
}

void RedrawMenuCursor(const ScreenTexts& texts, MenuState& menu) {
  menu.TrainingMode = menu.SortChoice * kTileCounts + menu.TileCountIndex;
  DrawCursorArrow(menu.MenuRow);
  if (menu.MenuRow == 0) DrawCountHighlight(texts, menu.TileCountIndex);
  DrawSortRow(texts, menu.SortChoice);
}

void RisingBand() {
  for (int y = 350; y >= 62; y -= 2) {
    FillBox(7, y, 630, y + 10, kMagenta);
    DrawBox(7, y + 11, 630, y + 12, kBlack);
  }
}

void CloseProgram() {
  PlayMusic(kClosingMelody);
  ClearScreen();
  FillBox(7, 62, 630, 72, kMagenta);
  for (int x = 0; x <= 315; x += 5) {
    FillBox(0, 62, x, 72, kBlack);
    FillBox(637, 62, 637 - x, 72, kBlack);
    IdlePause(51);
  }
  IdlePause(10001);
  ClearScreen();
  SetTextColour(kWhite);
  EndProgram();
}

void RunMenu(ProgramState& state, MenuState& menu, HandState& hands, const std::string& titleLine,
             const std::string& creditLine) {
  static const std::string kKeyF1 = KeyOfToken("F1").value_or("");
  DueCounts due;
  for (;;) {
    const ProgramContext program = ContextOf(state);
    RedrawMenuCursor(program.texts, menu);
    due.Draw(program, menu);
    const std::string key = WaitForKey();
    if (key == kKeyUp) {
      PlayMusic(kClickUpDown);
      menu.MenuRow = 0;
    } else if (key == kKeyDown) {
      PlayMusic(kClickUpDown);
      menu.MenuRow = 1;
    } else if (key == kKeyRight) {
      PlayMusic(kClickLeftRight);
      if (menu.MenuRow == 0) {
        if (menu.TileCountIndex < kLastTileCountIndex) ++menu.TileCountIndex;
      } else {
        menu.SortChoice = 1;
      }
    } else if (key == kKeyLeft) {
      PlayMusic(kClickLeftRight);
      if (menu.MenuRow == 0) {
        if (menu.TileCountIndex > 0) --menu.TileCountIndex;
      } else {
        menu.SortChoice = 0;
      }
    } else if (key == kKeyHelp || (key == kKeyTab && program.options.answer)) {
      if (key == kKeyHelp) {
        ShowHelpPages(program.texts);
      } else {
        ShowStatistics(program.progressTexts, program.history);
      }
      RedrawMenu(program, menu, titleLine, creditLine);
    } else if (key == kKeyF1) {
      ChangeSettings(state, titleLine, creditLine);
      due.Forget();
      RedrawMenu(ContextOf(state), menu, titleLine, creditLine);
      ShowHistoryNote(state);
    } else if (key == kKeyEsc) {
      CloseProgram();
    } else if (key == kKeyReturn) {
      StartTrainingRun(program, menu, hands, titleLine, creditLine);
      due.Forget();
    }
  }
}
