// The history the gallery draws the statistics pages from: three weeks of December 2026 at four
// tile counts, getting better day by day, with misses, replays and hands due for review. Its
// rows are made in code, the same on every run and in every time zone.
#pragma once

#include <memory>
#include <string>

#include "progress/history.h"
#include "progress/progress.h"

// The last day of the fixture, which the pages take for today.
DayNumber FixtureToday();

// A new history at `path` holding the fixture's rows; nullptr with the reason in `error` when it
// cannot be kept.
std::unique_ptr<History> MakeFixtureHistory(const std::string& path, std::string& error);
