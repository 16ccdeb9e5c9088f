// The words of the progress chart, the statistics screen and the review mark, one set per
// language. All texts are Shift-JIS; a text's width in columns is its length in bytes.
#pragma once

#include <string>

#include "screens/texts.h"

struct ProgressTexts {
  // The chart: its title before the range of days and the text between its first and last day,
  // the swatch of a tile count's colour before it in the legend and the size word after it, and
  // the headings of its two panels with their units. A legend without a swatch text has a small
  // box of the colour drawn in a cell of its own.
  std::string chartTitle;
  std::string rangeBetween;
  std::string swatch;
  std::string sizeWord;
  std::string percentHeading;
  std::string timeHeading;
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
  std::string tableSizeWord;  // after the tile count of a row (at most two columns)
  std::string timeNote;
  std::string replaysBefore, replaysAfter;
  // The hands most often missed: the column headings, the text when there are none, and the
  // line of hands due for review ("label  13枚 5手 ...": the size word, between, the count and
  // the hands word).
  std::string handColumn, waitsColumn, missedColumn;
  std::string noMissed;
  bool kanjiNumerals;  // hands and waits written as on the tiles, or in digits
  std::string reviewDue, dueBetween, handsWord, noneDue;
  std::string noHistory;  // the screen of a run that keeps no history
  // The menu's legend line of the statistics key (TAB), behind its key cap.
  std::string menuLegend;
  // The problem screen: the mark of a review problem ("label k／n"), and the running accuracy
  // of the size ("label 85.3％ 120問": label, the share, its sign, between, the problems, after).
  std::string reviewLabel, reviewBetween;
  std::string accuracyLabel, percentSign, accuracyBetween, accuracyAfter;
  // Under the running accuracy, once a problem judged could not be kept in the history: the
  // number of them ("label 3問": label, the count, after).
  std::string unkeptLabel, unkeptAfter;
};

const ProgressTexts& ProgressTextsOf(Language language);

// The words of tenpaku-stats' table, in UTF-8 for a terminal (a Japanese character two columns
// wide). A count goes before each `...Word` of it; `plural` words are for counts but 1.
struct StatsTableTexts {
  std::string history;       // before the file's name
  std::string noHistoryYet;  // the line after it when there is no file
  std::string noProblems, noProblemsInDays;
  // "8 problems judged from A to B (and 1 replay, not counted); the last 7 days are C to D.":
  // the count, problemWord, from, the first day, to, the last, the replays (replaysBefore, the
  // count, replayWord, replaysAfter), lastDays, the first of them, to, the last, end.
  std::string problemWord, problemsWord, judgedFrom, judgedTo;
  std::string replaysBefore, replayWord, replaysWord, replaysAfter;
  std::string lastDays, end;
  std::string allTitle, recentTitle, beforeTitle;
  std::string tilesHead, problemsHead, rightHead, medianHead, meanHead;
  std::string timeNote;
  std::string missedTitle, noMissed, handHead, waitsHead, countsHead;
  // "Due for review (...): 4 tiles: 1 hand, 7 tiles: 2 hands", or the none word.
  std::string dueLabel, dueSizeWord, handWord, handsWord, dueBetween, noneDue;
};

const StatsTableTexts& StatsTableTextsOf(Language language);
