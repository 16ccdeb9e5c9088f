// Numbered tiles (--digits) through the whole program: the faces, the answer row and the guess.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/screen_layout.h"
#include "tests/program/harness.h"

namespace program_test {
namespace {

const std::vector<std::string> kDigits{"１", "２", "３", "４", "５", "６", "７", "８", "９"};

int DigitAt(const Shot& shot, int row, int column) {
  for (int t = 1; t <= 9; ++t) {
    if (shot.Text(row, column, 2) == kDigits[static_cast<std::size_t>(t - 1)]) return t;
  }
  return 0;
}

// An unsorted 13-tile run in answer mode with its waits guessed: the faces in digits in the
// face's colour, also after HOME sorts them; the answer row and the judged guess in digits.
TEST(NumberedTiles, FacesAnswerAndGuessShowDigitsInEitherStyle) {
  struct Case {
    const char* commandLine;
    char faceColour;
  };
  for (const Case& c : {Case{"", '7'}, Case{"-C", '0'}}) {
    SCOPED_TRACE(c.commandLine);
    ProgramOptions options;
    options.answer = true;
    options.digits = true;
    std::vector<int> waits;
    std::vector<drive::Step> steps =
        Script(StartRun(13, true) + "wait=3 snap=shown HOME wait=0.5 ");
    steps.push_back(Call([&waits](Machine& m) {
      // The sorted hand, read from its digits.
      std::vector<int> hand;
      for (int i = 0; i < 13; ++i) {
        const std::string shown = RowText(m, kNumeralRow, TileTextColumn(i), TileTextColumn(i) + 1);
        for (int t = 1; t <= 9; ++t) {
          if (shown == kDigits[static_cast<std::size_t>(t - 1)]) hand.push_back(t);
        }
      }
      waits = WaitsOf(hand);
      for (const int t : waits) m.PushKey(std::string(1, static_cast<char>('0' + t)));
    }));
    Append(steps, Script("snap=sorted wait=1 SPACE wait=0.5 snap=judged"));
    const Outcome outcome = RunSteps(std::move(steps), c.commandLine, 43200, {}, options);
    ASSERT_FALSE(waits.empty());
    for (const char* name : {"shown", "sorted"}) {
      SCOPED_TRACE(name);
      const Shot& shot = outcome[name];
      for (int i = 0; i < 13; ++i) {
        EXPECT_NE(DigitAt(shot, kNumeralRow, TileTextColumn(i)), 0) << i;
        EXPECT_EQ(shot.Colour(kNumeralRow, TileTextColumn(i)), c.faceColour) << i;
        EXPECT_EQ(shot.Text(kSuitRow, TileTextColumn(i), 2), "萬") << i;
      }
    }
    const Shot& judged = outcome["judged"];
    std::string answer = "→";
    for (const int t : waits) answer += " " + kDigits[static_cast<std::size_t>(t - 1)];
    EXPECT_EQ(judged.Text(kAnswerRow, 4, 2 + 3 * static_cast<int>(waits.size()) + 3),
              answer + " 萬");
    for (const int t : waits) {
      EXPECT_EQ(DigitAt(judged, kGuessRow, GuessColumn(t)), t);
    }
    EXPECT_EQ(ShownText(judged.text, kGuessRow, kGuessLabelColumn, kGuessLabelColumn + 3), "正解");
  }
}

}  // namespace
}  // namespace program_test
