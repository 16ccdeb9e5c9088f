// The words of what answer mode adds to a run beyond the judging: the verdict of a skip and
// its count in the tally, the summary of the sitting, and the menu's count of hands due for
// review. One set per language.
#pragma once

#include <string>

#include "screens/texts.h"

struct DrillTexts {
  std::string skipped;       // the verdict of a skip, in the place of the others
  std::string tallySkipped;  // after the tally, before the count of skips

  // The summary page: its heading before the size ("今回の成績  13枚"), the size's word, the
  // headings of the two columns, the label of each figure, its units, the marks of a figure
  // better or worse than before, the suggestion of the next size and the key legend.
  std::string summaryHeading;
  std::string tilesWord;
  std::string thisSitting, before;
  std::string problems, right, skippedLabel, accuracy, meanTime, bestTime, streak;
  std::string percentSign, secondsWord;
  std::string better, worse;
  std::string masteredBefore, masteredAfter;  // "...: try " + size + tilesWord + " next"
  std::string anyKey;

  // The menu: the hands of the chosen size due for review ("復習 3", "Review: 3 due").
  std::string dueBefore, dueAfter;
};

const DrillTexts& DrillTextsIn(Language language);
