/*
 * Lays out the end-of-sitting page as a table, one line per figure, with this sitting on the left
 * and the earlier ones beside it. DrawSittingSummary first turns the figures into Line records
 * holding both the printed text and the raw values, then prints them in one loop, where DrawMark
 * compares the raw values. Without earlier sittings, the second column and the marks are left out.
 * ShowSittingSummary adds the wait for a key.
 */
#include "training/sitting_summary.h"

#include <cstdio>
#include <string>

#include "hands/hand_modes.h"
#include "machine/console.h"
#include "machine/sjis.h"
#include "screens/wait_key.h"

namespace {

constexpr int kHeadingRow = 3;
constexpr int kLabelColumn = 12;
// An end column is the column of the last character, so figures of different lengths line up on
// the right.
constexpr int kNowEndColumn = 44;     // the figures of this sitting end here
constexpr int kBeforeEndColumn = 60;  // and those of the sittings before here
constexpr int kMarkColumn = 64;
constexpr int kColumnHeadingRow = 5;
constexpr int kFirstFigureRow = 7;  // a figure on every other row
// The seven figures stand on rows 7, 9 and 11, then 14, 16, 18 and 20 after the extra blank row.
// One more figure would land on this row.
constexpr int kMasteredRow = 22;
constexpr int kAnyKeyRow = 24;

// Which way a figure is better.
enum class Better { kNeither, kHigher, kLower };

// The label is a reference into the texts, so a Line must not outlive them. The values are kept
// beside their texts because the comparison needs them unrounded.
struct Line {
  const std::string& label;
  std::string now;
  std::string before;
  Better better;
  double nowValue;
  double beforeValue;
};

std::string Percent(const DrillTexts& texts, const SittingFigures& f) {
  // With no problem judged there is no rate to show, so a dash takes its place; Seconds does the
  // same for times.
  if (f.judged == 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", f.PercentRight());
  return text + texts.percentSign;
}

std::string Seconds(const DrillTexts& texts, const SittingFigures& f, double seconds) {
  if (f.judged == 0) return "-";
  char text[24];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text + texts.secondsWord;
}

void PrintEndingAt(int row, int endColumn, const std::string& text, int colour) {
  SetTextColour(colour);
  // "85.7%" is 5 columns wide, so with an end column of 44 it starts at 40 and fills 40 to 44.
  PrintAt(row, endColumn + 1 - TextWidth(text), text);
}

// The mark of a figure of this sitting against that of the sittings before.
void DrawMark(const DrillTexts& texts, int row, const Line& line) {
  // Raw values are compared, so times of 8.501 and 8.504 both print as 8.50 and still get a mark.
  if (line.better == Better::kNeither || line.nowValue == line.beforeValue) return;
  // True when the figure moved in its good direction. A mean time of 8.5 against 9.2 is not
  // higher, and higher is not better, so the two sides agree and the mark is green. An accuracy of
  // 70 against 80 is not higher although higher is better, so it is red.
  const bool better = (line.nowValue > line.beforeValue) == (line.better == Better::kHigher);
  SetTextColour(better ? kGreen : kRed);
  PrintAt(row, kMarkColumn, better ? texts.better : texts.worse);
}

}  // namespace

// The loop stops one entry early so that i + 1 stays inside the table. The last size therefore
// gives nullopt, as does a size not in the table.
std::optional<int> NextTileCount(int tileCount) {
  for (std::size_t i = 0; i + 1 < kHandModes.size(); ++i) {
    if (kHandModes[i].TileCount == tileCount) return kHandModes[i + 1].TileCount;
  }
  return std::nullopt;
}

void DrawSittingSummary(const DrillTexts& texts, const SittingSummary& summary) {
  ClearScreen();
  SetTextColour(kYellow);
  PrintAt(kHeadingRow, kLabelColumn - 2,
          texts.summaryHeading + "  " + std::to_string(summary.tileCount) + texts.tilesWord);
  PrintEndingAt(kColumnHeadingRow, kNowEndColumn, texts.thisSitting, kCyan);
  if (summary.before) PrintEndingAt(kColumnHeadingRow, kBeforeEndColumn, texts.before, kCyan);

  const SittingFigures& now = summary.now;
  // Empty figures stand in for a missing history so that the lines can be built either way; their
  // texts are then never printed.
  const SittingFigures before = summary.before.value_or(SittingFigures{});
  // Times are compared only where both sides judged a problem.
  const bool times = now.judged > 0 && before.judged > 0;
  // kNeither keeps the first three counts unmarked. The streak is compared even where the times
  // are not.
  const Line lines[] = {
      {texts.problems, std::to_string(now.judged + now.skipped),
       std::to_string(before.judged + before.skipped), Better::kNeither, 0, 0},
      {texts.right, std::to_string(now.right), std::to_string(before.right), Better::kNeither, 0,
       0},
      {texts.skippedLabel, std::to_string(now.skipped), std::to_string(before.skipped),
       Better::kNeither, 0, 0},
      {texts.accuracy, Percent(texts, now), Percent(texts, before),
       times ? Better::kHigher : Better::kNeither, now.PercentRight(), before.PercentRight()},
      {texts.meanTime, Seconds(texts, now, now.meanSeconds),
       Seconds(texts, before, before.meanSeconds), times ? Better::kLower : Better::kNeither,
       now.meanSeconds, before.meanSeconds},
      {texts.bestTime, Seconds(texts, now, now.bestSeconds),
       Seconds(texts, before, before.bestSeconds), times ? Better::kLower : Better::kNeither,
       now.bestSeconds, before.bestSeconds},
      {texts.streak, std::to_string(now.longestStreak), std::to_string(before.longestStreak),
       Better::kHigher, static_cast<double>(now.longestStreak),
       static_cast<double>(before.longestStreak)},
  };
  int row = kFirstFigureRow;
  // The gap is tied to index 3, the accuracy line. A figure added or removed before it means
  // changing that index too.
  for (const Line& line : lines) {
    // A blank row between the counts and the figures made of them.
    if (&line == &lines[3]) row += 1;
    SetTextColour(kMagenta);
    PrintAt(row, kLabelColumn, line.label);
    PrintEndingAt(row, kNowEndColumn, line.now, kWhite);
    if (summary.before) {
      PrintEndingAt(row, kBeforeEndColumn, line.before, kWhite);
      DrawMark(texts, row, line);
    }
    row += 2;
  }
  if (summary.nextTileCount) {
    SetTextColour(kGreen);
    PrintAt(kMasteredRow, kLabelColumn - 2,
            texts.masteredBefore + std::to_string(*summary.nextTileCount) + texts.tilesWord +
                texts.masteredAfter);
  }
  SetTextColour(kMagenta);
  PrintAt(kAnyKeyRow, kLabelColumn - 2, texts.anyKey);
  SetTextColour(kWhite);
}

void ShowSittingSummary(const DrillTexts& texts, const SittingSummary& summary) {
  DrawSittingSummary(texts, summary);
  WaitForKey();
}
