// The progress chart: the share right and the median thinking time of each tile count, day by
// day, in two panels with axes and a legend, drawn with the console on the installed machine.
// tenpaku-stats writes it as a picture; the statistics screen shows it as its first page.
#pragma once

#include "progress/progress.h"
#include "progress/progress_texts.h"

// The chart shows at most this many days, the last of the summary's.
inline constexpr int kChartDays = 120;

// The colour of a tile count's line and its legend.
int SizeColour(int tileCount);

// Clears the screen and draws the chart of summary.days over it. Row 2 from column 48 stays
// free for a key legend.
void DrawProgressChart(const Summary& summary, const ProgressTexts& texts);

// The title row and the band under it that every page of the statistics shares: `title` on row
// 2 from column 3 and the magenta band from (7, 37) to (630, 47).
void DrawStatisticsTitle(const std::string& title);

// Seconds as the statistics show them: one decimal ("12.3").
std::string SecondsText(double seconds);

// `text` at (row, column) without the line feed, which on row 25 would scroll the text layer;
// what would run past column 80 is left off, and nothing is put outside the screen.
void PutText(int row, int column, const std::string& text);
// The longest start of a Shift-JIS text that fits in `room` columns, no character cut in two.
std::string ClippedText(const std::string& text, int room);
