// Rows like those answer mode keeps, for the tools that measure a history: every size (or one),
// ready hands shown sorted or shuffled, about three in four right, one in twenty skipped, one in
// fifty a replay, spread over days that all lie in the past.
#pragma once

#include <random>

#include "progress/history.h"
#include "progress/progress.h"

struct SampleShape {
  int rows = 100000;  // the rows the history will hold, over which the days are spread
  int days = 300;
  int onlySize = 0;   // every row of this tile count; 0: of every size
};

// The first day of a sample history: 2025-01-01. Its last is shape.days - 1 after it.
DayNumber SampleFirstDay();

// Row `index` of a history of `shape`; its id is index + 1.
HistoryRow SampleHistoryRow(std::mt19937& random, int index, const SampleShape& shape);
