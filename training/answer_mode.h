// Answer mode of a training run: the player enters the waits as a guess with the digit keys,
// and the Space that shows the answer judges it: a mark for each number, the verdict, a jingle
// and the run's tally. A Space with no number entered is a skip: the answer is shown, neither
// right nor wrong, and the tally counts it apart. Made only in answer mode (--answer); lives
// for one run.
#pragma once

#include <array>
#include <string_view>

#include "screens/texts.h"
#include "training/drill_texts.h"

enum class Verdict { kRight, kWrong, kSkipped };

class AnswerMode {
 public:
  // Draws the digit keys' legend, the guess label and the tally at 0, in the words of `texts`.
  AnswerMode(const AnswerTexts& texts, const DrillTexts& drillTexts);

  // A digit key 1..9 while the problem waits for its answer: that number in or out of the
  // guess, with the menu's cursor click. Any other key, or any key once judged, does nothing.
  void PressKey(std::string_view key);
  // The number of waits was shown for the problem on the screen.
  void NoteHint() { hintShown_ = true; }
  // The Space that shows the answer, after it is drawn: judges the guess against the waits
  // (position t - 1 is 1 when t is a wait); a guess of no number is a skip.
  Verdict Judge(const std::array<int, 10>& waitFlags);
  // The guess, number t at t - 1, and whether the number of waits was shown for the problem.
  const std::array<bool, 9>& Guess() const { return guess_; }
  bool HintShown() const { return hintShown_; }
  // The problem is left (finished or replaced by the previous one): the guess, its marks and
  // the verdict go; the tally stays.
  void Clear();

 private:
  const AnswerTexts& texts_;
  const DrillTexts& drillTexts_;
  std::array<bool, 9> guess_{};  // number t at t - 1
  bool judged_ = false;
  bool hintShown_ = false;
  long right_ = 0;
  long judgedCount_ = 0;  // skips left out
  long skipped_ = 0;
};
