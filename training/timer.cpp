#include "training/timer.h"

#include <cmath>
#include <string_view>

#include "machine/console.h"
#include "machine/music.h"
#include "screens/texts.h"
#include "training/problem_screen.h"

namespace {

constexpr std::string_view kStartSound = "MBL32<<G>G>C";
constexpr std::string_view kStopSound = "MBL32C<G<G>>";
constexpr std::string_view kRecordSound = "MBL32CDEFED";
constexpr std::string_view kChime = "MBL23EGE";
constexpr std::string_view kNextSound = "MBL32C";
constexpr std::string_view kFiguresFormat = " #####     ###@        ###@      ###.#@      ###.#@";
constexpr std::string_view kSecondsMark = "\"";
constexpr float kSecondsPerDay = 86400;
constexpr int kChimeEvery = 50;

// Whole seconds, an exact half to the even neighbour.
int WholeSeconds(float seconds) {
  return static_cast<int>(std::nearbyint(seconds));
}

float Deviation(const TimerState& timer, const ProblemTimeTable& problemTimes) {
  const double mean = timer.MeanTime;
  const double count = static_cast<double>(timer.TimedCount);
  double squareSum = 0;
  if (timer.TimedCount <= kProblemTimeEntries) {
    for (long k = 1; k <= timer.TimedCount; ++k) {
      const double difference = mean - problemTimes[static_cast<std::size_t>(k)];
      squareSum += difference * difference;
    }
  } else {
    // Sum of (mean - t)^2 over every recorded time, from the running sums.
    squareSum = static_cast<double>(timer.WholeSecondSquareSum) -
                2 * mean * static_cast<double>(timer.WholeSecondSum) + count * mean * mean;
    if (squareSum < 0) squareSum = 0;
  }
  return static_cast<float>(std::sqrt(squareSum / count));
}

}  // namespace

float ElapsedSeconds(float start, float now) {
  float elapsed = now - start;
  // A problem shown before midnight and answered after it: the clock has wrapped once.
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

int WrappedDays(float clockSeconds, double machineSeconds) {
  const double days = std::round((machineSeconds - clockSeconds) / kSecondsPerDay);
  return days > 0 ? static_cast<int>(days) : 0;
}

void StartTimer(const ScreenTexts& texts, TimerState& timer) {
  PlayMusic(kStartSound);
  timer.TimerOn = 1;
  timer.ProblemStart = ClockSeconds();
  PrintAt(2, 36, "[ TIMER ]");
  PrintAt(4, 15, texts.timerHeading);
  DrawBox(100, 42, 540, 82, kWhite);
  DrawLine(101, 83, 541, 83, kWhite);
  DrawLine(541, 43, 541, 83, kWhite);
}

void StopTimer(TimerState& timer, const std::string& titleLine, const std::string& creditLine) {
  PlayMusic(kStopSound);
  PrintAt(2, 36, std::string(9, ' '));
  PrintAt(4, 15, std::string(51, ' '));
  PrintAt(5, 15, std::string(53, ' '));
  FillBox(100, 42, 541, 83, kBlack);
  DrawRunTitleLines(titleLine, creditLine);
  // Off, with every figure and running sum back at zero.
  timer = TimerState{.ProblemStart = timer.ProblemStart};
}

void ShowTimerLine(TimerState& timer, int answerStage) {
  if (answerStage == 0) {
    const float now = ClockSeconds();
    if (timer.CountedFrom != timer.ProblemStart) {
      timer.CountedFrom = timer.ProblemStart;
      timer.LastReading = timer.ProblemStart;
      timer.Midnights = 0;
    }
    if (now < timer.LastReading) ++timer.Midnights;
    timer.LastReading = now;
    timer.ElapsedTime = timer.Midnights > 1 ? static_cast<float>(kMaxTimedSeconds)
                                            : ElapsedSeconds(timer.ProblemStart, now);
    // One midnight passed and the clock beyond the start again: more than a day.
    if (timer.Midnights == 1 && now >= timer.ProblemStart) timer.ElapsedTime = kMaxTimedSeconds;
    if (timer.ElapsedTime > kMaxTimedSeconds) timer.ElapsedTime = kMaxTimedSeconds;
  }
  MoveCursor(5, 15);
  PrintFormatted(kFiguresFormat, {static_cast<double>(timer.TimedCount), timer.ElapsedTime,
                                  kSecondsMark, timer.LongestTime, kSecondsMark, timer.MeanTime,
                                  kSecondsMark, timer.TimeDeviation, kSecondsMark});
  // The line moves with the clock only when the whole seconds it shows (rounded half up) go on
  // to the next; a stopped count or a judged problem's stays until a key.
  const bool counting = answerStage == 0 && timer.ElapsedTime < kMaxTimedSeconds;
  const double elapsed = timer.ElapsedTime;
  KeyLoopQuietFor(counting ? std::floor(elapsed + 0.5) + 0.5 - elapsed : kSecondsPerDay);
}

void RecordTime(TimerState& timer, ProblemTimeTable& problemTimes) {
  PlayMusic(kRecordSound);
  timer.TimeSum += timer.ElapsedTime;
  ++timer.TimedCount;
  if (timer.TimedCount % kChimeEvery == 0) PlayMusic(kChime);
  timer.MeanTime = static_cast<float>(timer.TimeSum / static_cast<double>(timer.TimedCount));
  const int whole = WholeSeconds(timer.ElapsedTime);
  // The table keeps the first 999 times; later ones count through the running sums only.
  if (timer.TimedCount <= kProblemTimeEntries) {
    problemTimes[static_cast<std::size_t>(timer.TimedCount)] = static_cast<std::int16_t>(whole);
  }
  timer.WholeSecondSum += whole;
  timer.WholeSecondSquareSum += static_cast<std::int64_t>(whole) * whole;
  if (timer.LongestTime < timer.ElapsedTime) timer.LongestTime = timer.ElapsedTime;
  timer.TimeDeviation = Deviation(timer, problemTimes);
}

void TimerNextProblem() {
  PlayMusic(kNextSound);
  MoveCursor(5, 26);
  PrintFormatted("###", {0.0});
}
