// The main menu: its state, the mode table, the cursor redraw and the key handling.
#pragma once

#include <string>
#include <string_view>

#include "control/program.h"
#include "hands/hand_state.h"

struct MenuState {
  int MenuRow = 0;         // 0 tile-count row, 1 sort row
  int TileCountIndex = 0;  // 0..6: 4, 5, 7, 8, 10, 11 or 13 tiles
  int SortChoice = 0;      // 0 sorted ("する"), 1 unsorted ("しない")
  int TrainingMode = 0;    // SortChoice * 7 + TileCountIndex
};

// One row of the mode table: the run parameters of a training mode.
struct ModeRow {
  int TileCount;
  int SortChoice;
  int PairKind;
  int MeldCount;
};

// The row of the mode table for TrainingMode 0..13.
ModeRow ModeTableRow(int trainingMode);

// The menu screen (DrawMenuScreen) and, in answer mode, the legend of the statistics key.
void DrawMenu(const ProgramContext& program, const std::string& titleLine,
              const std::string& creditLine);

// Recomputes TrainingMode, then draws the cursor arrow, the highlight boxes and the labels.
void RedrawMenuCursor(const ScreenTexts& texts, MenuState& menu);

// Runs the menu loop until ESC; never returns (the closing ends the program). F1 opens the
// settings page, whose settings the menu and the runs take at once.
[[noreturn]] void RunMenu(ProgramState& state, MenuState& menu, HandState& hands,
                          const std::string& titleLine, const std::string& creditLine);

// The band climbing from the foot of the problem screen to the menu's place.
void RisingBand();

// The closing animation and the end of the program (status 0).
[[noreturn]] void CloseProgram();
