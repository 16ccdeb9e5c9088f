// The summary of a sitting of answer mode, shown when ESC ends a run that judged or skipped a
// problem: its figures beside those of the size's sittings before (when the run keeps a
// history), the better and the worse of them marked, and the next size when this one is
// mastered. Any key goes on.
#pragma once

#include <optional>

#include "progress/progress.h"
#include "training/drill_texts.h"

struct SittingSummary {
  int tileCount = 0;
  SittingFigures now;
  std::optional<SittingFigures> before;  // none without a history, or with nothing in it
  std::optional<int> nextTileCount;      // suggested when the size is mastered
};

// The tile count after `tileCount` in the menu's order; nullopt after the largest.
std::optional<int> NextTileCount(int tileCount);

// Clears the screen and draws the summary.
void DrawSittingSummary(const DrillTexts& texts, const SittingSummary& summary);
// Draws the summary and waits for a key.
void ShowSittingSummary(const DrillTexts& texts, const SittingSummary& summary);
