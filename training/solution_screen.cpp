#include "training/solution_screen.h"

#include <optional>
#include <string>
#include <vector>

#include "hands/wait_explainer.h"
#include "machine/console.h"
#include "machine/sjis.h"
#include "training/mode_screens.h"
#include "training/problem_screen.h"

namespace {

// The graphics of the middle (the large arrow and the key caps) stand within these pixel rows.
constexpr int kPanelTop = 16 * (kSolutionFirstRow - 1);
constexpr int kPanelBottom = 263;
// The text rows are blanked up to this column; nothing of the screen stands in column 80.
constexpr int kPanelLastColumn = 79;

void PrintIn(int colour, const std::string& text) {
  SetTextColour(colour);
  PrintText(text, false);
}

void BlankPanel(const SolutionTexts& texts) {
  FillBox(0, kPanelTop, 639, kPanelBottom, kBlack);
  PrintAt(kSolutionHeadingRow, kSolutionHeadingColumn, std::string(TextWidth(texts.heading), ' '));
  for (int row = kSolutionFirstRow; row <= kSolutionLastRow; ++row) {
    PrintAt(row, 1, std::string(kPanelLastColumn, ' '));
  }
}

// The split after the number, the completed group and its basic wait in cyan.
void DrawWaitLine(const SolutionTexts& texts, const WaitExplanation& explanation) {
  const std::vector<std::vector<int>> groups = GroupTiles(explanation.split);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::string group;
    for (const int t : groups[g]) group += texts.digits[static_cast<std::size_t>(t - 1)];
    if (g > 0) PrintIn(kWhite, texts.groupGap);
    if (static_cast<int>(g) == explanation.completedGroup) {
      PrintIn(kCyan, texts.markOpen + group + texts.markClose);
    } else {
      PrintIn(kWhite, group);
    }
  }
  PrintIn(kCyan, " " + texts.shapes[static_cast<std::size_t>(explanation.shape)]);
}

}  // namespace

void DrawSolution(const SolutionTexts& texts, const std::array<int, 10>& counts,
                  const std::array<int, 10>& waitFlags, const std::array<bool, 9>& guess) {
  BlankPanel(texts);
  SetTextColour(kMagenta);
  PrintAt(kSolutionHeadingRow, kSolutionHeadingColumn, texts.heading);
  int row = kSolutionFirstRow;
  for (int t = 1; t <= 9; ++t) {
    const bool wait = waitFlags[static_cast<std::size_t>(t - 1)] == 1;
    const bool picked = guess[static_cast<std::size_t>(t - 1)];
    if (!wait && !picked) continue;
    const std::optional<WaitExplanation> explanation = wait ? ExplainWait(counts, t) : std::nullopt;
    MoveCursor(row++, kSolutionColumn);
    // As the judged guess marks them: green picked and a wait, yellow missed, red no wait.
    const int numberColour = !explanation ? kRed : picked ? kGreen : kYellow;
    PrintIn(numberColour, texts.digits[static_cast<std::size_t>(t - 1)] + texts.afterNumber);
    if (explanation) {
      DrawWaitLine(texts, *explanation);
    } else {
      PrintIn(kRed, texts.completesNothing);
    }
  }
  SetTextColour(kWhite);
}

void HideSolution(const ScreenTexts& texts, int tileCount, int sortChoice) {
  BlankPanel(texts.solution);
  DrawProblemMiddle(texts, tileCount, sortChoice);
  DrawDigitLegend(texts.answer);
  SetTextColour(kWhite);
}

void SolutionPanel::Toggle(const HandState& hand, const std::array<bool, 9>& guess) {
  if (shown_) {
    Hide();
    return;
  }
  DrawSolution(texts_.solution, hand.TileCounts, hand.WaitFlags, guess);
  shown_ = true;
}

void SolutionPanel::Hide() {
  if (!shown_) return;
  HideSolution(texts_, tileCount_, sortChoice_);
  shown_ = false;
}
