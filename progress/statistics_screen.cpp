#include "progress/statistics_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "machine/console.h"
#include "machine/sjis.h"
#include "progress/history.h"
#include "progress/progress.h"
#include "progress/progress_chart.h"
#include "progress/progress_texts.h"
#include "screens/key_cap.h"
#include "screens/tiles.h"
#include "screens/wait_key.h"

namespace {

// What the pages show, read from the history once.
struct Standing {
  bool kept = false;
  Summary summary;
};

Standing ReadStanding(History* history, DayNumber today) {
  Standing standing;
  if (history == nullptr) return standing;
  standing.kept = true;
  SummaryRange range;
  range.today = today;
  standing.summary = Summarise(history->Rows(), range);
  return standing;
}

std::string RightAligned(const std::string& text, int width) {
  return TextWidth(text) >= width
             ? text
             : std::string(static_cast<std::size_t>(width - TextWidth(text)), ' ') + text;
}

// A tile count as the table and the hands missed show it from column 3, two columns and the
// size word centred under the heading above it.
std::string TileCountText(int tileCount, const ProgressTexts& texts) {
  const std::string count = RightAligned(std::to_string(tileCount), 2) + texts.tableSizeWord;
  const int indent = std::max(0, (TextWidth(texts.tilesColumn) - TextWidth(count)) / 2);
  return std::string(static_cast<std::size_t>(indent), ' ') + count;
}

// The legend of the keys on row 2 from column 48, as the help pages have it on row 3.
void DrawPagingLegend(const ProgressTexts& texts, int page, int pages) {
  SetTextColour(kMagenta);
  PutText(2, 48, texts.paging);
  PutText(2, 66, texts.leave);
  DrawKeyCap(372, 14, 394, 34);
  DrawKeyCap(404, 14, 426, 34);
  DrawKeyCap(514, 14, 551, 34);
  SetTextColour(kWhite);
  PutText(1, 76, std::to_string(page + 1) + "/" + std::to_string(pages));
}

// The table's columns: the tile count from column 3, then the groups of all problems (problems,
// share right, median, mean), of the last seven days and of the days before (problems, share,
// median); each field six columns wide, one blank apart.
constexpr int kFieldWidth = 6;
constexpr int kAllColumn = 9;
constexpr int kRecentColumn = 38;
constexpr int kBeforeColumn = 60;

std::string ShareText(const Figures& figures) {
  if (figures.problems == 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", figures.PercentRight());
  return text;
}

void PrintFigures(int row, int column, const Figures& figures, bool mean) {
  std::string line =
      RightAligned(std::to_string(figures.problems), kFieldWidth) + " " +
      RightAligned(ShareText(figures), kFieldWidth) + " " +
      RightAligned(figures.problems == 0 ? "-" : SecondsText(figures.medianSeconds), kFieldWidth);
  if (mean) {
    line += " " + RightAligned(figures.problems == 0 ? "-" : SecondsText(figures.meanSeconds),
                               kFieldWidth);
  }
  PutText(row, column, line);
}

void PrintGroupHeading(int column, int fields, const std::string& heading,
                       const ProgressTexts& texts) {
  const int width = fields * (kFieldWidth + 1) - 1;
  SetTextColour(kMagenta);
  PutText(5, column + (width - TextWidth(heading)) / 2, heading);
  DrawLine(8 * (column - 1), 79, 8 * (column - 1 + width) - 1, 79, kMagenta);
  const std::string heads[] = {texts.problemsColumn, texts.rightColumn, texts.medianColumn,
                               texts.meanColumn};
  for (int f = 0; f < fields; ++f) {
    PutText(6, column + f * (kFieldWidth + 1), RightAligned(heads[f], kFieldWidth));
  }
}

void DrawTablePage(const Standing& standing, const ProgressTexts& texts) {
  ClearScreen();
  DrawStatisticsTitle(texts.tableTitle);
  const Summary& summary = standing.summary;
  if (summary.sizes.empty()) {
    PutText(12, 41 - TextWidth(texts.noProblems) / 2, texts.noProblems);
    return;
  }
  SetTextColour(kMagenta);
  PutText(6, 3, texts.tilesColumn);
  PrintGroupHeading(kAllColumn, 4, texts.allHeading, texts);
  PrintGroupHeading(kRecentColumn, 3, texts.recentHeading, texts);
  PrintGroupHeading(kBeforeColumn, 3, texts.beforeHeading, texts);
  int row = 8;
  for (const SizeSummary& size : summary.sizes) {
    SetTextColour(SizeColour(size.tileCount));
    PutText(row, 3, TileCountText(size.tileCount, texts));
    SetTextColour(kWhite);
    PrintFigures(row, kAllColumn, size.all, true);
    PrintFigures(row, kRecentColumn, size.recent, false);
    PrintFigures(row, kBeforeColumn, size.before, false);
    row += 2;
  }
  SetTextColour(kMagenta);
  PutText(23, 3, texts.timeNote);
  if (summary.replays > 0) {
    PutText(24, 3, texts.replaysBefore + std::to_string(summary.replays) + texts.replaysAfter);
  }
}

// Tile numbers written as digits, as the tiles show them or as digits, a blank between two
// different numbers: "一一一 二 三 四" (at most 34 columns for 13 tiles, 26 for nine waits).
std::string NumeralsText(const std::string& digits, const ProgressTexts& texts) {
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && digits[i] != digits[i - 1]) text += ' ';
    text += texts.kanjiNumerals ? NumeralText(digits[i] - '0') : std::string(1, digits[i]);
  }
  return text;
}

// The columns of the hands missed: the tile count, the hand, its waits, missed / seen (right-
// aligned to column 79).
constexpr int kHandColumn = 9;
constexpr int kWaitsColumn = 45;
constexpr int kCountsEnd = 79;

// The hands due for review on row 23, by tile count after the label; a count that would run
// past column 80 goes on row 24 under the first.
void DrawDue(const Standing& standing, const ProgressTexts& texts) {
  SetTextColour(kMagenta);
  PutText(23, 3, texts.reviewDue);
  SetTextColour(kWhite);
  const std::vector<SizeSummary>& sizes = standing.summary.sizes;
  if (std::none_of(sizes.begin(), sizes.end(),
                   [](const SizeSummary& size) { return size.dueForReview > 0; })) {
    PrintText("  " + texts.noneDue, false);
    return;
  }
  const int first = 3 + TextWidth(texts.reviewDue);
  int row = 23;
  int column = first;
  for (const SizeSummary& size : sizes) {
    if (size.dueForReview == 0) continue;
    const std::string entry = "  " + std::to_string(size.tileCount) + texts.sizeWord +
                              texts.dueBetween + std::to_string(size.dueForReview) +
                              texts.handsWord;
    if (column + TextWidth(entry) - 1 > kTextColumns && column > first) {
      ++row;
      column = first;
    }
    PutText(row, column, entry);
    column += TextWidth(entry);
  }
}

void DrawMissedPage(const Standing& standing, const ProgressTexts& texts) {
  ClearScreen();
  DrawStatisticsTitle(texts.missedTitle);
  const std::vector<MissedShape>& missed = standing.summary.missed;
  if (missed.empty()) {
    SetTextColour(kWhite);
    PutText(12, 41 - TextWidth(texts.noMissed) / 2, texts.noMissed);
  } else {
    SetTextColour(kMagenta);
    PutText(5, 3, texts.tilesColumn);
    PutText(5, kHandColumn, texts.handColumn);
    PutText(5, kWaitsColumn, texts.waitsColumn);
    PutText(5, kCountsEnd + 1 - TextWidth(texts.missedColumn), texts.missedColumn);
    for (std::size_t i = 0; i < missed.size() && i < kMissedShown; ++i) {
      const MissedShape& shape = missed[i];
      const int row = 7 + static_cast<int>(i);
      SetTextColour(SizeColour(shape.tileCount));
      PutText(row, 3, TileCountText(shape.tileCount, texts));
      SetTextColour(kWhite);
      PutText(row, kHandColumn, NumeralsText(shape.sortedHand, texts));
      PutText(row, kWaitsColumn, NumeralsText(shape.waits, texts));
      const std::string counts = std::to_string(shape.missed) + "/" + std::to_string(shape.seen);
      PutText(row, kCountsEnd + 1 - TextWidth(counts), counts);
    }
  }
  DrawDue(standing, texts);
}

// A run that keeps no history has one page, which says so.
int PageCount(const Standing& standing) {
  return standing.kept ? kStatisticsPages : 1;
}

void DrawPage(const ProgressTexts& texts, int page, const Standing& standing) {
  if (!standing.kept) {
    ClearScreen();
    DrawStatisticsTitle(texts.chartTitle);
    PutText(12, 41 - TextWidth(texts.noHistory) / 2, texts.noHistory);
  } else if (page == 0) {
    DrawProgressChart(standing.summary, texts);
  } else if (page == 1) {
    DrawTablePage(standing, texts);
  } else {
    DrawMissedPage(standing, texts);
  }
  DrawPagingLegend(texts, page, PageCount(standing));
  SetTextColour(kWhite);
}

}  // namespace

void ShowStatistics(const ProgressTexts& texts, History* history) {
  const Standing standing = ReadStanding(history, LocalToday());
  const int pages = PageCount(standing);
  int page = 0;
  DrawPage(texts, page, standing);
  for (;;) {
    const std::string key = WaitForKey();
    if (key == kKeyEsc) return;
    int next = page;
    if (key == kKeyRight && page < pages - 1) ++next;
    if (key == kKeyLeft && page > 0) --next;
    if (next == page) continue;
    page = next;
    DrawPage(texts, page, standing);
  }
}

void DrawStatisticsPage(const ProgressTexts& texts, History* history, int page, DayNumber today) {
  DrawPage(texts, page, ReadStanding(history, today));
}
