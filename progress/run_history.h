// The history's part in a training run of answer mode: a row for every judged or skipped
// problem, the player's running accuracy at this tile count on the problem screen, with review
// the hands due for review before the new ones, each marked as such, and the figures of the
// size's sittings before this one. Made only when the run keeps a history; lives for one run.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "hands/generators.h"
#include "hands/hand_state.h"
#include "hands/ready_hand.h"
#include "progress/history.h"
#include "progress/progress.h"
#include "progress/progress_texts.h"

class RunHistory {
 public:
  // Reads the rows of the run's tile count (TileCount and SortChoice of `hands` are the run's)
  // and draws the running accuracy in the words of `texts`. `floor` is the floor of waits in
  // force (1: none); with `review` the hands due on `today` (a local day) come first.
  RunHistory(const ProgressTexts& texts, History& history, const HandState& hands, int floor,
             bool review, DayNumber today);

  // The next problem of the run: the next hand due for review, put into the hand arrays as
  // the generators put a problem (shuffled for an unsorted run) and marked on the screen; false
  // when none is left (or review is off), and then the mark goes.
  bool TakeReviewHand(HandState& hands);
  // BS put the previous problem back: it is no review problem, whatever it was before.
  void NoteReplay();

  // Keeps the problem just judged or skipped: `guess` holds number t at t - 1; the thinking
  // time is from the problem shown to the Space that judged it. A problem that could not be kept
  // is counted under the running accuracy, not in it.
  void Keep(const HandState& hands, const std::array<bool, 9>& guess, bool correct, bool skipped,
            int thinkingHundredths, bool hintShown, bool replay);

  // Draws again what the run shows of the history (the running accuracy, the problems not kept
  // and the review mark), after a page over them went.
  void Redraw();

  std::size_t ReviewCount() const { return review_.size(); }
  // The figures of every row of the size before this run, and its last judged rows.
  const SittingFigures& Before() const { return before_; }
  const std::vector<HistoryRow>& LastJudgedBefore() const { return lastJudged_; }

 private:
  void DrawAccuracy() const;
  // The number of problems not kept, once there is one.
  void DrawUnkept() const;
  void DrawReviewMark(std::size_t k);
  void ClearReviewMark();

  const ProgressTexts& texts_;
  History& history_;
  int floor_;
  Figures figures_;  // of this tile count, every judged problem but replays
  SittingFigures before_;
  std::vector<HistoryRow> lastJudged_;
  std::vector<ProblemHand> review_;  // due for review, the most recently missed first
  std::size_t nextReview_ = 0;
  bool reviewing_ = false;  // the problem on the screen is a review hand
  bool markShown_ = false;
};

// The hands of `tileCount` due for review on `today` (ReviewHands) that a run with the floor of
// waits `floor` brings back: those with at least that many waits. The rows are of the right form
// (History::Rows).
std::vector<ProblemHand> DueProblemHands(const std::vector<HistoryRow>& rows, int tileCount,
                                         DayNumber today, int floor);
