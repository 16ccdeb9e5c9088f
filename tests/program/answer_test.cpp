// Answer mode end to end: the guess entered with the digit keys, its judgement, the tally, and
// how the rest of the run goes on around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "screens/screen_layout.h"
#include "tests/program/harness.h"

namespace program_test {
namespace {

constexpr int kRightJingleFirstTone = 1047;  // "MBL24CEG>C<"
constexpr int kWrongJingleFirstTone = 622;   // "MBL24<D#C<G>>"
constexpr int kSkipJingleFirstTone = 659;    // "MBL32<EE>"
constexpr int kPutInClick = 784;             // the menu's up and down click
constexpr int kTakeOutClick = 523;           // its left and right click

// The guess's numeral of number t, at t - 1.
const std::vector<std::string> kNumerals{"一", "二", "三", "四", "五", "六", "七", "八", "九"};

ProgramOptions Options(bool answer, int minWaits = 1) {
  ProgramOptions options;
  options.answer = answer;
  options.minWaits = minWaits;
  return options;
}

// The menu keys that start a run of `size` tiles, and the time for its entry melody to end.
std::string StartQuietRun(int size) {
  return StartRun(size) + "wait=3 ";
}

std::vector<int> Without(std::vector<int> numbers, int t) {
  numbers.erase(std::remove(numbers.begin(), numbers.end(), t), numbers.end());
  return numbers;
}

int FirstNonWait(const std::vector<int>& waits) {
  for (int t = 1; t <= 9; ++t) {
    if (std::find(waits.begin(), waits.end(), t) == waits.end()) return t;
  }
  return 0;
}

// The digits pressed for a problem, made from its waits.
using Presses = std::function<std::vector<int>(const std::vector<int>& waits)>;

// Steps that press the digits of `presses` for the problem on the screen, record its waits and
// what the guess holds after them, and let the program take the keys and click them.
struct Guesser {
  int tileCount;
  std::vector<int> waits, guess;
  std::vector<drive::Step> Enter(Presses presses) {
    std::vector<drive::Step> steps;
    steps.push_back(Call([this, presses](Machine& m) {
      waits = WaitsOf(ShownNumerals(m, tileCount));
      guess.clear();
      for (const int t : presses(waits)) {
        m.PushKey(std::string(1, static_cast<char>('0' + t)));
        // A number pressed again is out of the guess again.
        const auto at = std::find(guess.begin(), guess.end(), t);
        if (at == guess.end()) {
          guess.push_back(t);
        } else {
          guess.erase(at);
        }
      }
    }));
    Append(steps, Script("wait=1"));
    return steps;
  }
};

bool Holds(const std::vector<int>& numbers, int t) {
  return std::find(numbers.begin(), numbers.end(), t) != numbers.end();
}

// Each number of the judged guess: its numeral and its mark in the colour of the mark.
void ExpectMarks(const Shot& shot, const std::vector<int>& guess, const std::vector<int>& waits) {
  for (int t = 1; t <= 9; ++t) {
    SCOPED_TRACE("number " + std::to_string(t));
    const bool picked = Holds(guess, t);
    const bool wait = Holds(waits, t);
    std::string numeral = kNumerals[t - 1], mark;
    char colour = '.';
    if (picked && wait) mark = "◯", colour = '2';
    if (picked && !wait) mark = "Ｘ", colour = '4';
    if (!picked && wait) mark = "＋", colour = '6';
    if (mark.empty()) numeral = mark = "  ";
    EXPECT_EQ(shot.Text(kGuessRow, GuessColumn(t), 2), numeral);
    EXPECT_EQ(shot.Text(kGuessMarkRow, GuessColumn(t), 2), mark);
    for (const int row : {kGuessRow, kGuessMarkRow}) {
      EXPECT_EQ(shot.Colour(row, GuessColumn(t)), colour);
      EXPECT_EQ(shot.Colour(row, GuessColumn(t) + 1), colour);
    }
  }
}

std::string Verdict(const Shot& shot) {
  return ShownText(shot.text, kGuessRow, kGuessLabelColumn, kGuessLabelColumn + 5);
}

// The tally, without the blanks before it.
std::string Tally(const Shot& shot) {
  const std::string shown = ShownText(shot.text, kTallyRow, 50, kTextColumns);
  return shown.substr(shown.find_first_not_of(' '));
}

int FirstTone(const Outcome& outcome, const std::string& from, const std::string& to) {
  const std::vector<SoundEvent> tones = outcome.TonesBetween(from, to);
  return tones.empty() ? 0 : tones.front().hz;
}

TEST(AnswerMode, AJudgedGuessMarksEachNumberByColourAndByMark) {
  OwnedRun run;
  const Outcome outcome = RunSteps(
      StepsWithWaits(
          "wait=3 waits=258 HELP '8' '2' '3' wait=1 snap=entered SPACE wait=0.5 snap=judged",
          run.hands),
      "", 43200, run.Program(13, 0, 1, 4, Options(true)));
  // Entered: each number in columns of its own, in the order 1..9 whatever the order pressed.
  const Shot& entered = outcome["entered"];
  EXPECT_EQ(ShownText(entered.text, kGuessRow, 44), "入力       二 三             八");
  EXPECT_EQ(entered.Colours(kGuessRow).substr(43), "5555.......77.77.............77......");
  EXPECT_TRUE(RowBlank(entered.text, kGuessMarkRow, 50, kTextColumns));
  EXPECT_TRUE(RowBlank(entered.text, kHintNoteRow));
  // Judged: 2 and 8 right, 3 a wrong pick, 5 a missed wait; the hint was shown.
  const Shot& judged = outcome["judged"];
  EXPECT_EQ(ShownText(judged.text, kHintNoteRow), std::string(43, ' ') + "ヒント");
  EXPECT_EQ(judged.Colours(kHintNoteRow).substr(43, 6), "333333");
  EXPECT_EQ(ShownText(judged.text, kGuessRow, 44), "不正解     二 三    五       八");
  EXPECT_EQ(judged.Colours(kGuessRow).substr(43), "444444.....22.44....66.......22......");
  EXPECT_EQ(ShownText(judged.text, kGuessMarkRow, 50), "     ◯ Ｘ    ＋       ◯");
  EXPECT_EQ(judged.Colours(kGuessMarkRow).substr(49), ".....22.44....66.......22......");
  // The answer row as without answer mode.
  EXPECT_EQ(ShownText(judged.text, kAnswerRow, 1, kAnswerRowEnd), "   → 二 五 八 萬");
  EXPECT_EQ(Tally(entered), "成績 0／0");
  EXPECT_EQ(Tally(judged), "成績 0／1");
  EXPECT_EQ(FirstTone(outcome, "entered", "judged"), kWrongJingleFirstTone);
}

struct GuessCase {
  std::string what;
  Presses presses;
  std::string verdict;  // 正解, 不正解, or 見送り for a guess of no number
};

// What a verdict shows and plays: its colour, the tally after one problem, the jingle.
struct VerdictLook {
  char colour;
  std::string tally;
  int firstTone;
};
VerdictLook LookOf(const std::string& verdict) {
  if (verdict == "正解") return {'2', "成績 1／1", kRightJingleFirstTone};
  if (verdict == "不正解") return {'4', "成績 0／1", kWrongJingleFirstTone};
  return {'6', "成績 0／0 見送り 1", kSkipJingleFirstTone};
}

TEST(AnswerMode, AGuessIsRightExactlyWhenItHoldsTheWaits) {
  const std::vector<GuessCase> cases{
      {"the waits", [](const std::vector<int>& w) { return w; }, "正解"},
      {"the waits from the highest",
       [](std::vector<int> w) {
         std::reverse(w.begin(), w.end());
         return w;
       },
       "正解"},
      {"one number too many",
       [](std::vector<int> w) {
         w.push_back(FirstNonWait(w));
         return w;
       },
       "不正解"},
      {"one wait missing", [](const std::vector<int>& w) { return Without(w, w.back()); },
       "不正解"},
      {"nothing: a skip", [](const std::vector<int>&) { return std::vector<int>{}; }, "見送り"},
      {"a number in and out again: a skip",
       [](const std::vector<int>& w) {
         return std::vector<int>{w.front(), w.front()};
       },
       "見送り"},
      {"a number pressed twice is out again",
       [](std::vector<int> w) {
         const int other = FirstNonWait(w);
         w.insert(w.begin(), other);
         w.push_back(other);
         return w;
       },
       "正解"},
      {"a wait pressed twice is missing",
       [](std::vector<int> w) {
         w.push_back(w.front());
         return w;
       },
       "不正解"},
  };
  for (const GuessCase& c : cases) {
    SCOPED_TRACE(c.what);
    // At least three waits, so that a guess less one wait still holds some.
    Guesser guesser{13, {}, {}};
    std::vector<drive::Step> steps = Script(StartQuietRun(13));
    Append(steps, guesser.Enter(c.presses));
    Append(steps, Script("snap=entered SPACE wait=0.5 snap=judged"));
    const Outcome outcome = RunSteps(std::move(steps), "", 43200, {}, Options(true, 3));
    ASSERT_GE(guesser.waits.size(), 3u);
    const Shot& judged = outcome["judged"];
    const VerdictLook look = LookOf(c.verdict);
    EXPECT_EQ(Verdict(judged), c.verdict);
    EXPECT_EQ(judged.Colour(kGuessRow, kGuessLabelColumn), look.colour);
    ExpectMarks(judged, guesser.guess, guesser.waits);
    EXPECT_EQ(Tally(judged), look.tally);
    EXPECT_EQ(FirstTone(outcome, "entered", "judged"), look.firstTone);
  }
}

TEST(AnswerMode, DigitsClickInAndOutAndOtherKeysLeaveTheGuessAlone) {
  const Outcome outcome = RunScript(StartQuietRun(7) +
                                        "wait=1 snap=a '5' wait=0.1 snap=in '5' wait=0.1 snap=out "
                                        "'0' 'a' '+' wait=0.1 snap=other",
                                    "", 43200, {}, Options(true));
  EXPECT_EQ(outcome["in"].Text(kGuessRow, GuessColumn(5), 2), "五");
  EXPECT_EQ(FirstTone(outcome, "a", "in"), kPutInClick);
  EXPECT_EQ(outcome["out"].Rows(), outcome["a"].Rows());
  EXPECT_EQ(FirstTone(outcome, "in", "out"), kTakeOutClick);
  EXPECT_EQ(outcome["other"].Rows(), outcome["a"].Rows());
  EXPECT_TRUE(outcome.TonesBetween("out", "other").empty());
}

// Each digit key puts its own number in the guess, and nothing else, and takes it out again.
TEST(AnswerMode, EachDigitKeyTogglesItsNumberInTheGuess) {
  std::string script = StartQuietRun(7) + "wait=1 snap=start";
  for (int t = 1; t <= 9; ++t) {
    const std::string key = " '" + std::to_string(t) + "' wait=0.1 snap=";
    script += key + "in" + std::to_string(t) + key + "out" + std::to_string(t);
  }
  const Outcome outcome = RunScript(script, "", 43200, {}, Options(true));
  std::string before = "start";
  for (int t = 1; t <= 9; ++t) {
    SCOPED_TRACE("digit " + std::to_string(t));
    const std::string in = "in" + std::to_string(t), out = "out" + std::to_string(t);
    for (int u = 1; u <= 9; ++u) {
      EXPECT_EQ(outcome[in].Text(kGuessRow, GuessColumn(u), 2), u == t ? kNumerals[u - 1] : "  ")
          << "number " << u;
    }
    EXPECT_EQ(FirstTone(outcome, before, in), kPutInClick);
    EXPECT_EQ(outcome[out].Rows(), outcome["start"].Rows());
    EXPECT_EQ(FirstTone(outcome, in, out), kTakeOutClick);
    before = out;
  }
}

TEST(AnswerMode, DigitsWhileTheAnswerShowsDoNothing) {
  const Outcome outcome =
      RunScript(StartQuietRun(10) +
                    "'3' SPACE wait=1 snap=a '1' '2' '3' '4' '5' '6' '7' '8' '9' wait=0.1 snap=b",
                "", 43200, {}, Options(true));
  EXPECT_EQ(outcome["b"].Rows(), outcome["a"].Rows());
  EXPECT_EQ(outcome["b"].Colours(), outcome["a"].Colours());
  EXPECT_TRUE(outcome.TonesBetween("a", "b").empty());
}

// Return judges a guess as Space does, once it holds a number; otherwise it does nothing.
TEST(AnswerMode, ReturnAfterDigitsJudgesAsSpaceDoes) {
  struct Case {
    const char* what;
    const char* keys;
    const char* sameAs;
  };
  const std::vector<Case> cases{
      {"after digits", "'3' '5' RET", "'3' '5' SPACE"},
      {"without digits", "RET", ""},
      {"after a digit put in and taken out", "'3' '3' RET", "'3' '3'"},
      {"on the judged guess", "'3' SPACE wait=1 RET", "'3' SPACE wait=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = [](const std::string& keys) {
      return RunScript(StartQuietRun(7) + keys + " wait=2 snap=after", "", 43200, {},
                       Options(true));
    };
    const Outcome pressed = run(c.keys);
    const Outcome expected = run(c.sameAs);
    EXPECT_EQ(pressed["after"].Rows(), expected["after"].Rows());
    EXPECT_EQ(pressed["after"].Colours(), expected["after"].Colours());
    EXPECT_EQ(pressed.sounds.size(), expected.sounds.size());
  }
}

TEST(AnswerMode, TheTallyCountsTheRunsJudgementsAndStartsAgainWithTheNextRun) {
  const Presses waits = [](const std::vector<int>& w) { return w; };
  const Presses tooMany = [](std::vector<int> w) {
    w.push_back(FirstNonWait(w));
    return w;
  };
  const Presses nothing = [](const std::vector<int>&) { return std::vector<int>{}; };
  Guesser guesser{4, {}, {}};
  std::vector<drive::Step> steps = Script(StartQuietRun(4));
  int k = 0;
  for (const Presses& presses : {waits, tooMany, waits, nothing}) {
    Append(steps, guesser.Enter(presses));
    Append(steps, Script("SPACE snap=judged" + std::to_string(++k) + " SPACE"));
  }
  Append(steps, guesser.Enter(waits));
  Append(steps, Script("SPACE snap=judged5 SPACE"));
  // The summary of the sitting waits for a key before the menu.
  Append(steps, Script("ESC wait=0.5 snap=summary RET RET wait=1 snap=next"));
  const Outcome outcome = RunSteps(std::move(steps), "", 43200, {}, Options(true));
  EXPECT_EQ(Tally(outcome["judged1"]), "成績 1／1");
  EXPECT_EQ(Tally(outcome["judged2"]), "成績 1／2");
  EXPECT_EQ(Tally(outcome["judged3"]), "成績 2／3");
  // A skip is counted apart, and the judged go on after it.
  EXPECT_EQ(Tally(outcome["judged4"]), "成績 2／3 見送り 1");
  EXPECT_EQ(Tally(outcome["judged5"]), "成績 3／4 見送り 1");
  EXPECT_EQ(Tally(outcome["next"]), "成績 0／0");
}

TEST(AnswerMode, BackspaceBringsThePreviousProblemBackToBeJudgedAgain) {
  Guesser guesser{8, {}, {}};
  std::vector<drive::Step> steps = Script(StartQuietRun(8));
  Append(steps, guesser.Enter([](const std::vector<int>& w) { return w; }));
  Append(steps, Script("SPACE SPACE '1' '2' wait=0.1 snap=dropped BS wait=0.1 snap=replay"));
  const std::vector<int> firstWaits = guesser.waits;
  Append(steps, guesser.Enter([](const std::vector<int>& w) { return w; }));
  Append(steps, Script("SPACE wait=0.5 snap=judged"));
  const Outcome outcome = RunSteps(std::move(steps), "", 43200, {}, Options(true));
  // The guess entered on the dropped problem is gone with it.
  const Shot& replay = outcome["replay"];
  for (int t = 1; t <= 9; ++t) EXPECT_EQ(replay.Text(kGuessRow, GuessColumn(t), 2), "  ") << t;
  EXPECT_EQ(Verdict(replay), "入力");
  EXPECT_EQ(Tally(replay), "成績 1／1");
  const Shot& judged = outcome["judged"];
  EXPECT_EQ(Verdict(judged), "正解");
  ExpectMarks(judged, guesser.guess, guesser.waits);
  EXPECT_EQ(Tally(judged), "成績 2／2");
}

struct HintCase {
  std::string what;
  std::string keys;  // from the first problem on; the judged problem's Space is the last key
  bool note;
};

TEST(AnswerMode, TheJudgedProblemSaysWhetherItsNumberOfWaitsWasShown) {
  const std::vector<HintCase> cases{
      {"HELP before the Space", "HELP SPACE", true},
      {"no HELP", "SPACE", false},
      {"HELP on the problem before", "HELP SPACE SPACE SPACE", false},
      // HELP on the dropped problem shows nothing on the replay, which cannot show its count.
      {"HELP, then BS", "SPACE SPACE HELP BS HELP SPACE", false},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome =
        RunScript(StartQuietRun(5) + c.keys + " snap=judged", "", 43200, {}, Options(true));
    EXPECT_EQ(ShownText(outcome["judged"].text, kHintNoteRow),
              c.note ? std::string(43, ' ') + "ヒント" : "");
  }
}

TEST(AnswerMode, TheTimerAndItsFiguresAreTheSameAsWithoutIt) {
  const std::string script =
      StartQuietRun(13) +
      "ROLLUP wait=4 '1' SPACE wait=1 SPACE wait=6.5 '2' '3' SPACE wait=1 snap=s";
  const Outcome plain = RunScript(script);
  const Outcome answer = RunScript(script, "", 43200, {}, Options(true));
  for (const int row : {2, 4, 5}) {
    EXPECT_EQ(answer["s"].Row(row), plain["s"].Row(row)) << row;
    EXPECT_EQ(answer["s"].Colours(row), plain["s"].Colours(row)) << row;
  }
  EXPECT_EQ(answer["s"].Text(5, 16, 5), "    2");
}

}  // namespace
}  // namespace program_test
