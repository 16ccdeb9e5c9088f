// What answer mode and the wait floor add to the problem screen: the digit keys' legend, the
// guess with its marks, the verdict and the tally, and the floor in force. Texts from the
// language's AnswerTexts, places from screens/screen_layout.h. Each leaves the text colour at 7.
#pragma once

#include "screens/texts.h"

// How a number of the guess shows.
enum class GuessMark {
  kNone,    // blank
  kPicked,  // picked, not yet judged
  kRight,   // judged: picked and a wait
  kWrong,   // judged: picked and not a wait
  kMissed,  // judged: a wait not picked
};

// The legend of the digit keys with its key cap, drawn once for the run, and the guess label.
void DrawAnswerFrame(const AnswerTexts& texts);
// The legend of the digit keys with its key cap alone.
void DrawDigitLegend(const AnswerTexts& texts);
// Number t of the guess and the place of its mark under it.
void DrawGuessNumber(const AnswerTexts& texts, int t, GuessMark mark);
// The verdict in place of the guess label, and the hint note when the number of waits was
// shown; ClearVerdict puts the label back and removes the note.
void DrawVerdict(const AnswerTexts& texts, bool right, bool hintShown);
void ClearVerdict(const AnswerTexts& texts);
// The tally: `right` of `judged`, right-aligned at the legends' end.
void DrawTally(const AnswerTexts& texts, long right, long judged);

// The floor in force, "K面待ち以上", above the large arrow.
void DrawFloorNotice(const AnswerTexts& texts, int floor);
