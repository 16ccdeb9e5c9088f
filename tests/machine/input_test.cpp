// Keys, clock, random source, command line and the end of the program.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "fixture.h"
#include "machine/machine.h"

namespace {

using InputTest = MachineTest;

// A read that finds no key returns an empty string and adds kEmptyReadKeyNanos to the machine's
// time, so a program polling in a loop still moves its clock on.
TEST_F(InputTest, ReadKeyReturnsKeysInOrderAndEmptyWhenNone) {
  const std::int64_t before = m.nanos;
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(m.nanos - before, pacing::kEmptyReadKeyNanos);
  m.PushKey(kKeyUp);
  m.PushKey(kKeyReturn);
  m.PushKey(FunctionKey(10, true));
  FillBox(0, 0, 639, 399, kWhite);  // a long drawing between the presses and the reads
  // Taken after the drawing, so that the later check measures the three reads alone.
  const std::int64_t start = m.nanos;
  // The length 2 is needed: built from the bare literal, the string would stop at the leading zero
  // byte and be empty.
  EXPECT_EQ(ReadKey(), std::string("\0H", 2));
  EXPECT_EQ(ReadKey(), "\r");
  EXPECT_EQ(ReadKey(), std::string("\0\x5D", 2));
  EXPECT_EQ(m.nanos, start);  // a pending key costs nothing
  EXPECT_EQ(ReadKey(), "");
}

TEST_F(InputTest, KeyQueueIsBoundedAndDropsKeysThatFindItFull) {
  for (int i = 0; i < Machine::kKeyQueueSize; ++i) {
    EXPECT_TRUE(m.PushKey(std::string(1, static_cast<char>('0' + i % 10))));
  }
  EXPECT_FALSE(m.PushKey("x"));
  EXPECT_EQ(ReadKey(), "0");
  // The one read above freed one place, and "y" takes it behind the digits still waiting.
  EXPECT_TRUE(m.PushKey("y"));
  std::string last;
  // The queue is full again, so this many reads empty it exactly and the last one must give "y",
  // the newest key.
  for (int i = 0; i < Machine::kKeyQueueSize; ++i) last = ReadKey();
  EXPECT_EQ(last, "y");
  EXPECT_EQ(ReadKey(), "");
  // The queue is empty here, so these two are refused for their length and not for want of room.
  EXPECT_FALSE(m.PushKey(""));
  EXPECT_FALSE(m.PushKey("abc"));
}

// Plain codes count up from 0x3B and shifted ones from 0x54: F10 is 0x3B + 9 = 0x44. A number
// outside 1 to 10 gives an empty string.
TEST(FunctionKeyTest, Codes) {
  EXPECT_EQ(FunctionKey(1), std::string("\0\x3B", 2));
  EXPECT_EQ(FunctionKey(10), std::string("\0\x44", 2));
  EXPECT_EQ(FunctionKey(1, true), std::string("\0\x54", 2));
  EXPECT_EQ(FunctionKey(0), "");
  EXPECT_EQ(FunctionKey(11), "");
}

// A host that presses a key when the program finds the queue empty, as a driver does.
class PressingHost : public HeadlessHost {
 public:
  int calls = 0;
  void KeyQueueEmpty(Machine& machine) override {
    // Only the second call presses a key, so one host shows both outcomes of an empty queue.
    if (++calls == 2) machine.PushKey(kKeyEsc);
  }
};

TEST(HostTest, ReadKeyAsksTheHostBeforeChargingAnEmptyRead) {
  PressingHost host;
  Machine machine(host);
  ScopedInstall installed(machine);
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(machine.nanos, pacing::kEmptyReadKeyNanos);
  // The host's second call pushes Esc before ReadKey gives up, so this read returns it and the
  // time stays at one empty read's charge.
  EXPECT_EQ(ReadKey(), "\x1B");
  EXPECT_EQ(machine.nanos, pacing::kEmptyReadKeyNanos);
}

TEST(ClockTest, FollowsMachineTimeInHundredthsAroundMidnight) {
  HeadlessMachine headless("", 86399.98);
  Machine& m = headless.machine;
  const float before = ClockSeconds();
  EXPECT_FLOAT_EQ(before, 86399.98f);
  // 86399.98 + 0.03 = 86400.01, which wraps past midnight to 0.01.
  m.Spend(30'000'000);  // 30 ms later
  const float after = ClockSeconds();
  EXPECT_GT(before, 86399.0f);
  EXPECT_LT(after, 1.0f);
  EXPECT_FLOAT_EQ(after, 0.01f);
  EXPECT_GE(after, 0.0f);
}

TEST(ClockTest, ReadingChargesTimeSoTheClockMovesOn) {
  HeadlessMachine headless("", 100.0);
  float first = ClockSeconds();
  float later = first;
  int reads = 0;
  // The limit on reads ends the loop if the clock stands still; the checks below then fail instead
  // of the test hanging.
  while (later == first && reads < 10'000) {
    later = ClockSeconds();
    ++reads;
  }
  EXPECT_FLOAT_EQ(later, 100.01f);
  // The extra one is the read made before the loop.
  EXPECT_EQ(headless.machine.nanos, (reads + 1) * pacing::kClockNanos);
}

TEST(ClockTest, HeadlessTimeOfDayIsFlooredToHundredths) {
  HeadlessHost host(0);
  Machine machine(host);
  struct Case {
    double start;
    std::int64_t nanos;
    float expected;
  } cases[] = {
      {0, 0, 0.0f},
      {0, 9'999'999, 0.0f},
      {0, 10'000'000, 0.01f},
      {43200, 1'234'567'890, 43201.23f},
      {86399.99, 10'000'000, 0.0f},
      {86400 * 2 + 5, 0, 5.0f},
  };
  // TimeOfDay is called directly, without ClockSeconds and its charge, so nanos stays just as set.
  // For 43200 and 1'234'567'890 ns the sum 43201.2345... is cut to 43201.23.
  for (const Case& c : cases) {
    host.startSeconds = c.start;
    machine.nanos = c.nanos;
    EXPECT_FLOAT_EQ(host.TimeOfDay(machine), c.expected) << c.start << " " << c.nanos;
  }
}

TEST(RandomTest, SeedTakesTheDoublesBitPattern) {
  HeadlessMachine headless;
  Machine& m = headless.machine;
  for (const double seed : {0.0, 1.0, 43200.25, 86399.99, -3.5}) {
    m.randomState = 0xABCDEF;
    SeedRandom(seed);
    const auto bits = std::bit_cast<std::uint64_t>(seed);
    // The double's upper half is folded to 16 bits. For 43200.25 that half is 0x40E51808, so
    // 0x1808 ^ 0x40E5 = 0x58ED and the state becomes 0x58EDEF.
    const std::uint32_t high = static_cast<std::uint32_t>(((bits >> 32) & 0xFFFF) ^ (bits >> 48));
    EXPECT_EQ(m.randomState, (high << 8) | 0xEF) << seed;
  }
  m.randomState = 0x123456;
  SeedRandom(1.0);  // 0x3FF0000000000000: 0x0000 ^ 0x3FF0
  EXPECT_EQ(m.randomState, 0x3FF056u);
}

TEST(RandomTest, ValuesAreMultiplesOfTwoToTheMinus24InRangeAndRepeatAfterSeeding) {
  HeadlessMachine headless;
  headless.machine.randomState = 0x77;  // seeding keeps the low byte
  SeedRandom(1234.5);
  std::vector<float> first;
  for (int i = 0; i < 1000; ++i) {
    const float r = NextRandom();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    // Scaling by 2^24 only changes the float's exponent, so the product is exact and must be a
    // whole number.
    ASSERT_EQ(r * 16777216.0f, std::floor(r * 16777216.0f));
    first.push_back(r);
  }
  // The draws above changed the low byte, which seeding does not set; without this line the second
  // run would start from another state.
  headless.machine.randomState = 0x77;
  SeedRandom(1234.5);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(NextRandom(), first[static_cast<std::size_t>(i)]);
}

TEST(RandomTest, GeneratorRunsThroughEveryState) {
  std::uint32_t x = lcg::kStart;
  std::uint32_t steps = 0;
  // The body must run before the test, since x starts out equal to kStart. The bound on steps lets
  // a generator that never returns to its start fail rather than loop forever.
  do {
    x = (lcg::kMultiplier * x + lcg::kIncrement) & lcg::kMask;
    ++steps;
  } while (x != lcg::kStart && steps <= (1u << 24));
  EXPECT_EQ(steps, 1u << 24);
}

TEST(RandomTest, StateOneStepBeforeTopGivesValueBelowOne) {
  HeadlessMachine headless;
  // Find the state whose successor is 2^24 - 1: the largest value, still below 1.
  const std::uint32_t target = lcg::kMask;
  // The search ends because the generator passes through all 2^24 states, so some state leads to
  // the target.
  std::uint32_t x = 0;
  while (((lcg::kMultiplier * x + lcg::kIncrement) & lcg::kMask) != target) ++x;
  headless.machine.randomState = x;
  const float r = NextRandom();
  EXPECT_LT(r, 1.0f);
  // (2^24 - 1) / 2^24 fits a float's 24-bit significand exactly; a result rounded up would be 1.0.
  EXPECT_EQ(r, 1.0f - 1.0f / 16777216.0f);
}

// Leading blanks go and trailing ones stay, the text ends at the carriage return, and only
// single-byte letters a to z become capitals.
TEST(CommandTailTest, Rules) {
  struct Case {
    std::string line;
    std::string tail;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {" -c", "-C"},
      {"-C ", "-C "},
      {"  -c  ", "-C  "},
      {"abc xyz", "ABC XYZ"},
      {"-c\r\nrest", "-C"},
      {Sjis("ｱa萬b"), Sjis("ｱA萬B")},
      {"\x81"
       "a",
       "\x81"
       "a"},               // "a" is the trail byte of a double-width character
      {"x\x81", "X\x81"},  // a lone lead byte at the end
  };
  for (const Case& c : cases) {
    HeadlessMachine headless(c.line);
    EXPECT_EQ(CommandTail(), c.tail) << c.line;
  }
}

TEST(EndTest, EndProgramEndsWithStatusZeroAndStopsTheSound) {
  HeadlessMachine headless;
  headless.machine.beeper.Enqueue({440, 60});
  headless.machine.beeper.Start(0);
  // Starts at a value no check accepts, so an EndProgram that returned without throwing would fail
  // the test.
  int status = -1;
  try {
    EndProgram();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(headless.machine.beeper.Idle());
}

TEST(PauseTest, IdlePauseChargesEachStep) {
  HeadlessMachine headless;
  IdlePause(1000);
  EXPECT_EQ(headless.machine.nanos, 1000 * pacing::kIdleStepNanos);
  // Zero and negative counts charge nothing, so the total stays as it was.
  IdlePause(0);
  IdlePause(-5);
  EXPECT_EQ(headless.machine.nanos, 1000 * pacing::kIdleStepNanos);
}

TEST(SoundWaitTest, DefaultWaitLetsMachineTimeRunTickByTick) {
  HeadlessMachine headless;
  Machine& m = headless.machine;
  int checks = 0;
  // The condition is tested before each tick is spent: false three times, then true, which makes
  // three ticks.
  m.host.WaitForSound(m, [&] { return ++checks > 3; });
  EXPECT_EQ(m.nanos, 3 * pacing::kSoundTickNanos);
}

TEST(InstallTest, HeadlessMachineInstallsItselfForItsLifetime) {
  {
    HeadlessMachine outer;
    {
      HeadlessMachine inner;
      EXPECT_EQ(&TheMachine(), &inner.machine);
    }
    // The end of the inner machine puts the outer one back, not null.
    EXPECT_EQ(&TheMachine(), &outer.machine);
  }
  EXPECT_EQ(InstalledMachine(), nullptr);
  // With nothing installed, InstalledMachine gives null while TheMachine ends the process, so the
  // call runs in a death test's child process.
  EXPECT_DEATH(TheMachine(), "no machine");
}

}  // namespace
