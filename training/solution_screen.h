// The worked solution of answer mode: once the guess is judged, HELP puts in place of the
// question, the large arrow and the key legends one split of the completed hand for each winning
// number, the group the winning tile completes in brackets and named by the basic wait it was,
// and a line for each picked number that completes nothing. HELP again puts the problem screen
// back as it was. Texts from the language's SolutionTexts.
#pragma once

#include <array>

#include "hands/hand_state.h"
#include "screens/texts.h"

// The heading on row 7 from column 3, beside the tally and the floor notice; a line per number on
// rows 8..16 from column 6, the numbers ascending. A hand has at most nine numbers to show, so
// one column holds them all.
inline constexpr int kSolutionHeadingRow = 7;
inline constexpr int kSolutionHeadingColumn = 3;
inline constexpr int kSolutionFirstRow = 8;
inline constexpr int kSolutionLastRow = 16;
inline constexpr int kSolutionColumn = 6;

// Blanks the panel's place (the text rows and the graphics under them) and draws the solution of
// the hand of these counts (number t at t) with its waits (t at t - 1) and the player's guess
// (t at t - 1).
void DrawSolution(const SolutionTexts& texts, const std::array<int, 10>& counts,
                  const std::array<int, 10>& waitFlags, const std::array<bool, 9>& guess);

// Blanks the panel's place and draws the problem screen's middle and the digit keys' legend
// there again.
void HideSolution(const ScreenTexts& texts, int tileCount, int sortChoice);

// Whether the solution shows, for one training run in answer mode.
class SolutionPanel {
 public:
  SolutionPanel(const ScreenTexts& texts, int tileCount, int sortChoice)
      : texts_(texts), tileCount_(tileCount), sortChoice_(sortChoice) {}

  // HELP on a judged problem: shows the solution of the hand (its counts and waits as the wait
  // finder left them), or hides it when it shows.
  void Toggle(const HandState& hand, const std::array<bool, 9>& guess);
  // The problem is left: the solution goes when it shows.
  void Hide();
  bool Shown() const { return shown_; }

 private:
  const ScreenTexts& texts_;
  int tileCount_;
  int sortChoice_;
  bool shown_ = false;
};
