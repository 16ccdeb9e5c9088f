// The program keeping its history end to end, through the driver: the rows of a scripted
// answer run read back with SQLite's own library, nothing kept or touched outside answer mode,
// the review of missed hands, the running accuracy, the statistics screen, and files it cannot
// keep, each said in one line while the drill goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "control/program.h"
#include "front_ends/seam/front_end.h"
#include "machine/console.h"
#include "progress/history.h"
#include "screens/menu_screen.h"
#include "screens/screen_layout.h"
#include "tests/history/history_support.h"
#include "tests/program/harness.h"

namespace history_test {
namespace {

using program_test::Append;
using program_test::Call;
using program_test::Outcome;
using program_test::RunScript;
using program_test::RunSteps;
using program_test::Script;
using program_test::Shot;
using program_test::ShownNumerals;
using program_test::StartRun;
using program_test::WaitsOf;
using ::testing::ElementsAre;

ProgramOptions Answer(const std::string& history, bool review = false) {
  ProgramOptions options;
  options.answer = true;
  options.historyFile = history;
  options.review = review;
  return options;
}

std::string Digits(const std::vector<int>& numbers) {
  std::string digits;
  for (const int t : numbers) digits += static_cast<char>('0' + t);
  return digits;
}

std::vector<int> Sorted(std::vector<int> numbers) {
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// What the player sees of each problem and what he enters for it.
struct Problem {
  std::vector<int> shown;
  std::vector<int> waits;
  std::vector<int> guess;
};

// Steps that note the problem on the screen under `name` and enter a guess made from its waits.
struct Player {
  int tileCount = 0;
  std::map<std::string, Problem> problems;

  std::vector<drive::Step> Guess(const std::string& name,
                                 std::function<std::vector<int>(std::vector<int>)> guessOf) {
    std::vector<drive::Step> steps;
    steps.push_back(Call([this, name, guessOf](Machine& m) {
      Problem& p = problems[name];
      p.shown = ShownNumerals(m, tileCount);
      p.waits = WaitsOf(Sorted(p.shown));
      p.guess = guessOf(p.waits);
      for (const int t : p.guess) m.PushKey(std::string(1, static_cast<char>('0' + t)));
    }));
    return steps;
  }
  std::vector<drive::Step> Right(const std::string& name) {
    return Guess(name, [](std::vector<int> waits) { return waits; });
  }
  std::vector<drive::Step> Wrong(const std::string& name) {
    // The waits but the first; a hand of one wait is guessed a number that is none (an empty
    // guess would be a skip).
    return Guess(name, [](std::vector<int> waits) {
      if (waits.size() == 1) return std::vector<int>{waits[0] == 1 ? 2 : 1};
      return std::vector<int>(waits.begin() + 1, waits.end());
    });
  }
  std::vector<drive::Step> Skip(const std::string& name) {
    return Guess(name, [](std::vector<int>) { return std::vector<int>{}; });
  }
};

TEST(HistoryRun, AScriptedAnswerRunKeepsExactlyTheProblemsItJudged) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  Player seven{7, {}};
  Player four{4, {}};
  std::vector<drive::Step> steps = Script(StartRun(7) + "wait=3");
  Append(steps, seven.Right("a"));
  Append(steps, Script("wait=2.5 SPACE SPACE wait=1 HELP"));
  Append(steps, seven.Wrong("b"));
  Append(steps, Script("wait=1.25 SPACE SPACE wait=1 BS"));  // the third problem goes unjudged
  Append(steps, seven.Right("b again"));
  // The summary of the sitting waits for a key before the menu.
  Append(steps,
         Script("wait=0.5 SPACE SPACE ESC wait=3 RET wait=3 LEFT LEFT DOWN RIGHT RET wait=3"));
  Append(steps, four.Skip("c"));
  Append(steps, Script("wait=4 SPACE wait=1 ESC wait=3 ESC wait=3 ESC"));
  const Outcome outcome = RunSteps(std::move(steps), "", 43200, {}, Answer(path));
  ASSERT_EQ(outcome.status, 0);

  RawDb raw(path);
  const auto rows = raw.Query(
      "SELECT tile_count, sorted, shown_hand, sorted_hand, waits, guess, correct, hint_used, "
      "replay, min_waits, review, skipped FROM problems ORDER BY id");
  const Problem& a = seven.problems["a"];
  const Problem& b = seven.problems["b"];
  const Problem& c = four.problems["c"];
  ASSERT_EQ(seven.problems["b again"].shown, b.shown);
  EXPECT_THAT(rows,
              ElementsAre(ElementsAre("7", "1", Digits(a.shown), Digits(a.shown), Digits(a.waits),
                                      Digits(a.waits), "1", "0", "0", "1", "0", "0"),
                          ElementsAre("7", "1", Digits(b.shown), Digits(b.shown), Digits(b.waits),
                                      Digits(b.guess), "0", "1", "0", "1", "0", "0"),
                          ElementsAre("7", "1", Digits(b.shown), Digits(b.shown), Digits(b.waits),
                                      Digits(b.waits), "1", "0", "1", "1", "0", "0"),
                          ElementsAre("4", "0", Digits(c.shown), Digits(Sorted(c.shown)),
                                      Digits(c.waits), "", "0", "0", "0", "1", "0", "1")));
  // The thinking time runs from the problem shown (while the run's entry melody still plays, or
  // at once after the Space before) to the Space that judged it, on the timer's clock, without
  // the timer running.
  std::vector<int> times;
  for (const auto& row : raw.Query("SELECT thinking_hundredths FROM problems ORDER BY id")) {
    times.push_back(std::stoi(row[0]));
  }
  const std::vector<int> waited{300 + 250, 100 + 125, 50, 300 + 400};
  ASSERT_EQ(times.size(), waited.size());
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_GE(times[i], waited[i]) << i;
    EXPECT_LE(times[i], waited[i] + 3) << i;
  }
}

// The thinking time kept runs on past midnight and past a whole day, which the time-of-day clock
// alone would lose: a day and more is kept as the longest a history holds.
TEST(HistoryRun, TheThinkingTimeKeptCountsTheMidnightsTheClockPassed) {
  struct Case {
    const char* name;
    double clock;        // the time of day as the menu comes up
    double thinking;     // seconds the problem is left before its Space, after the 3 it is seen
    int least;           // the hundredths kept, from least to most
    int most;
  };
  const std::vector<Case> cases{
      {"a day and an hour", 43200, 90000, kMostThinkingHundredths, kMostThinkingHundredths},
      {"a few seconds across midnight", 86390, 5, 300 + 500, 300 + 503},
      {"just under a day", 43200, 86390, 300 + 8639000, 300 + 8639003},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = folder.File("h.sqlite3");
    const std::string script = "wait=8 " + StartRun(4) + "wait=3 wait=" + std::to_string(c.thinking) +
                               " SPACE wait=1 SPACE wait=1 ESC wait=3 ESC wait=3 ESC";
    const Outcome outcome = RunScript(script, "", c.clock, {}, Answer(path));
    ASSERT_EQ(outcome.status, 0) << c.name;
    const auto rows = RawDb(path).Query("SELECT thinking_hundredths FROM problems");
    ASSERT_EQ(rows.size(), 1u) << c.name;
    const int kept = std::stoi(rows[0][0]);
    EXPECT_GE(kept, c.least) << c.name;
    EXPECT_LE(kept, c.most) << c.name;
  }
}

TEST(HistoryRun, WithoutAnswerModeNoFileIsMadeOrTouched) {
  TempFolder folder;
  const std::string fresh = folder.File("fresh.sqlite3");
  const std::string kept = folder.File("kept.sqlite3");
  MakeFile(kept, Fixture("history-v1.sql"));
  const std::string before = Bytes(kept);
  struct stat was {};
  stat(kept.c_str(), &was);
  for (const std::string& path : {fresh, kept}) {
    ProgramOptions options;
    options.historyFile = path;
    const Outcome outcome =
        RunSteps(Script("RET wait=3 '1' SPACE SPACE ESC wait=3 TAB ESC"), "", 43200, {}, options);
    EXPECT_EQ(outcome.status, 0);
  }
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_EQ(Bytes(kept), before);
  struct stat is {};
  stat(kept.c_str(), &is);
  EXPECT_EQ(is.st_mtim.tv_sec, was.st_mtim.tv_sec);
  EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
  EXPECT_EQ(
      std::filesystem::directory_iterator(folder.path()) == std::filesystem::directory_iterator(),
      false);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A front end that presses ESC whenever the program polls, which closes the program from the
// menu, and looks whether the history's write-ahead log (there while the file is open, removed
// when it is closed) is there while the program runs and when the front end's End comes.
struct ClosingFrontEnd : FrontEnd {
  explicit ClosingFrontEnd(std::string history) : log(std::move(history) + "-wal") {}
  void DeliverKeys(Machine& machine) override {
    logWhileRunning = logWhileRunning || std::filesystem::exists(log);
    machine.PushKey(kKeyEsc);
  }
  void End(int) override { logAtEnd = std::filesystem::exists(log); }
  std::string log;
  bool logWhileRunning = false;
  bool logAtEnd = false;
};

// tenpaku's own front ends hand the program userHistoryByDefault: it opens the user's file in
// answer mode only, and closes it as the program ends, before the front end's End.
TEST(HistoryRun, TheProgramKeepsTheUsersFileOnlyInAnswerModeAndClosesItBeforeTheEnd) {
  TempFolder folder;
  ScopedEnv data("XDG_DATA_HOME", folder.path().c_str());
  const std::string place = folder.File("tenpaku/history.sqlite3");
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "answer mode" : "without answer mode");
    ProgramOptions options;
    options.answer = answer;
    options.userHistoryByDefault = true;
    ClosingFrontEnd front(place);
    RunOptions run;
    run.machineClock = 43200;
    EXPECT_EQ(RunProgram(front, run, [&options] { ProgramMain(options); }), 0);
    EXPECT_EQ(std::filesystem::exists(place), answer);
    EXPECT_EQ(front.logWhileRunning, answer);
    EXPECT_FALSE(front.logAtEnd);
  }
}

// A history of 4-tile hands, all of one day long past: 3334 missed; 1113 missed and then right
// twice that day; 2345 missed and right once; 5556 missed last; 6789 only right; and a 7-tile
// hand missed.
constexpr const char* kMissedHands =
    "INSERT INTO problems (judged_at, tile_count, sorted, shown_hand, sorted_hand, waits, guess,"
    " correct, thinking_hundredths, hint_used, replay, min_waits) VALUES"
    " ('2026-12-01T10:00:00Z', 4, 1, '3334', '3334', '245', '2', 0, 500, 0, 0, 1),"
    " ('2026-12-01T10:01:00Z', 4, 1, '1113', '1113', '23', '3', 0, 500, 0, 0, 1),"
    " ('2026-12-01T10:02:00Z', 4, 1, '1113', '1113', '23', '23', 1, 500, 0, 0, 1),"
    " ('2026-12-01T10:03:00Z', 4, 1, '1113', '1113', '23', '23', 1, 500, 0, 0, 1),"
    " ('2026-12-01T10:04:00Z', 4, 1, '2345', '2345', '25', '2', 0, 500, 0, 0, 1),"
    " ('2026-12-01T10:05:00Z', 4, 1, '2345', '2345', '25', '25', 1, 500, 0, 0, 1),"
    " ('2026-12-01T10:06:00Z', 7, 1, '1123456', '1123456', '147', '1', 0, 500, 0, 0, 1),"
    " ('2026-12-01T10:07:00Z', 4, 1, '5556', '5556', '467', '46', 0, 500, 0, 0, 1),"
    " ('2026-12-01T10:08:00Z', 4, 1, '6789', '6789', '69', '69', 1, 500, 0, 0, 1);";

std::string ReviewMark(const Shot& shot) {
  return AsShown(RowText(shot.text, kTallyRow, 1, 30));
}

// Three runs of one day. The first brings back every hand missed long ago and not retired since,
// the latest miss first: those got right once are due again a day after, those missed at once.
// What it misses or skips comes back in the next run; what it gets right is not due again that
// day. The menu counts the hands due.
TEST(HistoryRun, ReviewBringsBackTheHandsDueTheLatestMissFirstAndWhatARunMissesInTheNext) {
  for (const bool unsorted : {false, true}) {
    SCOPED_TRACE(unsorted ? "unsorted" : "sorted");
    TempFolder folder;
    const std::string path = folder.File("h.sqlite3");
    MakeFile(path, Fixture("history-v1.sql") + kMissedHands);
    Player player{4, {}};
    const std::string start = StartRun(4, unsorted) + "wait=3 ";
    const std::string next = "wait=1 SPACE SPACE wait=1 ";
    // W wrong, S skipped, R right, one letter for each problem of a run.
    const char* runs[] = {"RRWSR", "RRRRR", "RRRRR"};
    std::vector<drive::Step> steps = Script("wait=8 snap=menu0 " + start);
    for (int run = 1; run <= 3; ++run) {
      for (int k = 1; k <= 5; ++k) {
        const std::string name = std::to_string(run) + "." + std::to_string(k);
        const char answer = runs[run - 1][k - 1];
        Append(steps, answer == 'R'   ? player.Right(name)
                      : answer == 'W' ? player.Wrong(name)
                                      : player.Skip(name));
        Append(steps, Script("wait=0.5 snap=" + name + " " + next));
      }
      // The summary, then the menu.
      Append(steps, Script("ESC wait=3 RET wait=3 snap=menu" + std::to_string(run) + " " +
                           (unsorted ? "UP " : "") + "RET wait=3 "));
    }
    const Outcome outcome = RunSteps(std::move(steps), "", 43200, {}, Answer(path, true));
    const auto sortedShown = [&player](const std::string& name) {
      return Digits(Sorted(player.problems[name].shown));
    };
    // Run 1: the four hands due, the latest miss first; then a new hand.
    EXPECT_EQ(sortedShown("1.1"), "5556");
    EXPECT_EQ(sortedShown("1.2"), "2345");
    EXPECT_EQ(sortedShown("1.3"), "1113");
    EXPECT_EQ(sortedShown("1.4"), "3334");
    EXPECT_EQ(ReviewMark(outcome["1.1"]), "  復習 1／4");
    EXPECT_EQ(ReviewMark(outcome["1.4"]), "  復習 4／4");
    EXPECT_EQ(ReviewMark(outcome["1.5"]), "");
    // Run 2: the skip and the miss of run 1, the skip the later.
    EXPECT_EQ(sortedShown("2.1"), "3334");
    EXPECT_EQ(sortedShown("2.2"), "1113");
    EXPECT_EQ(ReviewMark(outcome["2.2"]), "  復習 2／2");
    EXPECT_EQ(ReviewMark(outcome["2.3"]), "");
    // Run 3: none is due.
    EXPECT_EQ(ReviewMark(outcome["3.1"]), "");
    // The menu's count of the 4-tile hands due.
    const auto due = [&outcome](const std::string& name) {
      return AsShown(RowText(outcome[name].text, kMenuDueRow, 1, kTextColumns));
    };
    EXPECT_THAT(due("menu0"), ::testing::HasSubstr("復習 4"));
    EXPECT_THAT(due("menu1"), ::testing::HasSubstr("復習 2"));
    EXPECT_THAT(due("menu2"), ::testing::Not(::testing::HasSubstr("復習")));
    // An unsorted run shows the review hands in an order of their own.
    bool ownOrder = false;
    for (const auto& [name, problem] : player.problems) {
      if (problem.shown != Sorted(problem.shown)) ownOrder = true;
    }
    EXPECT_EQ(ownOrder, unsorted);

    // The rows of the three runs after the twelve of the history.
    RawDb raw(path);
    EXPECT_EQ(raw.Value("SELECT group_concat(review || skipped, ' ') FROM (SELECT review, "
                        "skipped FROM problems WHERE id > 12 ORDER BY id)"),
              "10 10 10 11 00 "
              "10 10 00 00 00 "
              "00 00 00 00 00");
    EXPECT_EQ(raw.Value("SELECT count(*) FROM problems WHERE id > 12 AND sorted = " +
                        std::string(unsorted ? "0" : "1")),
              "15");
  }
}

// The line of the summary that holds `label`, its blanks squeezed to one and none at its ends.
std::string SummaryLine(const Shot& shot, const std::string& label) {
  for (int row = 1; row <= kTextRows; ++row) {
    const std::string shown = ShownText(shot.text, row);
    if (shown.find(label) == std::string::npos) continue;
    std::string squeezed;
    for (const char c : shown) {
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    return squeezed;
  }
  return "(no line " + label + ")";
}

// The summary of a sitting stands beside the size's sittings before it, read from the history:
// the eight 4-tile problems of kMissedHands, four right (the longest streak two), all in 5 s.
// A sitting with no history has no figures before; with --review=off it shows no hands due.
TEST(HistoryRun, TheSummaryOfASittingStandsBesideTheSittingsBefore) {
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "with a history" : "without");
    TempFolder folder;
    const std::string path = folder.File("h.sqlite3");
    MakeFile(path, Fixture("history-v1.sql") + kMissedHands);
    Player player{4, {}};
    std::vector<drive::Step> steps =
        Script("wait=8 snap=menu " + StartRun(4) + "wait=3 snap=first");
    Append(steps, player.Right("a"));
    Append(steps, Script("wait=1.5 SPACE SPACE wait=1"));
    Append(steps, player.Skip("b"));
    Append(steps, Script("wait=1 SPACE SPACE wait=1 ESC wait=1 snap=summary RET wait=3 snap=back"));
    ProgramOptions options = Answer(kept ? path : "");
    options.noHistory = !kept;
    const Outcome outcome = RunSteps(std::move(steps), "", 43200, {}, options);
    const Shot& summary = outcome["summary"];
    EXPECT_EQ(SummaryLine(summary, "今回の成績"), "今回の成績 4枚");
    if (kept) {
      EXPECT_EQ(SummaryLine(summary, "問題数"), "問題数 2 8");
      EXPECT_EQ(SummaryLine(summary, "正解 "), "正解 1 4");
      EXPECT_EQ(SummaryLine(summary, "見送り"), "見送り 1 0");
      EXPECT_EQ(SummaryLine(summary, "正解率"), "正解率 100.0％ 50.0％ ▲向上");
      EXPECT_THAT(SummaryLine(summary, "平均時間"), ::testing::EndsWith(" 5.00秒 ▲向上"));
      EXPECT_EQ(SummaryLine(summary, "最長連続正解"), "最長連続正解 1 2 ▼低下");
    } else {
      EXPECT_EQ(SummaryLine(summary, "問題数"), "問題数 2");
      EXPECT_EQ(SummaryLine(summary, "正解率"), "正解率 100.0％");
    }
    // The thinking time of the one judged, from the problem shown (as the entry melody starts)
    // to its Space: the mean and the best.
    const std::string mean = SummaryLine(summary, "平均時間");
    EXPECT_THAT(mean, ::testing::StartsWith("平均時間 4.5"));
    const std::string best = SummaryLine(summary, "最短時間");
    EXPECT_EQ(best.substr(best.find(' ')), mean.substr(mean.find(' ')));
    EXPECT_EQ(SummaryLine(summary, "何か"), "何かキーを押すとメニューに戻ります");
    EXPECT_THAT(ShownText(outcome["back"].text, 7), ::testing::HasSubstr("メニュ"));
    // Review is off: no hand due is brought back or counted.
    EXPECT_EQ(ReviewMark(outcome["first"]), "");
    EXPECT_THAT(ShownText(outcome["menu"].text, kMenuDueRow),
                ::testing::Not(::testing::HasSubstr("復習")));
  }
}

TEST(HistoryRun, TheProblemScreenShowsTheRunningAccuracyOfItsSize) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  MakeFile(path, Fixture("history-v1.sql") + kMissedHands);
  Player player{4, {}};
  std::vector<drive::Step> steps = Script(StartRun(4) + "wait=3 snap=start");
  Append(steps, player.Right("a"));
  Append(steps, Script("wait=1 SPACE wait=0.5 snap=right SPACE wait=1"));
  Append(steps, player.Wrong("b"));
  Append(
      steps,
      Script("wait=1 SPACE wait=0.5 snap=wrong SPACE wait=1 BS wait=1 SPACE wait=0.5 snap=replay"));
  const Outcome outcome = RunSteps(std::move(steps), "", 43200, {}, Answer(path));
  // Of the eight 4-tile problems of the history, four were right; a replay counts not.
  const auto accuracy = [](const Shot& shot) {
    return AsShown(RowText(shot.text, kTallyRow + 1, 50, kTextColumns));
  };
  // Right-aligned under the tally, the figures in white.
  EXPECT_EQ(accuracy(outcome["start"]), "             通算 50.0％ 8問");
  EXPECT_EQ(accuracy(outcome["right"]), "             通算 55.6％ 9問");
  EXPECT_EQ(accuracy(outcome["wrong"]), "            通算 50.0％ 10問");
  EXPECT_EQ(accuracy(outcome["replay"]), accuracy(outcome["wrong"]));
  EXPECT_EQ(outcome["right"].Colours(kTallyRow + 1).substr(62), "5555.777755.755...");
}

// A problem judged while another program holds the file is not kept: the screen counts it under
// the running accuracy, which counts only what was kept; the next problem is kept again, and the
// program ends with the status that says some were not.
TEST(HistoryRun, AProblemThatCannotBeKeptIsCountedOnTheScreenAndInTheExitStatus) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  MakeFile(path, Fixture("history-v1.sql") + kMissedHands);
  RawDb holder(path, SQLITE_OPEN_READWRITE);
  Player player{4, {}};
  std::vector<drive::Step> steps = Script(StartRun(4) + "wait=3");
  steps.push_back(Call([&holder](Machine&) { holder.Exec("BEGIN IMMEDIATE"); }));
  Append(steps, player.Right("a"));
  Append(steps, Script("wait=1 SPACE wait=0.5 snap=unkept SPACE wait=1"));
  steps.push_back(Call([&holder](Machine&) { holder.Exec("ROLLBACK"); }));
  Append(steps, player.Right("b"));
  Append(steps, Script("wait=1 SPACE wait=0.5 snap=kept SPACE ESC wait=3 ESC"));
  ::testing::internal::CaptureStderr();
  const Outcome outcome = RunSteps(std::move(steps), "", 43200, {}, Answer(path));
  ::testing::internal::GetCapturedStderr();
  const auto row = [](const Shot& shot, int r) {
    return AsShown(RowText(shot.text, r, 50, kTextColumns));
  };
  EXPECT_EQ(row(outcome["unkept"], kTallyRow + 1), "             通算 50.0％ 8問");
  EXPECT_EQ(row(outcome["kept"], kTallyRow + 1), "             通算 55.6％ 9問");
  // Under the review mark, at the left.
  for (const char* shot : {"unkept", "kept"}) {
    EXPECT_EQ(AsShown(RowText(outcome[shot].text, kTallyRow + 1, 1, 30)), "  記録できず 1問");
  }
  EXPECT_EQ(outcome["kept"].Colours(kTallyRow + 1).substr(2, 15), "4444444444.744.");
  EXPECT_EQ(outcome.status, kUnkeptStatus);
  EXPECT_EQ(RawDb(path).Value("SELECT count(*) FROM problems WHERE tile_count = 4"), "9");
}

TEST(HistoryRun, TheMenuOfAnswerModeOpensTheStatisticsPagesLeafedWithTheArrows) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  MakeFile(path, Fixture("history-v1.sql") + kMissedHands);
  const Outcome outcome = RunSteps(
      Script("wait=1 snap=menu TAB wait=1 snap=chart LEFT wait=1 snap=left RIGHT wait=1 snap=table "
             "RIGHT wait=1 snap=missed RIGHT wait=1 snap=beyond ESC wait=1 snap=back"),
      "", 43200, {}, Answer(path));
  EXPECT_EQ(AsShown(outcome["menu"].Row(23)), "      TAB     成績");
  EXPECT_THAT(AsShown(outcome["chart"].Row(2)),
              ::testing::StartsWith("  成績の推移  2026-12-01 ～ 2026-12-02"));
  EXPECT_EQ(outcome["left"].Rows(), outcome["chart"].Rows());
  EXPECT_EQ(AsShown(outcome["table"].Text(2, 1, 40)), "  成績表");
  // Of 4 tiles: 8 problems, 4 right, the median of eight times of 5 seconds.
  EXPECT_THAT(AsShown(outcome["table"].Row(8)),
              ::testing::StartsWith("   4枚       8  50.0%    5.0    5.0"));
  EXPECT_EQ(AsShown(outcome["missed"].Row(7)),
            "   4枚  五五五 六                           四 六 七                        1/1");
  EXPECT_EQ(outcome["beyond"].Rows(), outcome["missed"].Rows());
  EXPECT_EQ(outcome["back"].Rows(), outcome["menu"].Rows());

  // Without answer mode TAB is a key the menu does not use, and no legend offers it.
  const Outcome plain = RunSteps(Script("wait=1 snap=menu TAB wait=1 snap=tab"));
  EXPECT_TRUE(RowBlank(plain["menu"].text, 23));
  EXPECT_EQ(plain["tab"].Rows(), plain["menu"].Rows());
  EXPECT_EQ(plain["tab"].pixels, plain["menu"].pixels);

  // A run that keeps no history says so on its one page.
  ProgramOptions none = Answer("");
  none.noHistory = true;
  const Outcome unkept = RunSteps(Script("TAB wait=1 RIGHT snap=page"), "", 43200, {}, none);
  EXPECT_EQ(AsShown(unkept["page"].Text(12, 1, kTextColumns)),
            "                          この回は記録を取っていません");
  EXPECT_EQ(unkept["page"].Text(1, 76, 3), "1/1");
}

TEST(HistoryRun, AFileThatCannotBeKeptIsSaidInOneLineAndTheDrillGoesOn) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string reason;
  };
  std::unique_ptr<RawDb> holder;
  const std::vector<Case> cases{
      {"missing folder", [](const std::string&) {}, "the folder {DIR}/missing does not exist"},
      {"damaged", [](const std::string& p) { WriteBytes(p, std::string(8192, '\x7F')); },
       "it is damaged or not an SQLite file; it is left as it is"},
      {"locked",
       [&holder](const std::string& p) {
         MakeFile(p, Fixture("history-v1.sql"));
         holder = std::make_unique<RawDb>(p, SQLITE_OPEN_READWRITE);
         holder->Exec("BEGIN EXCLUSIVE");
       },
       "it is locked by another program (is another tenpaku running?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = c.name == std::string("missing folder")
                                 ? folder.File("missing/h.sqlite3")
                                 : folder.File("h.sqlite3");
    c.make(path);
    const std::string before = std::filesystem::exists(path) ? Bytes(path) : "";
    ::testing::internal::CaptureStderr();
    const Outcome outcome = RunSteps(
        Script(StartRun(7) + "wait=3 '1' wait=1 SPACE wait=0.5 snap=judged SPACE ESC wait=3 ESC"),
        "", 43200, {}, Answer(path));
    const std::string said = ::testing::internal::GetCapturedStderr();
    holder.reset();
    std::string reason = c.reason;
    if (const std::size_t at = reason.find("{DIR}"); at != std::string::npos) {
      reason.replace(at, 5, folder.path().string());
    }
    EXPECT_EQ(said, "tenpaku: history " + path + ": " + reason + "; this run keeps no history\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(
        AsShown(RowText(outcome["judged"].text, kGuessRow, kGuessLabelColumn, kTextColumns)),
        ::testing::StartsWith("不正解"));
    EXPECT_TRUE(RowBlank(outcome["judged"].text, kTallyRow + 1));
    if (!before.empty()) {
      EXPECT_EQ(Bytes(path), before);
    }
  }
}

}  // namespace
}  // namespace history_test
