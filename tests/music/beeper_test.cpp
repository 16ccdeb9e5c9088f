// The player engine on its own: the queue, timing on machine time, and the synthesised wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/sound.h"

namespace {

constexpr std::int64_t kTickSamples = Beeper::kSamplesPerTick;
constexpr int kA = Beeper::kAmplitude;
constexpr int kRamp = Beeper::kRampSamples;

// Machine time of `samples` samples, rounded up as the player does.
std::int64_t NanosOfSamples(std::int64_t samples) {
  // A sample lasts 62,500/3 ns, which is 1/48,000 s. Adding 2 before the division rounds up, so
  // one sample gives 20,834 ns.
  return (samples * 62'500 + 2) / 3;
}
// Converts the whole tick count in one step so that rounding does not build up. Three ticks of 80
// samples are exactly 5,000,000 ns, while three separately rounded ticks would add up to
// 5,000,001.
std::int64_t NanosOfTicks(std::int64_t ticks) {
  return NanosOfSamples(ticks * kTickSamples);
}

// Collects what the player logs and offers both ways to drive it. By default AdvanceTo moves it
// along machine time; after SetDevicePlayback(true) the samples taken by RenderSamples move it
// instead.
struct BeeperFixture : ::testing::Test {
  BeeperFixture() {
    beeper.SetLogSink([this](const SoundEvent& e) { log.push_back(e); });
  }
  void Queue(std::initializer_list<ToneEntry> entries) {
    // ASSERT_TRUE leaves this helper, not the calling test, so a test goes on after a refused
    // entry.
    for (const ToneEntry& e : entries) ASSERT_TRUE(beeper.Enqueue(e));
  }
  std::vector<std::int16_t> Render(int count) {
    // The buffer starts with a non-zero filler, so samples the player fails to write cannot pass
    // for silence.
    std::vector<std::int16_t> out(static_cast<std::size_t>(count), 12345);
    beeper.RenderSamples(out.data(), count);
    return out;
  }
  Beeper beeper;
  std::vector<SoundEvent> log;
};

TEST(ToneQueueTest, KeepsOrderAndCapacityAcrossWrapAround) {
  ToneQueue q;
  for (int i = 0; i < ToneQueue::kCapacity; ++i) ASSERT_TRUE(q.Push({100 + i, i + 1}));
  EXPECT_FALSE(q.Push({1, 1}));
  ToneEntry e;
  // Leaves 130 to 137 at the front. The 30 new entries then wrap round the end of the storage and
  // fill the queue again: 8 + 30 = 38.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(q.Pop(e));
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(q.Push({200 + i, 1}));
  EXPECT_FALSE(q.Push({1, 1}));
  std::vector<int> order;
  while (q.Pop(e)) order.push_back(e.hz);
  ASSERT_EQ(order.size(), 38u);
  EXPECT_EQ(order.front(), 130);
  EXPECT_EQ(order[7], 137);
  EXPECT_EQ(order[8], 200);
  EXPECT_EQ(order.back(), 229);
}

using MachineTimeTest = BeeperFixture;

TEST_F(MachineTimeTest, EntriesJoinWithoutBreakAndTheRunEnds) {
  const std::int64_t t0 = 1'000'000;
  Queue({{440, 31}, {0, 4}, {880, 7}});
  beeper.AdvanceTo(t0);
  EXPECT_TRUE(log.empty()) << "entries wait for Start";
  EXPECT_FALSE(beeper.Idle());

  beeper.Start(t0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], (SoundEvent{t0, SoundEvent::kTone, 440, 31}));
  EXPECT_EQ(beeper.Waiting(), 2);

  beeper.AdvanceTo(t0 + NanosOfTicks(31) - 1);
  EXPECT_EQ(log.size(), 1u) << "one nanosecond before its end the first entry still sounds";
  // The end of an entry belongs to its successor: at exactly this nanosecond the gap has begun.
  beeper.AdvanceTo(t0 + NanosOfTicks(31));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], (SoundEvent{t0 + NanosOfTicks(31), SoundEvent::kGap, 0, 4}));

  beeper.AdvanceTo(t0 + 10 * NanosOfTicks(100));  // far beyond the end: all of it plays
  ASSERT_EQ(log.size(), 3u);
  // An entry passed over by a large advance is logged with its own start, 31 + 4 = 35 ticks into
  // the run, not with the time of the call.
  EXPECT_EQ(log[2], (SoundEvent{t0 + NanosOfTicks(35), SoundEvent::kTone, 880, 7}));
  EXPECT_TRUE(beeper.Idle());
}

TEST_F(MachineTimeTest, IdlePlayerStartsANewRunAtTheGivenTime) {
  Queue({{440, 3}});
  beeper.Start(0);
  beeper.AdvanceTo(5'000'000'000);
  EXPECT_TRUE(beeper.Idle());
  Queue({{523, 3}});
  beeper.Start(7'000'000'001);
  ASSERT_EQ(log.size(), 2u);
  // The new run takes the time given to Start and does not continue from the end of the old run,
  // which lies seconds earlier.
  EXPECT_EQ(log[1].nanos, 7'000'000'001);
}

TEST_F(MachineTimeTest, StartWhilePlayingKeepsTheRunGoing) {
  Queue({{440, 10}});
  beeper.Start(0);
  Queue({{660, 10}});
  beeper.Start(NanosOfTicks(3));  // must not restart the run or cut the sounding entry
  beeper.AdvanceTo(NanosOfTicks(10));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], (SoundEvent{NanosOfTicks(10), SoundEvent::kTone, 660, 10}));
}

TEST_F(MachineTimeTest, FullQueueFreesAPlaceWhenTheSoundingEntryStarts) {
  for (int i = 0; i < ToneQueue::kCapacity; ++i) ASSERT_TRUE(beeper.Enqueue({440, 2}));
  EXPECT_FALSE(beeper.HasRoom());
  EXPECT_FALSE(beeper.Enqueue({440, 2}));
  beeper.Start(0);  // the first entry leaves the queue as it starts sounding
  EXPECT_EQ(beeper.Waiting(), ToneQueue::kCapacity - 1);
  EXPECT_TRUE(beeper.Enqueue({440, 2}));
  EXPECT_FALSE(beeper.HasRoom());
  // After two ticks the second entry starts and leaves the queue, which frees a place again. The
  // sounding entry never counts against the capacity.
  beeper.AdvanceTo(NanosOfTicks(2));
  EXPECT_TRUE(beeper.HasRoom());
}

TEST_F(MachineTimeTest, StopAllSilencesAndDiscardsAndLogsTheStop) {
  Queue({{131, 33000}, {440, 5}});
  beeper.Start(0);
  beeper.AdvanceTo(2'000'000'000);
  // StopAll takes no time, so the stop is logged at the last AdvanceTo, 2 s. The first tone would
  // have lasted 33,000 ticks, or 55 s, so it is cut while sounding.
  beeper.StopAll();
  EXPECT_TRUE(beeper.Idle());
  EXPECT_EQ(beeper.Waiting(), 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], (SoundEvent{2'000'000'000, SoundEvent::kStop, 0, 0}));
  beeper.AdvanceTo(100'000'000'000);
  EXPECT_EQ(log.size(), 2u) << "nothing of the stopped run sounds again";

  Queue({{262, 4}});
  beeper.Start(100'000'000'000);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], (SoundEvent{100'000'000'000, SoundEvent::kTone, 262, 4}));
}

using RenderTest = BeeperFixture;

// Frequency from upward zero crossings, interpolated between samples.
double MeasuredFrequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      // Places the crossing between two samples by a straight line. From -100 to 300 it lies
      // 100/400 = 0.25 of a sample after the first.
      const double at = static_cast<double>(i - 1) + -s[i - 1] / double(s[i] - s[i - 1]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  // One crossing spans no period. The result 0 then fails the comparison with the expected pitch.
  if (crossings < 2) return 0;
  // n crossings enclose n - 1 periods: 441 crossings spread over one second mean 440 Hz.
  return (crossings - 1) / ((last - first) / Beeper::kSampleRate);
}

TEST_F(RenderTest, PitchIsWithinHalfAPercent) {
  beeper.SetDevicePlayback(true);
  for (int hz : {110, 131, 262, 440, 1319, 1568, 1760, 4186, 5920, 7040, 7902}) {
    Queue({{hz, 600}});
    beeper.Start(0);
    // 600 ticks are one second. The entry counts as finished once its last sample is rendered, so
    // the player is idle and the next round can start a new run.
    const auto s = Render(600 * kTickSamples);
    EXPECT_NEAR(MeasuredFrequency(s, kRamp, s.size()), hz, hz * 0.005) << hz << " Hz";
    EXPECT_TRUE(beeper.Idle());
  }
}

// 400 Hz has a half period of exactly 60 samples, so every sample is the envelope times +-A:
// the envelope and the entry's length can be read off exactly.
TEST_F(RenderTest, ToneLengthAndRampsAreExactToTheSample) {
  beeper.SetDevicePlayback(true);
  const int toneTicks = 31, gapTicks = 4;
  Queue({{0, 2}, {400, toneTicks}, {0, gapTicks}});
  beeper.Start(0);
  const auto s = Render((2 + toneTicks + gapTicks + 3) * kTickSamples);
  const int start = 2 * kTickSamples;
  const int end = start + toneTicks * kTickSamples;
  auto level = [&](int i) { return std::abs(static_cast<int>(s[static_cast<std::size_t>(i)])); };
  for (int i = 0; i < start; ++i) ASSERT_EQ(s[static_cast<std::size_t>(i)], 0) << i;
  for (int k = 0; k < kRamp; ++k) {
    // The onset lies inside the tone. Its first sample is already above zero, and at k = kRamp - 1
    // the formula gives exactly kA.
    ASSERT_EQ(level(start + k), (kA * (k + 1) + kRamp / 2) / kRamp) << "onset sample " << k;
  }
  for (int i = start + kRamp; i < end; ++i) ASSERT_EQ(level(i), kA) << i;
  for (int k = 0; k < kRamp; ++k) {
    // The release comes after the tone's end and eats into the gap, so the tone keeps its full
    // level for its whole length. The last release sample is 0.
    ASSERT_EQ(level(end + k), (kA * (kRamp - 1 - k) + kRamp / 2) / kRamp) << "release " << k;
  }
  for (std::size_t i = static_cast<std::size_t>(end + kRamp); i < s.size(); ++i) {
    ASSERT_EQ(s[i], 0) << i;
  }
  EXPECT_GT(s[static_cast<std::size_t>(start)], 0) << "a tone starts on its rising half";
}

TEST_F(RenderTest, JoinedTonesKeepFullLevelAcrossTheSeam) {
  beeper.SetDevicePlayback(true);
  // 400 Hz for 6 ticks is 480 samples, or 4 periods of 120. Both tones change sign exactly on a
  // sample, so a level below kA could come only from a ramp at the seam.
  Queue({{400, 6}, {600, 5}});  // 4 whole periods, then periods of 80 samples
  beeper.Start(0);
  const auto s = Render(11 * kTickSamples);
  for (std::size_t i = kRamp; i < s.size(); ++i) ASSERT_EQ(std::abs(s[i]), kA) << i;
}

// A mix of pitches from the lowest to far above the audible, joins, gaps and a stop in the
// middle of a tone: nothing outside the amplitude, no jump larger than a full square-wave edge.
TEST_F(RenderTest, WaveStaysInRangeWithoutClicks) {
  beeper.SetDevicePlayback(true);
  Queue({{1319, 43},
         {0, 6},
         {1568, 43},
         {7902, 3},
         {0, 1},
         {38, 20},
         {20000, 10},
         {131, 90},
         {262, 1},
         {0, 2},
         {5588, 37},
         {30000, 5},
         {440, 1000}});
  beeper.Start(0);
  // The entries before the last one take 261 ticks, so this stops 39 ticks and 17 samples into the
  // 440 Hz tone.
  auto s = Render(300 * kTickSamples + 17);
  beeper.StopAll();
  const auto after = Render(10 * kTickSamples);
  // Joining both renders puts the step across the stop itself under the jump check.
  s.insert(s.end(), after.begin(), after.end());
  int maxJump = 0, maxLevel = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    maxJump = std::max(maxJump, std::abs(s[i] - s[i - 1]));
    maxLevel = std::max(maxLevel, std::abs(static_cast<int>(s[i])));
  }
  EXPECT_LE(maxLevel, kA);
  EXPECT_LE(maxJump, 2 * kA);
  EXPECT_EQ(s.back(), 0);
}

TEST_F(RenderTest, ChunkedRenderingMatchesOneGo) {
  auto play = [](int chunk) {
    Beeper b;
    b.SetDevicePlayback(true);
    for (const ToneEntry e : {ToneEntry{1319, 43}, ToneEntry{0, 6}, ToneEntry{7040, 31},
                              ToneEntry{1568, 43}, ToneEntry{0, 6}})
      b.Enqueue(e);
    b.Start(0);
    std::vector<std::int16_t> all(140 * kTickSamples);
    for (std::size_t at = 0; at < all.size(); at += static_cast<std::size_t>(chunk)) {
      // The last chunk may be short: 11,200 samples in chunks of 479 end with one of 183.
      const auto n = std::min<std::size_t>(static_cast<std::size_t>(chunk), all.size() - at);
      b.RenderSamples(all.data() + at, static_cast<int>(n));
    }
    return all;
  };
  const auto reference = play(140 * kTickSamples);
  for (int chunk : {1, 7, 80, 479, 1024}) EXPECT_EQ(play(chunk), reference) << "chunk " << chunk;
}

TEST_F(RenderTest, StopFadesOutWithinTheRampAndLogsEntriesSampleExact) {
  beeper.SetDevicePlayback(true);
  Queue({{400, 3}, {0, 1}, {600, 33000}});
  beeper.Start(500);
  // Ends 100 samples into the 600 Hz tone, so the stop hits a sounding entry.
  Render(4 * kTickSamples + 100);
  beeper.AdvanceTo(777);  // records the time only: the device drives the player
  beeper.StopAll();
  const auto s = Render(2 * kRamp);
  for (int k = 0; k < kRamp; ++k) {
    EXPECT_LE(std::abs(static_cast<int>(s[static_cast<std::size_t>(k)])),
              (kA * (kRamp - 1 - k) + kRamp / 2) / kRamp);
  }
  for (std::size_t k = kRamp; k < s.size(); ++k) EXPECT_EQ(s[k], 0);
  EXPECT_TRUE(beeper.Idle());
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], (SoundEvent{500, SoundEvent::kTone, 400, 3}));
  EXPECT_EQ(log[1], (SoundEvent{500 + NanosOfTicks(3), SoundEvent::kGap, 0, 1}));
  EXPECT_EQ(log[2], (SoundEvent{500 + NanosOfTicks(4), SoundEvent::kTone, 600, 33000}));
  // The stop carries the time last given to AdvanceTo, although the entries before it are stamped
  // by rendered samples and may lie later.
  EXPECT_EQ(log[3], (SoundEvent{777, SoundEvent::kStop, 0, 0}));
}

TEST_F(RenderTest, IdleDeviceRendersSilence) {
  beeper.SetDevicePlayback(true);
  const auto s = Render(1000);
  EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](std::int16_t v) { return v == 0; }));
  Queue({{440, 1}});
  const auto held = Render(100);
  EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](std::int16_t v) { return v == 0; }))
      << "queued entries wait for Start";
}

}  // namespace
