// The words of the screens, one set per language: the menu, the help pages, the problem screen,
// the answer row and the timer panel. The screens print the set of the program's language
// (TextsIn), handed to them, in the places their comments give; the title line and the tile faces
// are the same in every language. All texts are Shift-JIS.
#pragma once

#include <array>
#include <string>

#include "hands/hand_modes.h"

// The language of the screens (--lang=ja|en).
enum class Language { kJapanese, kEnglish };

// A text and the column it starts in, for texts whose place depends on their width.
struct PlacedText {
  int column;
  std::string text;
};

inline constexpr int kHelpPageCount = 4;
inline constexpr int kHelpBodyLines = 10;

struct HelpPageText {
  std::string heading;                           // row 3 from column 1
  std::array<std::string, kHelpBodyLines> body;  // line k on row 3 + 2k, padded to column 80
};

// What answer mode and the floor of waits add to the problem screen (training/mode_screens.h
// places them); a text is as many columns wide as it has bytes.
struct AnswerTexts {
  std::string digitLegend;              // the legend line of the digit keys, before their key name
  std::string digitKeys;                // the key name, in a key cap
  std::string guessLabel;               // before the guess
  std::array<std::string, 9> numerals;  // the numbers 1..9 in the guess, two columns each
  // Under a number of the judged guess, two columns each: picked and a wait, picked and not a
  // wait, a wait not picked.
  std::string rightMark, wrongMark, missedMark;
  std::string right, wrong;  // the verdict
  std::string hintNote;      // after the verdict when the number of waits was shown
  std::string tallyLabel;    // before the tally, right and judged with tallyBetween between
  std::string tallyBetween;  // between its two counts
  std::string floorAfter;    // after the number of the floor in force
};

// The worked solution of a judged problem in answer mode (training/solution_screen.h places
// it): a heading, then for each winning number one split of the completed hand and the basic
// wait of the group the winning tile completes, and for a picked number that is no wait a line
// of its own.
struct SolutionTexts {
  std::string heading;
  std::array<std::string, 9> digits;  // the numbers 1..9 in the lines
  std::string afterNumber;            // between a line's number and what follows it
  std::string groupGap;               // between two groups of a split
  // Around the group the winning tile completes.
  std::string markOpen, markClose;
  // After the split: the basic waits in the order of BasicWait (hands/wait_explainer.h).
  std::array<std::string, 5> shapes;
  std::string completesNothing;  // after a picked number that is no wait
};

struct ScreenTexts {
  // The menu screen, from column 14 on rows 7 (heading), 10 (the counts) and 13 (the sort row),
  // and from column 7 and 43 on rows 17, 19 and 21 (the key legend).
  std::string menuHeading;  // row 7, column 33
  std::string menuCounts;   // the label, then count i from column 24 + 6i
  std::string menuSortLabel;
  std::string menuStart;  // behind the Retn, HELP and ESC key caps
  std::string menuHelp;
  std::string menuQuit;
  std::string menuChoose;  // behind the up arrow
  // The menu loop: each count reprinted from column 24 + 6i (over the same columns of
  // menuCounts), the sort words from columns 24 and 30 of row 13.
  std::array<std::string, kHandModes.size()> countLabels;
  std::string sortedWord;
  std::string unsortedWord;

  // The help pages: the legend on row 3 from columns 48 and 66, and the pages.
  std::string helpPaging;
  std::string helpLeave;
  std::array<HelpPageText, kHelpPageCount> helpPages;

  // The problem screen. The question on row 11 and the tile count on row 13 stand inside the
  // large arrow: the count is printed as a number from tileCountColumn, then tileWord from
  // tileWordColumn (0: directly behind the number).
  PlacedText question;
  int tileCountColumn;
  std::string tileWord;
  int tileWordColumn;
  // The left key legend from column 3 of rows 10, 12, 14 and 16 (HOME, unsorted runs only), the
  // key names in the caps over columns 3 to 6; the right one from column 60 of rows 10 and 12
  // and on row 14.
  std::string nextLegend;
  std::string menuLegend;
  std::string hintLegend;
  std::string sortLegend;
  std::string timerOnLegend;
  std::string timerOffLegend;
  PlacedText replayLegend;

  // The answer row (row 19 from column 6): the hint is the wait count as a number followed by
  // hintWord (hintWordOne for a single wait); the answer is a blank and answerNumerals[t] for
  // each winning number t, then answerTail, whose blanks cover a hint.
  std::string hintWord;
  std::string hintWordOne;
  std::array<std::string, 10> answerNumerals;
  std::string answerTail;

  // The timer panel's heading (row 4, 51 columns from column 15): each label ends at the column
  // where its figure of the line below ends.
  std::string timerHeading;

  AnswerTexts answer;
  SolutionTexts solution;
};

const ScreenTexts& TextsIn(Language language);
// The texts of a run with numbered tiles when `digits`: the answer and the guess write the winning
// numbers as the faces do, １ … ９ (English, whose answer has digits already, is the same).
const ScreenTexts& TextsIn(Language language, bool digits);
