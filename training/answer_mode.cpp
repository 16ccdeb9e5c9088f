/*
 * Keeps the player's guess for the problem on the screen as nine flags, turns digit keys into
 * changes of it, and scores it against the hand's wait flags. The drawing functions it calls are
 * handed a mark for each number, so the flags here stay the one record of the guess. A problem
 * goes through PressKey, then Judge, then Clear: Judge locks the guess and Clear opens it again.
 * The three counters are left alone by Clear and add up over the object's life.
 */
#include "training/answer_mode.h"

#include <algorithm>

#include "machine/music.h"
#include "screens/cursor_clicks.h"
#include "training/mode_screens.h"

namespace {

// A rising major chord for a right guess, a falling line for a wrong one.
constexpr std::string_view kRightJingle = "MBL24CEG>C<";
// One octave down for D# and C, a second for G, then two back up, so the string ends in the octave
// it began in, as the other two do.
constexpr std::string_view kWrongJingle = "MBL24<D#C<G>>";
// Two plain notes for a skip, neither rising nor falling.
constexpr std::string_view kSkipJingle = "MBL32<EE>";

}  // namespace

// Both text sets are kept by reference and must outlive this object.
AnswerMode::AnswerMode(const AnswerTexts& texts, const DrillTexts& drillTexts)
    : texts_(texts), drillTexts_(drillTexts) {
  DrawAnswerFrame(texts_);
  DrawTally(texts_, right_, judgedCount_);
}

void AnswerMode::PressKey(std::string_view key) {
  // The length is tested before key[0] is read, so an empty key is never indexed.
  if (judged_ || key.size() != 1 || key[0] < '1' || key[0] > '9') return;
  const int t = key[0] - '0';
  bool& picked = guess_[static_cast<std::size_t>(t - 1)];
  picked = !picked;
  // Putting a number in clicks higher than taking it out.
  PlayMusic(picked ? kClickUpDown : kClickLeftRight);
  DrawGuessNumber(texts_, t, picked ? GuessMark::kPicked : GuessMark::kNone);
}

// Does not test judged_ itself, so the caller must call it once per problem; a second call would
// count the problem again. Only positions 0 to 8 of waitFlags are read.
Verdict AnswerMode::Judge(const std::array<int, 10>& waitFlags) {
  const bool skip = std::none_of(guess_.begin(), guess_.end(), [](bool picked) { return picked; });
  bool right = !skip;
  for (int t = 1; t <= 9; ++t) {
    const bool wait = waitFlags[static_cast<std::size_t>(t - 1)] == 1;
    const bool picked = guess_[static_cast<std::size_t>(t - 1)];
    // The guess must match the waits exactly. With waits 1, 4 and 7 and a guess of 1 and 4, the 7
    // sets right to false and is marked as missed.
    if (picked != wait) right = false;
    GuessMark mark = GuessMark::kNone;
    if (picked) mark = wait ? GuessMark::kRight : GuessMark::kWrong;
    if (!picked && wait) mark = GuessMark::kMissed;
    DrawGuessNumber(texts_, t, mark);
  }
  judged_ = true;
  // A skip returns before judgedCount_ goes up. By then the loop has marked every wait as missed.
  if (skip) {
    ++skipped_;
    DrawSkipVerdict(texts_, drillTexts_.skipped, hintShown_);
    DrawTally(texts_, right_, judgedCount_, drillTexts_.tallySkipped, skipped_);
    PlayMusic(kSkipJingle);
    return Verdict::kSkipped;
  }
  ++judgedCount_;
  if (right) ++right_;
  DrawVerdict(texts_, right, hintShown_);
  if (skipped_ == 0) {
    DrawTally(texts_, right_, judgedCount_);
  } else {
    DrawTally(texts_, right_, judgedCount_, drillTexts_.tallySkipped, skipped_);
  }
  PlayMusic(right ? kRightJingle : kWrongJingle);
  return right ? Verdict::kRight : Verdict::kWrong;
}

void AnswerMode::Clear() {
  for (int t = 1; t <= 9; ++t) DrawGuessNumber(texts_, t, GuessMark::kNone);
  ClearVerdict(texts_);
  guess_ = {};
  judged_ = false;
  hintShown_ = false;
}
