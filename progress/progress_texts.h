// The words of the progress chart, the statistics screen and the review mark, one set per
// language. All texts are Shift-JIS; a text's width in columns is its length in bytes.
#pragma once

#include <string>

#include "platform/program_options.h"

struct ProgressTexts {
  // The chart: its title before the range of days, the size word after each tile count of the
  // legend, the headings of its two panels and the unit of the time axis.
  std::string chartTitle;
  std::string sizeWord;
  std::string percentHeading;
  std::string timeHeading;
  std::string secondsMark;
  std::string noProblems;  // in place of the chart when there is nothing to draw
  // The statistics screen: the key legend (paging, leaving) and the page titles.
  std::string paging;
  std::string leave;
  std::string tableTitle;
  std::string missedTitle;
  // The table: the headings of its three groups and of its columns, and the note under it
  // (before and after the number of replayed problems left out).
  std::string allHeading, recentHeading, beforeHeading;
  std::string tilesColumn, problemsColumn, rightColumn, medianColumn, meanColumn;
  std::string replaysBefore, replaysAfter;
  // The hands most often missed: the column headings, and the line of hands due for review.
  std::string handColumn, waitsColumn, missedColumn;
  std::string reviewDue;
  std::string noHistory;  // the screen of a run that keeps no history
  // The problem screen: the mark of a review problem (before "k／n") and the running accuracy
  // of the size (before the share right and between it and the count of problems).
  std::string reviewMark;
  std::string accuracyLabel;
  std::string accuracyProblems;
};

const ProgressTexts& ProgressTextsOf(Language language);
// Those of the installed machine's language.
const ProgressTexts& TheProgressTexts();
