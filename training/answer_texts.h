// The texts that answer mode and the wait floor add to the problem screen, one set per
// language. Each is Shift-JIS; its width in columns is its length in bytes.
#pragma once

#include <array>
#include <string>

#include "platform/program_options.h"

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
  std::string tallyLabel;    // before the tally "right／judged"
  std::string tallyBetween;  // between its two counts
  std::string floorAfter;    // after the number of the floor in force
};

// A language without texts of its own shows the Japanese ones.
const AnswerTexts& AnswerTextsOf(Language language);
// Those of the installed machine's language.
const AnswerTexts& TheAnswerTexts();
