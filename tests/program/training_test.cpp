// A training run end to end: hint, replay, sorted view, Space twice and ESC.
#include "training/training.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "control/program.h"
#include "hands/hand_state.h"
#include "tests/program/harness.h"

namespace program_test {
namespace {

// The four first tones differ, so the first frequency alone tells which of these sounds was
// played; the rest of each melody is not compared.
constexpr int kHintFirstTone = 784;    // "MBL32<G>G<G>G<G>"
constexpr int kReplayFirstTone = 622;  // "L32<D#GDF#C#FCE>"
constexpr int kSortedFirstTone = 349;  // "MBL32<<F>CFA>C<AFC<F>>"
constexpr int kOwnFirstTone = 1047;    // "MBL32C<AFC<F>>"

// Steps that remember the numerals of an N-tile problem under a name.
struct Recorder {
  // Has to match the size the script picks in the menu, since this many numerals are read. In
  // these scripts no RIGHT gives 4 tiles, one gives 5, two give 7, four give 10 and six give 13.
  int tileCount;
  std::map<std::string, std::vector<int>> hands;
  // The step holds a pointer to this Recorder, which therefore has to outlive the run. A name has
  // no hand until its step has run, and using the name again overwrites the earlier hand.
  drive::Step Keep(const std::string& name) {
    return Call([this, name](Machine& m) { hands[name] = ShownNumerals(m, tileCount); });
  }
  // The steps of a script in which "keep=NAME" remembers the hand shown at that point as NAME.
  std::vector<drive::Step> Steps(std::string_view script) {
    std::vector<drive::Step> steps;
    // Cuts the script at each mark so that the recording falls between the keys before and after
    // it. In "RET keep=p wait=2" the mark is at 4 and the next blank at 10, so the name is the 10
    // - 4 - 5 = 1 character "p" and " wait=2" is left for the next round.
    for (std::size_t keep; (keep = script.find("keep=")) != std::string_view::npos;) {
      Append(steps, Script(script.substr(0, keep)));
      // A mark at the very end has no blank after it; find then gives npos, and the clamp to the
      // size keeps both the name's length and remove_prefix in range.
      const std::size_t end = std::min(script.find(' ', keep), script.size());
      steps.push_back(Keep(std::string(script.substr(keep + 5, end - keep - 5))));
      script.remove_prefix(end);
    }
    Append(steps, Script(script));
    return steps;
  }
};

// Works on a copy, so the recorded hand keeps the order in which it was shown.
std::vector<int> Sorted(std::vector<int> hand) {
  std::sort(hand.begin(), hand.end());
  return hand;
}

// Silence gives 0, which equals none of the expected tones, so a missing sound fails the
// comparison instead of reading the front of an empty list.
int FirstTone(const Outcome& outcome, const std::string& from, const std::string& to) {
  const std::vector<SoundEvent> tones = outcome.TonesBetween(from, to);
  return tones.empty() ? 0 : tones.front().hz;
}

TEST(Training, HelpShowsTheWaitCountOncePerProblem) {
  Recorder recorder{4, {}};
  const Outcome outcome = RunSteps(recorder.Steps(
      "RET keep=p wait=2 snap=a HELP wait=1 snap=b HELP wait=1 snap=c SPACE wait=1 snap=d "
      "HELP wait=1 snap=e"));
  // The expected count is worked out from the hand that was shown, so the test does not depend on
  // which problem comes up.
  const std::size_t waits = WaitsOf(recorder.hands["p"]).size();
  // Nine columns hold the whole hint: a blank, one digit, a blank and three full-width characters
  // of two columns each.
  EXPECT_EQ(outcome["b"].Text(19, 6, 9), " " + std::to_string(waits) + " 面待ち");
  EXPECT_EQ(FirstTone(outcome, "a", "b"), kHintFirstTone);
  EXPECT_EQ(outcome.TonesBetween("b", "c").size(), 0u);
  EXPECT_EQ(outcome["c"].Text(19, 6, 9), outcome["b"].Text(19, 6, 9));
  EXPECT_EQ(outcome.TonesBetween("d", "e").size(), 0u);
  EXPECT_EQ(outcome["e"].Row(19), outcome["d"].Row(19));
}

TEST(Training, HelpAfterTheAnswerOrOnAReplayAfterHelpShowsNothing) {
  // The second SPACE moves on to a new problem, and HELP is used there before BS goes back to the
  // first one.
  const Outcome outcome = RunScript(
      "RET SPACE wait=2 snap=a HELP wait=1 snap=b SPACE HELP BS wait=2 snap=c HELP wait=1 snap=d");
  EXPECT_EQ(outcome["a"].Row(19), outcome["b"].Row(19));
  EXPECT_TRUE(outcome.TonesBetween("a", "b").empty());
  // HintUsed stays 1 through the replay: no count on the replayed problem.
  EXPECT_EQ(outcome["d"].Row(19), outcome["c"].Row(19));
  EXPECT_TRUE(outcome.TonesBetween("c", "d").empty());
}

TEST(Training, BackspaceOnTheFirstProblemOfARunDoesNothingEvenAfterAnEarlierRun) {
  // The second script finishes a problem and returns to the menu first, so a previous hand exists
  // from the earlier run when BS is pressed.
  for (const std::string& script :
       {std::string("RET wait=2 snap=a BS wait=1 snap=b"),
        std::string("RET SPACE SPACE ESC RET wait=2 snap=a BS wait=1 snap=b")}) {
    SCOPED_TRACE(script);
    const Outcome outcome = RunScript(script);
    EXPECT_EQ(outcome["a"].Rows(), outcome["b"].Rows());
    EXPECT_TRUE(outcome.TonesBetween("a", "b").empty());
    // Column 2 of row 19 carries the "*" of a replayed problem.
    EXPECT_EQ(outcome["b"].Text(19, 2, 1), " ");
  }
}

TEST(Training, BackspaceReplaysThePreviousProblemOnceUntilItIsFinishedAgain) {
  Recorder recorder{7, {}};
  const Outcome outcome = RunSteps(recorder.Steps(
      "RIGHT RIGHT RET keep=p1 SPACE SPACE wait=2 snap=p2 BS wait=1 snap=r1 keep=r1 "
      "BS wait=1 snap=r2 SPACE SPACE snap=p3 keep=p3 BS snap=r3 keep=r3"));
  EXPECT_EQ(recorder.hands["r1"], recorder.hands["p1"]);
  EXPECT_EQ(outcome["r1"].Text(19, 2, 1), "*");
  EXPECT_EQ(FirstTone(outcome, "p2", "r1"), kReplayFirstTone);
  // A second BS on the replayed problem does nothing.
  EXPECT_EQ(outcome["r2"].Rows(), outcome["r1"].Rows());
  EXPECT_TRUE(outcome.TonesBetween("r1", "r2").empty());
  // Finished again, the replayed problem is the previous one of the next problem.
  EXPECT_EQ(outcome["p3"].Text(19, 2, 1), " ");
  // Compared sorted, because the same tiles in another order would still be the same problem.
  EXPECT_NE(Sorted(recorder.hands["p3"]), Sorted(recorder.hands["p1"]));
  // BS goes back to p1 and not to p2, which was left by BS without being finished.
  EXPECT_EQ(recorder.hands["r3"], recorder.hands["p1"]);
}

TEST(Training, HomeAlternatesSortedAndOwnOrderOnlyForUnsortedProblems) {
  Recorder recorder{13, {}};
  // DOWN RIGHT before RET picks the unsorted order. The third HOME leaves the sorted view on, so
  // without a reset by SPACE the fourth would show the own order.
  const Outcome outcome = RunSteps(recorder.Steps(
      "RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT DOWN RIGHT RET keep=own "
      "wait=2 snap=own HOME wait=1 snap=sorted keep=sorted HOME wait=1 snap=own2 keep=own2 "
      "HOME SPACE wait=1 snap=space HOME wait=1 snap=afterSpace keep=afterSpace"));
  EXPECT_EQ(recorder.hands["sorted"], Sorted(recorder.hands["own"]));
  EXPECT_EQ(FirstTone(outcome, "own", "sorted"), kSortedFirstTone);
  EXPECT_EQ(recorder.hands["own2"], recorder.hands["own"]);
  EXPECT_EQ(FirstTone(outcome, "sorted", "own2"), kOwnFirstTone);
  // Space resets the toggle: the next HOME shows the sorted order again.
  EXPECT_EQ(recorder.hands["afterSpace"], Sorted(recorder.hands["own"]));
  EXPECT_EQ(FirstTone(outcome, "space", "afterSpace"), kSortedFirstTone);

  // Without DOWN RIGHT the hand is already sorted, and HOME neither redraws nor sounds.
  const Outcome sortedRun = RunScript("RET wait=2 snap=a HOME wait=1 snap=b");
  EXPECT_EQ(sortedRun["a"].Rows(), sortedRun["b"].Rows());
  EXPECT_TRUE(sortedRun.TonesBetween("a", "b").empty());
}

TEST(Training, HomeThenBackspaceLeavesTheToggleSoHomeShowsTheOwnOrder) {
  Recorder recorder{10, {}};
  const Outcome outcome = RunSteps(recorder.Steps(
      "RIGHT RIGHT RIGHT RIGHT DOWN RIGHT RET keep=p1 SPACE SPACE HOME BS wait=2 snap=r keep=r "
      "HOME wait=1 snap=r2 keep=r2"));
  EXPECT_EQ(recorder.hands["r"], recorder.hands["p1"]);  // its own random order again
  EXPECT_EQ(recorder.hands["r2"], recorder.hands["p1"]);
  // The hand looks the same before and after this HOME, so only the tone shows which way the
  // toggle went.
  EXPECT_EQ(FirstTone(outcome, "r", "r2"), kOwnFirstTone);
}

TEST(Training, SpaceTwiceClearsTheAnswerRowAndMakesADifferentProblem) {
  Recorder recorder{5, {}};
  std::string script = "RIGHT RET";
  // Each round uses the hint, shows the answer and moves on, so both texts have been in the answer
  // row before the final snapshot.
  for (int i = 0; i < 30; ++i) script += " keep=p" + std::to_string(i) + " HELP SPACE SPACE";
  const Outcome outcome = RunSteps(recorder.Steps(script + " snap=end"));
  for (int i = 1; i < 30; ++i) {
    EXPECT_NE(Sorted(recorder.hands["p" + std::to_string(i)]),
              Sorted(recorder.hands["p" + std::to_string(i - 1)]));
  }
  const Shot& end = outcome["end"];
  EXPECT_EQ(end.Text(19, 2, 4), "  →");
  // The arrow takes columns 4 and 5, so this range starts right behind it, where hint and answer
  // are printed.
  for (int column = 6; column <= 49; ++column) EXPECT_EQ(end.Colour(19, column), '.') << column;
}

TEST(Training, EscapeWithTheAnswerShownStoresNothing) {
  OwnedRun run;
  Recorder recorder{4, {}};
  // The script has no RET because this program starts in the training itself. ESC comes after p2's
  // answer but before the second SPACE, so p1 is still the stored hand.
  const Outcome outcome = RunSteps(recorder.Steps("keep=p1 SPACE SPACE keep=p2 SPACE ESC"), "",
                                   43200, run.Program(4, 0, 1, 1));
  EXPECT_EQ(outcome.status, 0);
  const std::vector<int> previous(run.hands.PreviousHand.begin(),
                                  run.hands.PreviousHand.begin() + 4);
  EXPECT_EQ(previous, recorder.hands["p1"]);
}

// A text printed over a wider one leaves nothing of it: the cells show the wider text at the
// snapshot "wide" and only the covering text at "covered".
struct CoverCase {
  std::string what;
  std::string script;
  int row, first, last;
  std::string wide, covered;  // as the cells show them
};

TEST(Training, TextsPrintedOverWiderOnesLeaveNothingOfThem) {
  const std::vector<CoverCase> cases{
      {"the next problem blanks the answer and the replay mark",
       "SPACE SPACE BS waits=123456789 SPACE snap=wide SPACE snap=covered", 19, 1, 80,
       " * → 一 二 三 四 五 六 七 八 九 萬", "   →"},
      {"BS blanks the answer", "SPACE SPACE waits=123456789 SPACE snap=wide BS snap=covered", 19, 1,
       80, "   → 一 二 三 四 五 六 七 八 九 萬", " * →"},
      {"the narrowest answer covers the hint", "waits=5 HELP snap=wide SPACE snap=covered", 19, 1,
       80, "   → 1 面待ち", "   → 五 萬"},
      {"the time column's 0 while the next problem is made covers the time",
       "ROLLUP wait=15 SPACE snap=wide SPACE snap=covered", 5, 26, 28, " 15", "  0"},
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run for each case, so no hand, mark or time carries over from the case before.
    OwnedRun run;
    const Outcome outcome =
        RunSteps(StepsWithWaits(c.script, run.hands), "", 43200, run.Program(13, 0, 1, 4));
    // Proves that the wider text really was on the screen; otherwise the check below could pass
    // with nothing to cover. With " 15" followed by "  0", for example, the tens digit has to
    // vanish.
    EXPECT_EQ(ShownText(outcome["wide"].text, c.row, c.first, c.last), c.wide);
    EXPECT_EQ(ShownText(outcome["covered"].text, c.row, c.first, c.last), c.covered);
  }
}

}  // namespace
}  // namespace program_test
