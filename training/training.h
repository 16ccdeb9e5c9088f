// A training run: one ready hand after another until ESC, with hint, sorted view, replay of the
// previous problem and the timer.
#pragma once

#include <string>

#include "hands/hand_state.h"

// State of one run; nothing of it outlives the run.
struct RunState {
  int AnswerStage = 0;  // 0 problem shown, 1 answer shown
  int HintUsed = 0;     // 1 once HELP was pressed since the problem was made
  int HasPrevious = 0;  // 1 when a finished problem may be replayed with BS
  int SortedShown = 0;  // 1 while HOME shows the sorted order of an unsorted problem
  int WaitCount = 0;
};

// Runs until ESC. The hand arrays are borrowed from the program and keep their contents.
void RunTraining(HandState& hands, int tileCount, int sortChoice, int pairKind, int meldCount,
                 const std::string& titleLine, const std::string& creditLine);
