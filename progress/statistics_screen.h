// The statistics screen that the menu of answer mode opens: the progress chart, the table of
// the tile counts and the hands most often missed, one page each, leafed with ← and → and left
// with ESC. It reads the history of the program's run, handed to it.
#pragma once

#include "progress/history.h"
#include "progress/progress.h"
#include "progress/progress_texts.h"

inline constexpr int kStatisticsPages = 3;

// Shows the pages of `history` (nullptr: the run keeps none) in the words of `texts` from the
// first until ESC; leaves the screen for the menu to redraw.
void ShowStatistics(const ProgressTexts& texts, History* history);

// One page (0 chart, 1 table, 2 hands missed) of the run's history as it stands, with the key
// legend, the table's last seven days ending with `today`; for the gallery and the tests.
void DrawStatisticsPage(const ProgressTexts& texts, History* history, int page, DayNumber today);
