/*
 * Ties a training run to its history: it reads the earlier rows once at the start, then feeds
 * review hands into the run, writes a row per problem and keeps the figures on the screen current.
 * TakeReviewHand sets whether the problem on the screen is a review hand, NoteReplay takes that
 * back, and Keep writes it into the row, so Keep has to come after the one that put the problem
 * up. The drawing methods print over fixed fields, which lets them run again at any time.
 */
#include "progress/run_history.h"

#include <algorithm>
#include <cstdio>

#include "machine/console.h"
#include "machine/sjis.h"
#include "progress/progress_texts.h"
#include "screens/screen_layout.h"

namespace {

// The review mark stands at the top left, across from the tally; the running accuracy under
// the tally, ending where it ends. Each is printed over a blank of its widest.
constexpr int kReviewMarkRow = kTallyRow;
constexpr int kReviewMarkColumn = 3;
// Columns 3 to 26, for the review mark and for the count of problems not kept.
constexpr int kReviewMarkWidth = 24;
// The same row as kUnkeptRow, so the two fields must stay apart in their columns.
constexpr int kAccuracyRow = kTallyRow + 1;
constexpr int kAccuracyWidth = 28;
// The number of problems not kept stands under the review mark, clear of the key caps.
constexpr int kUnkeptRow = kReviewMarkRow + 1;

// Leaves the cursor just behind the blanks: DrawAccuracy prints on from there, while the other
// callers move back first.
void Blank(int row, int column, int width) {
  MoveCursor(row, column);
  PrintText(std::string(static_cast<std::size_t>(width), ' '), false);
}

void Print(const std::string& text, int colour) {
  SetTextColour(colour);
  PrintText(text, false);
}

// One character per tile, so each number must be from 0 to 9.
std::string Digits(const int* tiles, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + tiles[i]);
  return digits;
}

}  // namespace

std::vector<ProblemHand> DueProblemHands(const std::vector<HistoryRow>& rows, int tileCount,
                                         DayNumber today, int floor) {
  // The history's rows are of the right form: each hand is a ready hand of its size, whose
  // waits its row names.
  std::vector<ProblemHand> due;
  // ReviewHands applies the floor and sets the order, which is kept here.
  for (const std::string& digits : ReviewHands(rows, tileCount, today, floor)) {
    ProblemHand& hand = due.emplace_back();
    // Stops at the shorter of the two; places beyond the digits stay value-initialised.
    for (std::size_t i = 0; i < digits.size() && i < hand.size(); ++i) hand[i] = digits[i] - '0';
  }
  return due;
}

// The texts and the history are held by reference and must outlive this object.
RunHistory::RunHistory(const ProgressTexts& texts, History& history, const HandState& hands,
                       int floor, bool review, DayNumber today)
    : texts_(texts), history_(history), floor_(floor) {
  const std::vector<HistoryRow>& rows = history.Rows(hands.TileCount);
  figures_ = FiguresOfSize(rows, hands.TileCount);
  before_ = SittingFiguresOf(rows);
  lastJudged_ = LastJudged(rows);
  // Without review the list stays empty, and the first TakeReviewHand returns false.
  if (review) review_ = DueProblemHands(rows, hands.TileCount, today, floor);
  DrawAccuracy();
  // The count belongs to the history, not to this run, so it can be above zero already.
  if (history.Unkept() > 0) DrawUnkept();
}

bool RunHistory::TakeReviewHand(HandState& hands) {
  reviewing_ = nextReview_ < review_.size();
  if (!reviewing_) {
    ClearReviewMark();
    return false;
  }
  // A span of one hand leaves the generator no other to choose.
  GenerateProblemFrom(hands, std::span<const ProblemHand>(&review_[nextReview_], 1));
  // Stepping on before drawing makes the mark count from 1: the first of five hands shows 1 and 5.
  // Redraw can then pass nextReview_ as it is.
  DrawReviewMark(++nextReview_);
  return true;
}

void RunHistory::Redraw() {
  DrawAccuracy();
  if (history_.Unkept() > 0) DrawUnkept();
  if (markShown_) DrawReviewMark(nextReview_);
}

void RunHistory::NoteReplay() {
  // nextReview_ is not set back, so the next TakeReviewHand goes on with the following hand.
  reviewing_ = false;
  ClearReviewMark();
}

void RunHistory::Keep(const HandState& hands, const std::array<bool, 9>& guess, bool correct,
                      bool skipped, int thinkingHundredths, bool hintShown, bool replay) {
  const int n = hands.TileCount;
  HistoryRow row;
  row.tileCount = n;
  row.sorted = hands.SortChoice == 0;
  row.shownHand =
      Digits(hands.SortChoice == 0 ? hands.HandTiles.data() : hands.ShuffledHand.data(), n);
  row.sortedHand = Digits(hands.HandTiles.data(), n);
  // Flags at places 0 and 3 give the waits "14", in rising order.
  for (int t = 1; t <= 9; ++t) {
    if (hands.WaitFlags[static_cast<std::size_t>(t - 1)] == 1)
      row.waits += static_cast<char>('0' + t);
    if (guess[static_cast<std::size_t>(t - 1)]) row.guess += static_cast<char>('0' + t);
  }
  row.correct = correct;
  row.thinkingHundredths = thinkingHundredths;
  row.hintUsed = hintShown;
  row.replay = replay;
  row.minWaits = floor_;
  row.review = reviewing_ && !replay;
  row.skipped = skipped;
  // Only a problem kept counts: the figures stay those of the history.
  const bool kept = history_.Keep(row);
  // Comes before the return below, since a row that failed to be kept is what raises this count.
  if (history_.Unkept() > 0) DrawUnkept();
  if (!kept || replay || skipped) return;
  // Only these two are raised; the times in figures_ remain those read at the start.
  ++figures_.problems;
  if (correct) ++figures_.right;
  DrawAccuracy();
}

void RunHistory::DrawAccuracy() const {
  if (figures_.problems == 0) return;
  const ProgressTexts& texts = texts_;
  char share[16];
  std::snprintf(share, sizeof share, "%.1f", figures_.PercentRight());
  const std::string count = std::to_string(figures_.problems);
  const int width = TextWidth(texts.accuracyLabel) + TextWidth(share) +
                    TextWidth(texts.percentSign) + TextWidth(texts.accuracyBetween) +
                    TextWidth(count) + TextWidth(texts.accuracyAfter);
  // Blanks and text together fill all 28 columns, so nothing older shows through. "Overall 85.3%
  // of 120" is 20 wide and gets 8 blanks before it. The width must not exceed 28, as a negative
  // count would turn huge in Blank; the longest English line, 100.0 with a ten-digit count, is
  // exactly 28.
  Blank(kAccuracyRow, kLegendEndColumn + 1 - kAccuracyWidth, kAccuracyWidth - width);
  Print(texts.accuracyLabel, kMagenta);
  Print(share, kWhite);
  Print(texts.percentSign, kMagenta);
  Print(texts.accuracyBetween, kMagenta);
  Print(count, kWhite);
  Print(texts.accuracyAfter, kMagenta);
  SetTextColour(kWhite);
}

// Does not test for zero itself; its callers do.
void RunHistory::DrawUnkept() const {
  const ProgressTexts& texts = texts_;
  const std::string count = std::to_string(history_.Unkept());
  Blank(kUnkeptRow, kReviewMarkColumn, kReviewMarkWidth);
  MoveCursor(kUnkeptRow, kReviewMarkColumn);
  Print(texts.unkeptLabel, kRed);
  Print(count, kWhite);
  Print(texts.unkeptAfter, kRed);
  SetTextColour(kWhite);
}

void RunHistory::DrawReviewMark(std::size_t k) {
  const ProgressTexts& texts = texts_;
  Blank(kReviewMarkRow, kReviewMarkColumn, kReviewMarkWidth);
  MoveCursor(kReviewMarkRow, kReviewMarkColumn);
  Print(texts.reviewLabel, kYellow);
  Print(std::to_string(k) + texts.reviewBetween + std::to_string(review_.size()), kWhite);
  SetTextColour(kWhite);
  markShown_ = true;
}

void RunHistory::ClearReviewMark() {
  if (!markShown_) return;
  Blank(kReviewMarkRow, kReviewMarkColumn, kReviewMarkWidth);
  markShown_ = false;
}
