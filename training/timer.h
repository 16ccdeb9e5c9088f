// The timer of a training run: thinking time per problem and running figures over the problems
// timed since it was switched on, shown in a framed panel over the title lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screens/texts.h"

// The table of whole-second times (entries 1..999), owned by the program (HandState).
using ProblemTimeTable = std::array<std::int16_t, 1000>;

struct TimerState {
  int TimerOn = 0;
  float ProblemStart = 0;  // clock reading when the problem was shown or the timer switched on
  float ElapsedTime = 0;   // seconds since ProblemStart, at most 999; frozen while the answer shows
  double TimeSum = 0;      // sum of the recorded ElapsedTime values
  long TimedCount = 0;     // every problem recorded since the timer was switched on
  float LongestTime = 0;
  float MeanTime = 0;
  float TimeDeviation = 0;  // population deviation of the whole-second times from MeanTime
  // Sums of the whole-second times and of their squares, over every recorded problem: they keep
  // the deviation true once more problems are recorded than the table holds.
  std::int64_t WholeSecondSum = 0;
  std::int64_t WholeSecondSquareSum = 0;
  // Midnights the clock has passed since ProblemStart, counted on the key loop's readings, so
  // that a problem left for days still counts as the longest time.
  float CountedFrom = -1;  // the ProblemStart the count belongs to
  float LastReading = 0;
  int Midnights = 0;
};

inline constexpr int kMaxTimedSeconds = 999;
inline constexpr int kProblemTimeEntries = 999;

// ROLL UP while the timer is off: switches it on and draws the panel.
void StartTimer(const ScreenTexts& texts, TimerState& timer);
// ROLL DOWN while the timer is on: removes the panel, restores the title lines, clears figures.
void StopTimer(TimerState& timer, const std::string& titleLine, const std::string& creditLine);
// Every pass of the key loop while the timer is on: updates the running time (unless the answer
// is shown) and prints the figures line.
void ShowTimerLine(TimerState& timer, int answerStage);
// The Space that shows the answer: records ElapsedTime and recomputes the figures.
void RecordTime(TimerState& timer, ProblemTimeTable& problemTimes);
// The Space that moves on: shows 0 in the time column while the next problem is made.
void TimerNextProblem();

// Seconds from `start` to `now` on the time-of-day clock, which wraps at midnight.
float ElapsedSeconds(float start, float now);
// The whole days the clock wrapped through beyond what ElapsedSeconds sees, for two readings
// `clockSeconds` apart (ElapsedSeconds) that machine time, which never wraps, saw
// `machineSeconds` apart: the days that bring the clock's figure nearest machine time's.
int WrappedDays(float clockSeconds, double machineSeconds);
