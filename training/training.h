// A training run: one ready hand after another until ESC, with hint, sorted view, replay of the
// previous problem and the timer.
#pragma once

#include <string>

#include "hands/hand_state.h"
#include "progress/progress_texts.h"
#include "screens/texts.h"

class History;

// State of one run; nothing of it outlives the run.
struct RunState {
  int AnswerStage = 0;  // 0 problem shown, 1 answer shown
  int HintUsed = 0;     // 1 once HELP was pressed since the problem was made
  int HasPrevious = 0;  // 1 when a finished problem may be replayed with BS
  int SortedShown = 0;  // 1 while HOME shows the sorted order of an unsorted problem
  int WaitCount = 0;
};

// What a run takes from the program: the words of its language, what the options switch on and
// the history of answer mode.
struct RunSettings {
  const ScreenTexts& texts;
  const ProgressTexts& progressTexts;
  bool answer = false;         // answer mode (--answer)
  int minWaits = 1;            // the floor of waits (--min-waits; 1: none)
  bool review = false;         // the hands due for review first (--review)
  History* history = nullptr;  // answer mode's history, when the program keeps one
  bool digits = false;         // numbered tiles (--digits); texts are then TextsIn's for them
};

// Runs until ESC. The hand arrays are borrowed from the program and keep their contents.
void RunTraining(const RunSettings& settings, HandState& hands, int tileCount, int sortChoice,
                 int pairKind, int meldCount, const std::string& titleLine,
                 const std::string& creditLine);
