// Thousands of problems of every mode with the timer on: every answer row is checked against the
// waits of the numerals on the tiles, and no problem repeats the one before. In answer mode with
// a floor of waits, every problem also gets a guess, right or wrong by turns of a seeded random
// source, and every verdict, tally and floor is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "control/menu.h"
#include "control/program.h"
#include "screens/screen_layout.h"
#include "tests/program/harness.h"
#include "tests/support/text_reader.h"

namespace program_test {
namespace {

// Plays 400 problems in each of 14 modes through ProgramMain and compares the screen with waits
// worked out from the tiles shown. A step source hands the session one step at a time and refills
// its queue only when that is empty, so the counters moved by the checks decide what is queued
// next. For a problem, the shown tiles are read first, then an optional guess is typed, Space
// brings the answer, the answer is checked and a second Space goes on. Failures are collected
// during the run and reported by the tests afterwards.
constexpr int kProblemsPerMode = 400;

class Soak {
 public:
  explicit Soak(const ProgramOptions& options = {}) : options_(options) {}

  // The returned source and the queued calls hold `this`, so the Soak must outlive the session's
  // run and stay where it is.
  drive::StepSource Steps() {
    return [this]() -> std::optional<drive::Step> {
      if (pending_.empty()) Refill();
      // Still empty after a refill means the last mode is done; nullopt ends the script.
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
    // Only the first ten are kept, so one fault repeated over thousands of problems doesn't flood
    // the report.
    if (failures.size() < 10) {
      failures.push_back("mode " + std::to_string(mode_) + " problem " + std::to_string(problem_) +
                         ": " + what);
    }
  }

  void Keys(const std::string& script) {
    for (drive::Step& step : Script(script)) pending_.push_back(std::move(step));
  }

  // Queues one problem, or the way out of a finished mode. problem_ is -1 while the menu is up;
  // the first problem of a mode is queued together with the menu keys.
  void Refill() {
    if (mode_ == 14) return;
    if (problem_ == kProblemsPerMode) {
      Keys("ESC");
      ++mode_;
      problem_ = -1;
      // The first ESC leaves the last mode, this second one leaves the menu.
      if (mode_ == 14) Keys("ESC");
      return;
    }
    if (problem_ == -1) {
      // From the menu, whatever was chosen before: the count, then the sort word.
      std::string keys = "UP";
      // Six LEFTs reach the first of seven counts from any position. Mode 9 then takes 9 % 7 = 2
      // RIGHTs, and DOWN RIGHT for the second sort word.
      for (int i = 0; i < 6; ++i) keys += "+LEFT";
      for (int i = 0; i < mode_ % 7; ++i) keys += "+RIGHT";
      keys += mode_ < 7 ? "+DOWN+LEFT" : "+DOWN+RIGHT";
      Keys(keys + "+RET ROLLUP");
      row_ = ModeTableRow(mode_);
      problem_ = 0;
      right_ = 0;
    }
    pending_.push_back(Call([this](Machine& m) { CheckShown(m); }));
    if (options_.answer) pending_.push_back(Call([this](Machine& m) { EnterGuess(m); }));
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
    // Compared in sorted order, so the same tiles in another arrangement count as a repeat.
    // previous_ is empty at the first problem and is kept across modes.
    if (previous_.size() >= static_cast<std::size_t>(n) &&
        std::equal(sorted.begin(), sorted.end(), previous_.begin())) {
      Fail("the previous problem again");
    }
    previous_ = sorted;
    const std::string count = std::to_string(problem_);
    const std::string timerCount = RowText(m, 5, 16, 20);
    // The timer counts answered problems, right-aligned in five columns: problem_ 37 must read as
    // three spaces and "37".
    if (timerCount != std::string(5 - count.size(), ' ') + count) Fail("timer count " + timerCount);
  }

  void CheckAnswer(const Machine& m) {
    const std::vector<int> expected = WaitsOf(shown_);
    if (expected.empty()) Fail("a problem that is not ready");
    if (static_cast<int>(expected.size()) < std::min(options_.minWaits, 3)) {
      Fail("fewer waits than the floor");
    }
    if (AnswerNumerals(m) != expected) Fail("answer row differs from the waits of the shown tiles");
    if (options_.answer) CheckJudgement(m);
    // Moved on only after the judgement check, which still needs this problem's index for its
    // tally.
    ++problem_;
    ++problems;
  }

  // The waits, or the waits with one number put in or taken out, pressed in a random order.
  void EnterGuess(Machine& m) {
    std::vector<int> guess = WaitsOf(shown_);
    guessRight_ = std::bernoulli_distribution(0.5)(rng_);
    if (!guessRight_) {
      const int t = std::uniform_int_distribution<int>(1, 9)(rng_);
      const auto at = std::find(guess.begin(), guess.end(), t);
      // Toggling a single number makes the guess certainly wrong: from waits 2 5 8, drawing 5
      // leaves 2 8, drawing 3 gives 2 3 5 8.
      if (at == guess.end()) {
        guess.push_back(t);
      } else {
        guess.erase(at);
      }
    }
    std::shuffle(guess.begin(), guess.end(), rng_);
    for (const int t : guess) m.PushKey(std::string(1, static_cast<char>('0' + t)));
  }

  void CheckJudgement(const Machine& m) {
    if (guessRight_) ++right_;
    const std::string verdict = ShownText(m, kGuessRow, kGuessLabelColumn, kGuessLabelColumn + 5);
    if (verdict != (guessRight_ ? "正解" : "不正解")) Fail("verdict " + verdict);
    const std::string tally = ShownText(m, kTallyRow, 50);
    // right_ starts over with each mode, and problem_ counts from zero: three right after the
    // fifth problem reads 3／5.
    const std::string expected =
        "成績 " + std::to_string(right_) + "／" + std::to_string(problem_ + 1);
    if (tally.substr(tally.find_first_not_of(' ')) != expected) Fail("tally " + tally);
  }

  std::deque<drive::Step> pending_;
  int mode_ = 0;
  int problem_ = -1;
  ModeRow row_{};
  std::vector<int> shown_;
  std::vector<int> previous_;
  ProgramOptions options_;
  // A fixed seed, so a failing run can be repeated with the same draws.
  std::mt19937 rng_{20260214};
  bool guessRight_ = false;
  long right_ = 0;
};

TEST(Soak, EveryModeAnswersWithTheWaitsOfTheShownTiles) {
  Soak soak;
  drive::Session session;
  session.steps = soak.Steps();
  const int status = session.Run([] { ProgramMain({}); });
  EXPECT_EQ(status, 0);
  // The checks run only as steps, so a run that ended early would otherwise pass with no failures.
  EXPECT_EQ(soak.problems, 14 * kProblemsPerMode);
  for (const std::string& failure : soak.failures) ADD_FAILURE() << failure;
}

TEST(Soak, EveryJudgementInAnswerModeWithAFloorOfThreeWaits) {
  ProgramOptions options;
  options.answer = true;
  options.minWaits = 3;
  Soak soak(options);
  drive::Session session;
  session.steps = soak.Steps();
  const int status = session.Run([&options] { ProgramMain(options); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(soak.problems, 14 * kProblemsPerMode);
  for (const std::string& failure : soak.failures) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace program_test
