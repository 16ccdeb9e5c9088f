// Thousands of problems of every mode with the timer on: every answer row is checked against the
// waits of the numerals on the tiles, and no problem repeats the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "control/menu.h"
#include "control/program.h"
#include "screens/screen_layout.h"
#include "tests/program/harness.h"
#include "tests/support/text_reader.h"

namespace program_test {
namespace {

constexpr int kProblemsPerMode = 400;

class Soak {
 public:
  drive::StepSource Steps() {
    return [this]() -> std::optional<drive::Step> {
      if (pending_.empty()) Refill();
      if (pending_.empty()) return std::nullopt;
      drive::Step step = std::move(pending_.front());
      pending_.pop_front();
      return step;
    };
  }

  int problems = 0;
  std::vector<std::string> failures;

 private:
  void Fail(const std::string& what) {
    if (failures.size() < 10) {
      failures.push_back("mode " + std::to_string(mode_) + " problem " + std::to_string(problem_) +
                         ": " + what);
    }
  }

  void Keys(const std::string& script) {
    for (drive::Step& step : Script(script)) pending_.push_back(std::move(step));
  }

  void Refill() {
    if (mode_ == 14) return;
    if (problem_ == kProblemsPerMode) {
      Keys("ESC");
      ++mode_;
      problem_ = -1;
      if (mode_ == 14) Keys("ESC");
      return;
    }
    if (problem_ == -1) {
      // From the menu, whatever was chosen before: the count, then the sort word.
      std::string keys = "UP";
      for (int i = 0; i < 6; ++i) keys += "+LEFT";
      for (int i = 0; i < mode_ % 7; ++i) keys += "+RIGHT";
      keys += mode_ < 7 ? "+DOWN+LEFT" : "+DOWN+RIGHT";
      Keys(keys + "+RET ROLLUP");
      row_ = ModeTableRow(mode_);
      problem_ = 0;
    }
    pending_.push_back(Call([this](Machine& m) { CheckShown(m); }));
    Keys("SPACE");
    pending_.push_back(Call([this](Machine& m) { CheckAnswer(m); }));
    Keys("SPACE");
  }

  void CheckShown(const Machine& m) {
    const int n = row_.TileCount;
    shown_ = ShownNumerals(m, n);
    std::vector<int> sorted = shown_;
    std::sort(sorted.begin(), sorted.end());
    std::array<int, 10> counts{};
    for (const int t : shown_) ++counts[t];
    if (counts[0] != 0) Fail("a tile without a numeral");
    for (int t = 1; t <= 9; ++t) {
      if (counts[t] > 4) Fail("five tiles of one number");
    }
    if (n < 13 && NumeralAt(m, kNumeralRow, TileTextColumn(n)) != 0) {
      Fail("a numeral beyond the hand");
    }
    if (row_.SortChoice == 0 && sorted != shown_) Fail("a sorted problem shown unsorted");
    if (previous_.size() >= static_cast<std::size_t>(n) &&
        std::equal(sorted.begin(), sorted.end(), previous_.begin())) {
      Fail("the previous problem again");
    }
    previous_ = sorted;
    const std::string count = std::to_string(problem_);
    const std::string timerCount = RowText(m, 5, 16, 20);
    if (timerCount != std::string(5 - count.size(), ' ') + count) Fail("timer count " + timerCount);
  }

  void CheckAnswer(const Machine& m) {
    const std::vector<int> expected = WaitsOf(shown_);
    if (expected.empty()) Fail("a problem that is not ready");
    if (AnswerNumerals(m) != expected) Fail("answer row differs from the waits of the shown tiles");
    ++problem_;
    ++problems;
  }

  std::deque<drive::Step> pending_;
  int mode_ = 0;
  int problem_ = -1;
  ModeRow row_{};
  std::vector<int> shown_;
  std::vector<int> previous_;
};

TEST(Soak, EveryModeAnswersWithTheWaitsOfTheShownTiles) {
  Soak soak;
  drive::Session session;
  session.steps = soak.Steps();
  const int status = session.Run([] { ProgramMain(); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(soak.problems, 14 * kProblemsPerMode);
  for (const std::string& failure : soak.failures) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace program_test
