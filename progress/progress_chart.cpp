#include "progress/progress_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "machine/console.h"
#include "machine/machine.h"
#include "machine/sjis.h"

namespace {

// The plot area of both panels, in pixels: days run from kLeft to kRight; the percent panel
// spans rows 6 to 14 of text (their middles), the time panel rows 16 to 24, so that the labels of
// the top, the middle and the foot of each stand on a text row.
constexpr int kAxisX = 52;
constexpr int kLeft = 60;
constexpr int kRight = 620;
constexpr int kPanelHeight = 128;
constexpr int RowMiddle(int row) {
  return 16 * (row - 1) + 8;
}
constexpr int kPercentTop = RowMiddle(6);
constexpr int kTimeTop = RowMiddle(16);
constexpr int kLabelRows = 4;  // from the top row of a panel to its middle row, and on to its foot

// The top of the time axis: the smallest of these that holds every median, in seconds.
constexpr std::array<int, 14> kTimeTops{5,  10,  15,  20,  30,  40,   60,
                                        90, 120, 180, 300, 600, 1800, 3600};

int TimeTop(double longest) {
  for (const int top : kTimeTops) {
    if (longest <= top) return top;
  }
  return static_cast<int>(std::ceil(longest / 3600.0)) * 3600;
}

// A dotted line across the plot: every fourth pixel.
void DottedLine(int y, int colour) {
  for (int x = kAxisX + 4; x <= kRight + 4; x += 4) SetPixel(x, y, colour);
}

// The frame of a panel: its axes, the dotted lines of its top and middle, and the three labels
// right-aligned before the axis.
void DrawPanel(int top, const std::string& heading, const std::array<std::string, 3>& labels) {
  const int foot = top + kPanelHeight;
  DottedLine(top, kBlue);
  DottedLine(top + kPanelHeight / 2, kBlue);
  DrawLine(kAxisX, top - 4, kAxisX, foot, kWhite);
  DrawLine(kAxisX, foot, kRight + 4, foot, kWhite);
  SetTextColour(kMagenta);
  PutText((top - 8) / 16, 2, heading);
  SetTextColour(kWhite);
  const int topRow = (top - 8) / 16 + 1;
  for (int i = 0; i < 3; ++i) {
    const std::string& label = labels[static_cast<std::size_t>(i)];
    PutText(topRow + kLabelRows * i, 7 - static_cast<int>(label.size()), label);
  }
}

std::string Number(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The legend on row 4 from column 9: each tile count in its colour after its swatch, three
// blanks apart, or two where three would run past column 80.
void DrawLegend(const std::vector<int>& tileCounts, const ProgressTexts& texts) {
  const int swatchWidth = texts.swatch.empty() ? 1 : static_cast<int>(texts.swatch.size());
  std::vector<std::string> labels;
  int width = 0;
  for (const int tileCount : tileCounts) {
    labels.push_back(std::to_string(tileCount) + texts.sizeWord);
    width += (width > 0 ? 3 : 0) + swatchWidth + static_cast<int>(labels.back().size());
  }
  constexpr int kRow = 4;
  constexpr int kFirstColumn = 9;
  const int gap = kFirstColumn + width - 1 > kTextColumns ? 2 : 3;
  int column = kFirstColumn;
  for (std::size_t i = 0; i < tileCounts.size(); ++i) {
    const int colour = SizeColour(tileCounts[i]);
    SetTextColour(colour);
    if (texts.swatch.empty()) {
      // A box on the line of the digits, one pixel clear of the cells beside it.
      const int x = 8 * (column - 1);
      const int y = 16 * (kRow - 1);
      FillBox(x + 1, y + 8, x + 6, y + 13, colour);
      PutText(kRow, column + 1, labels[i]);
    } else {
      PutText(kRow, column, texts.swatch + labels[i]);
    }
    column += swatchWidth + static_cast<int>(labels[i].size()) + gap;
  }
}

}  // namespace

int SizeColour(int tileCount) {
  switch (tileCount) {
    // Dark blue, which the dotted lines of the panels have too, goes to the size least played.
    case 4:
      return kWhite;
    case 5:
      return kGreen;
    case 7:
      return kCyan;
    case 8:
      return kRed;
    case 10:
      return kMagenta;
    case 11:
      return kBlue;
    default:
      return kYellow;
  }
}

std::string ClippedText(const std::string& text, int room) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (static_cast<int>(end + width) > room) break;
    end += width;
  }
  return text.substr(0, std::min(end, text.size()));
}

void PutText(int row, int column, const std::string& text) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return;
  MoveCursor(row, column);
  PrintText(ClippedText(text, kTextColumns + 1 - column), false);
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

void DrawStatisticsTitle(const std::string& title) {
  SetTextColour(kWhite);
  PutText(2, 3, title);
  FillBox(7, 37, 630, 47, kMagenta);
}

void DrawProgressChart(const Summary& summary, const ProgressTexts& texts) {
  ClearScreen();
  if (!summary.firstDay) {
    DrawStatisticsTitle(texts.chartTitle);
    SetTextColour(kWhite);
    PutText(12, 41 - static_cast<int>(texts.noProblems.size()) / 2, texts.noProblems);
    return;
  }
  const DayNumber last = *summary.lastDay;
  const DayNumber first = std::max(*summary.firstDay, last - (kChartDays - 1));
  DrawStatisticsTitle(texts.chartTitle + "  " + DayText(first) + texts.rangeBetween +
                      DayText(last));

  // The points of each tile count, in the order of the days.
  std::map<int, std::vector<const DayFigures*>> series;
  double longest = 0;
  for (const DayFigures& day : summary.days) {
    if (day.day < first) continue;
    series[day.tileCount].push_back(&day);
    longest = std::max(longest, day.figures.medianSeconds);
  }
  const int timeTop = TimeTop(longest);

  DrawPanel(kPercentTop, texts.percentHeading, {"100", "50", "0"});
  DrawPanel(kTimeTop, texts.timeHeading, {Number(timeTop), Number(timeTop / 2.0), "0"});

  const auto dayX = [first, last](DayNumber day) {
    if (first == last) return (kLeft + kRight) / 2;
    return kLeft + static_cast<int>(std::lround(static_cast<double>(day - first) *
                                                (kRight - kLeft) / (last - first)));
  };
  const auto percentY = [](double percent) {
    return kPercentTop + kPanelHeight - static_cast<int>(std::lround(percent * kPanelHeight / 100));
  };
  const auto timeY = [timeTop](double seconds) {
    return kTimeTop + kPanelHeight -
           static_cast<int>(std::lround(std::min(seconds, static_cast<double>(timeTop)) *
                                        kPanelHeight / timeTop));
  };

  // Ticks under both axes on every day while they stand apart, and the dates of the first day,
  // the last and a few between on row 25.
  const int span = last - first;
  if (span <= (kRight - kLeft) / 4) {
    for (DayNumber day = first; day <= last; ++day) {
      DrawLine(dayX(day), kPercentTop + kPanelHeight + 1, dayX(day), kPercentTop + kPanelHeight + 2,
               kWhite);
      DrawLine(dayX(day), kTimeTop + kPanelHeight + 1, dayX(day), kTimeTop + kPanelHeight + 2,
               kWhite);
    }
  }
  const int labels = span == 0 ? 1 : std::min(span + 1, 6);
  SetTextColour(kWhite);
  for (int i = 0; i < labels; ++i) {
    const DayNumber day =
        labels == 1
            ? first
            : first + static_cast<int>(std::lround(static_cast<double>(span) * i / (labels - 1)));
    const std::string date = DayText(day).substr(5);  // MM-DD
    const int column = std::clamp(dayX(day) / 8 + 1 - 2, 1, 76);
    PutText(kTextRows, column, date);
  }

  std::vector<int> tileCounts;
  for (const auto& [tileCount, points] : series) tileCounts.push_back(tileCount);
  DrawLegend(tileCounts, texts);

  // The lines and their points.
  for (const auto& [tileCount, points] : series) {
    const int colour = SizeColour(tileCount);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const DayFigures& p = *points[i];
      const int x = dayX(p.day);
      const int yp = percentY(p.figures.PercentRight());
      const int yt = timeY(p.figures.medianSeconds);
      if (i > 0) {
        const DayFigures& q = *points[i - 1];
        DrawLine(dayX(q.day), percentY(q.figures.PercentRight()), x, yp, colour);
        DrawLine(dayX(q.day), timeY(q.figures.medianSeconds), x, yt, colour);
      }
      FillBox(x - 2, yp - 2, x + 2, yp + 2, colour);
      FillBox(x - 2, yt - 2, x + 2, yt + 2, colour);
    }
  }
  SetTextColour(kWhite);
}
