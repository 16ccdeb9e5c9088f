// The statistics screen that the menu of answer mode opens: the progress chart, the table of
// the tile counts and the hands most often missed, one page each, leafed with ← and → and left
// with ESC. It reads the history of the installed machine's run (TheHistory()).
#pragma once

#include "progress/progress.h"

inline constexpr int kStatisticsPages = 3;

// Shows the pages from the first until ESC; leaves the screen for the menu to redraw.
void ShowStatistics();

// One page (0 chart, 1 table, 2 hands missed) of the run's history as it stands, with the key
// legend, the table's last seven days ending with `today`; for the gallery and the tests.
void DrawStatisticsPage(int page, DayNumber today);
