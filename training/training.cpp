#include "training/training.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hands/generators.h"
#include "hands/wait_finder.h"
#include "hands/wait_floor.h"
#include "machine/console.h"
#include "machine/music.h"
#include "machine/sjis.h"
#include "progress/history.h"
#include "progress/progress.h"
#include "progress/run_history.h"
#include "screens/screen_layout.h"
#include "screens/texts.h"
#include "screens/tiles.h"
#include "training/answer_mode.h"
#include "training/mode_screens.h"
#include "training/problem_screen.h"
#include "training/solution_screen.h"
#include "training/sitting_summary.h"
#include "training/timer.h"

namespace {

constexpr std::string_view kEntryMelody = "MBL24EC<GF>D<A#FD#>C<GEDA#FDC>";
constexpr std::string_view kHintSound = "MBL32<G>G<G>G<G>";
constexpr std::string_view kReplaySound = "L32<D#GDF#C#FCE>";
constexpr std::string_view kSortedSound = "MBL32<<F>CFA>C<AFC<F>>";
constexpr std::string_view kOwnOrderSound = "MBL32C<AFC<F>>";

struct Run {
  const RunSettings& settings;
  HandState& hands;  // its TileCount and SortChoice are the run's
  const std::string& titleLine;
  const std::string& creditLine;
  RunState state;
  TimerState timer;
  std::optional<AnswerMode> answer;     // with --answer
  std::optional<SolutionPanel> solution;  // with --answer
  std::optional<WaitFloorTable> floor;  // with --min-waits above 1
  std::optional<RunHistory> history;    // with --answer, when the run keeps a history
  float shownAt = 0;                    // the clock when the problem on the screen was shown
  double shownAtMachine = 0;            // machine time then, which counts the days the clock wraps
  bool replaying = false;               // the problem on the screen was put back with BS
  std::vector<HistoryRow> sitting;      // in answer mode, every problem judged or skipped
};

// The worked solution goes when it shows, and the history's marks that it covered come back.
void PutSolutionAway(Run& run) {
  if (!run.solution || !run.solution->Shown()) return;
  run.solution->Hide();
  if (run.history) run.history->Redraw();
}

template <typename To, typename From>
void CopyTiles(To& to, const From& from, int count) {
  std::copy_n(from.begin(), count, to.begin());
}

// Draws the hand, starts its time and works out its waits.
void ShowProblem(Run& run) {
  FillShownHand(run.hands);
  DrawHandNumerals(run.hands.ShownHand, run.hands.TileCount, TileFaceOf(run.settings.digits));
  run.timer.ProblemStart = ClockSeconds();
  run.shownAt = run.timer.ProblemStart;
  run.shownAtMachine = MachineSeconds();
  FindWaits(run.hands);
}

void ShowHint(Run& run) {
  if (run.state.HintUsed == 0 && run.state.AnswerStage == 0) {
    PlayMusic(kHintSound);
    run.state.WaitCount = static_cast<int>(
        std::count(run.hands.WaitFlags.begin(), run.hands.WaitFlags.begin() + 9, 1));
    MoveCursor(kAnswerRow, kAnswerColumn);
    PrintNumber(static_cast<float>(run.state.WaitCount), false);
    PrintText(run.state.WaitCount == 1 ? run.settings.texts.hintWordOne
                                       : run.settings.texts.hintWord);
  }
  run.state.HintUsed = 1;
}

// BS: puts the previous problem back on the screen, to be shown, timed and solved again.
void ReplayPrevious(Run& run) {
  static const std::string kReplayBlank = Sjis("　　               　　　　　");
  PlayMusic(kReplaySound);
  CopyTiles(run.hands.HandTiles, run.hands.PreviousHand, run.hands.TileCount);
  CopyTiles(run.hands.ShuffledHand, run.hands.PreviousShuffledHand, run.hands.TileCount);
  run.state.AnswerStage = 0;
  run.state.HasPrevious = 0;
  run.replaying = true;
  if (run.answer) run.answer->Clear();
  PutSolutionAway(run);
  if (run.history) run.history->NoteReplay();
  PrintAt(kAnswerRow, kReplayMarkColumn, "*");
  MoveCursor(kAnswerRow, kAnswerColumn);
  PrintText(kReplayBlank, false);
  // The blank above ends at column 34; an answer of nine numbers reaches further, so the rest
  // of the widest answer is blanked too.
  PrintText(std::string(kAnswerRowEnd - (kAnswerColumn + 29) + 1, ' '));
}

void ToggleSortedOrder(Run& run) {
  if (run.hands.SortChoice != 1) return;
  if (run.state.SortedShown == 0) {
    PlayMusic(kSortedSound);
    CopyTiles(run.hands.ShownHand, run.hands.HandTiles, run.hands.TileCount);
    run.state.SortedShown = 1;
  } else {
    PlayMusic(kOwnOrderSound);
    CopyTiles(run.hands.ShownHand, run.hands.ShuffledHand, run.hands.TileCount);
    run.state.SortedShown = 0;
  }
  DrawHandNumerals(run.hands.ShownHand, run.hands.TileCount, TileFaceOf(run.settings.digits));
  // The numerals of coloured tiles leave black; the timer line printed later in this pass
  // keeps the loop's white.
  SetTextColour(kWhite);
}

// The thinking time from the problem shown to `judgedAt` on the clock, with the whole days it
// wrapped through counted from machine time, in hundredths: at most what a history keeps.
int ThinkingHundredths(const Run& run, float judgedAt, double judgedAtMachine) {
  constexpr std::int64_t kHundredthsPerDay = 86400 * 100;
  const float onClock = ElapsedSeconds(run.shownAt, judgedAt);
  const int days = WrappedDays(onClock, judgedAtMachine - run.shownAtMachine);
  const std::int64_t hundredths = std::lround(onClock * 100.0f) + days * kHundredthsPerDay;
  return static_cast<int>(std::min<std::int64_t>(hundredths, kMostThinkingHundredths));
}

// What the summary of the sitting reads of a problem judged or skipped.
void NoteInSitting(Run& run, Verdict verdict, int thinkingHundredths) {
  HistoryRow row;
  row.tileCount = run.hands.TileCount;
  row.correct = verdict == Verdict::kRight;
  row.skipped = verdict == Verdict::kSkipped;
  row.thinkingHundredths = thinkingHundredths;
  row.replay = run.replaying;
  run.sitting.push_back(row);
}

// Space: the first shows the answer, the second finishes the problem. True when finished.
bool SpaceStep(Run& run) {
  // The thinking time ends with this Space, before anything is drawn for it.
  const float judgedAt = run.answer && run.state.AnswerStage == 0 ? ClockSeconds() : 0;
  const double judgedAtMachine = MachineSeconds();
  run.state.SortedShown = 0;
  if (run.timer.TimerOn == 1) {
    if (run.state.AnswerStage == 0) {
      RecordTime(run.timer, run.hands.ProblemTimes);
    } else {
      TimerNextProblem();
    }
  }
  if (run.state.AnswerStage == 0) {
    DrawWinningTiles(run.settings.texts, run.hands.WaitFlags);
    if (run.answer) {
      const Verdict verdict = run.answer->Judge(run.hands.WaitFlags);
      // From the problem shown, whether or not the timer runs.
      const int thinking = ThinkingHundredths(run, judgedAt, judgedAtMachine);
      NoteInSitting(run, verdict, thinking);
      if (run.history) {
        run.history->Keep(run.hands, run.answer->Guess(), verdict == Verdict::kRight,
                          verdict == Verdict::kSkipped, thinking, run.answer->HintShown(),
                          run.replaying);
      }
    }
  }
  ++run.state.AnswerStage;
  if (run.state.AnswerStage < 2) return false;
  if (run.answer) run.answer->Clear();
  PutSolutionAway(run);
  PrintAt(kAnswerRow, kReplayMarkColumn, " ");
  PrintAt(kAnswerRow, kAnswerColumn, std::string(kAnswerBlankWidth, ' '));
  CopyTiles(run.hands.PreviousHand, run.hands.HandTiles, run.hands.TileCount);
  CopyTiles(run.hands.PreviousShuffledHand, run.hands.ShuffledHand, run.hands.TileCount);
  run.state.HasPrevious = 1;
  run.state.AnswerStage = 0;
  run.state.HintUsed = 0;
  return true;
}

enum class PassResult { kNextPass, kShowAgain, kNewProblem, kEndRun };

// In answer mode, Return after the digits of a guess judges it as Space does.
bool JudgesWithReturn(const Run& run, std::string_view key) {
  if (key != kKeyReturn || !run.answer || run.state.AnswerStage != 0) return false;
  const std::array<bool, 9>& guess = run.answer->Guess();
  return std::find(guess.begin(), guess.end(), true) != guess.end();
}

// One pass of the key loop; polls without waiting.
PassResult KeyLoopPass(Run& run) {
  SetTextColour(kWhite);
  run.state.WaitCount = 0;
  const std::string key = ReadKey();
  if (key == kKeyHelp && run.solution && run.state.AnswerStage == 1) {
    // Once the guess is judged, HELP shows or hides the worked solution.
    if (run.solution->Shown()) {
      PutSolutionAway(run);
    } else {
      run.solution->Toggle(run.hands, run.answer->Guess());
    }
  } else if (key == kKeyHelp) {
    ShowHint(run);
    // The hint printed its count in this pass.
    if (run.answer && run.state.WaitCount > 0) run.answer->NoteHint();
  } else if (key == kKeyEsc) {
    return PassResult::kEndRun;
  } else if (key == kKeyBs) {
    if (run.state.HasPrevious == 1) {
      ReplayPrevious(run);
      return PassResult::kShowAgain;
    }
  } else if (key == kKeyHome) {
    ToggleSortedOrder(run);
  } else if (key == kKeyRollUp) {
    if (run.timer.TimerOn == 0) StartTimer(run.settings.texts, run.timer);
  } else if (key == kKeyRollDown) {
    if (run.timer.TimerOn == 1) StopTimer(run.timer, run.titleLine, run.creditLine);
  } else if (run.answer) {
    run.answer->PressKey(key);
  }
  if (run.timer.TimerOn == 1) ShowTimerLine(run.timer, run.state.AnswerStage);
  if ((key == kKeySpace || JudgesWithReturn(run, key)) && SpaceStep(run)) {
    return PassResult::kNewProblem;
  }
  return PassResult::kNextPass;
}

// The summary of a sitting that judged or skipped a problem, until a key is pressed.
void EndSitting(const Run& run) {
  if (run.sitting.empty()) return;
  std::vector<HistoryRow> recent =
      run.history ? run.history->LastJudgedBefore() : std::vector<HistoryRow>{};
  recent.insert(recent.end(), run.sitting.begin(), run.sitting.end());
  SittingSummary summary;
  summary.tileCount = run.hands.TileCount;
  summary.now = SittingFiguresOf(run.sitting);
  if (run.history && run.history->Before().judged + run.history->Before().skipped > 0) {
    summary.before = run.history->Before();
  }
  if (Mastered(recent)) summary.nextTileCount = NextTileCount(run.hands.TileCount);
  ShowSittingSummary(DrillTextsIn(run.settings.language), summary);
}

}  // namespace

void RunTraining(const RunSettings& settings, HandState& hands, int tileCount, int sortChoice,
                 int pairKind, int meldCount, const std::string& titleLine,
                 const std::string& creditLine) {
  hands.TileCount = tileCount;
  hands.SortChoice = sortChoice;
  hands.PairKind = pairKind;
  hands.MeldCount = meldCount;
  Run run{settings, hands, titleLine, creditLine, {}, {}, {}, {}, {}, {}, 0, 0, false, {}};
  PlayMusic(kEntryMelody);
  DrawProblemScreen(settings.texts, tileCount, sortChoice, titleLine, creditLine);
  if (settings.answer) {
    run.answer.emplace(settings.texts.answer, DrillTextsIn(settings.language));
    run.solution.emplace(settings.texts, tileCount, sortChoice);
  }
  if (settings.minWaits > 1) {
    run.floor = MakeWaitFloorTable({tileCount, pairKind, meldCount}, settings.minWaits);
    DrawFloorNotice(settings.texts.answer, run.floor->Floor);
  }
  if (run.answer && settings.history != nullptr) {
    run.history.emplace(settings.progressTexts, *settings.history, hands,
                        run.floor ? run.floor->Floor : 1, settings.review, LocalToday());
  }
  for (;;) {
    // The hands due for review come before the new ones.
    const bool review = run.history && run.history->TakeReviewHand(hands);
    if (!review && run.floor) {
      GenerateProblemFrom(hands, run.floor->Hands);
    } else if (!review) {
      GenerateProblem(hands);
    }
    run.replaying = false;
    PassResult result = PassResult::kShowAgain;
    while (result == PassResult::kShowAgain) {
      ShowProblem(run);
      do {
        result = KeyLoopPass(run);
      } while (result == PassResult::kNextPass);
      if (result == PassResult::kEndRun) {
        if (run.answer) EndSitting(run);
        return;
      }
    }
  }
}
