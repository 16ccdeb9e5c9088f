// PlayMusic and PlayTone on the headless machine: the language, timing, pitch, blocking and
// errors, observed through the sound log and machine time.
#include "machine/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "machine/headless.h"

namespace {

constexpr std::int64_t kTickNanos = 1'666'667;  // rounded up, as a tick's end is

std::int64_t NanosOfTicks(std::int64_t ticks) {
  // The same conversion as the player's: 80 samples a tick, 62,500/3 ns a sample, rounded up once
  // at the end.
  return (ticks * 80 * 62'500 + 2) / 3;
}

// The octave shifts cancel out, so a string played after this one starts in octave 4 again.
const std::string kOpening = "MBL32<<C>C>C>C<AGEDCGEDC<AG>DC<AGEDCCC>";

// Each test gets its own machine, whose player reports to log. An entry is logged when it starts
// sounding, so log also tells how far the player has come.
struct MusicFixture : ::testing::Test {
  MusicFixture() {
    machine.beeper.SetLogSink([this](const SoundEvent& e) { log.push_back(e); });
  }
  // The tone and gap entries logged so far.
  std::vector<ToneEntry> Entries() const {
    std::vector<ToneEntry> out;
    for (const SoundEvent& e : log) {
      // A stop is an event without length, not a queued entry, so it is left out.
      if (e.kind != SoundEvent::kStop) out.push_back({e.hz, e.ticks});
    }
    return out;
  }
  // Plays everything queued out on machine time.
  void PlayOut() {
    while (!machine.beeper.Idle()) machine.Spend(kTickNanos);
  }
  // Every entry starts where the one before it ended.
  void ExpectJoined() const {
    // Compares each start with the sum of all ticks before it, measured from the first entry. This
    // holds for a single unbroken run, so tests that let the player fall idle in between check
    // their times by hand.
    for (std::size_t i = 1; i < log.size(); ++i) {
      EXPECT_EQ(log[i].nanos - log[0].nanos, NanosOfTicks([&] {
                  std::int64_t t = 0;
                  for (std::size_t k = 0; k < i; ++k) t += log[k].ticks;
                  return t;
                }()))
          << "entry " << i;
    }
  }

  HeadlessMachine headless;
  // Refers into headless, so it has to stay below it.
  Machine& machine = headless.machine;
  std::vector<SoundEvent> log;
};

// Exit status of the program end that `call` causes, or -1 when it returns.
int EndStatus(const std::function<void()>& call) {
  // The program end arrives as an exception, which lets a test go on after it. As -1 is not a
  // status used here, it can stand for a normal return.
  try {
    call();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return -1;
}

// The expected ticks follow from u = 96,000 / (tempo x length), rounded down. Tempo 120 and length
// 32 give 25 units. The normal style sounds 7/8 of them and rests 1/8, each rounded down: 21 and
// 3. A unit is 1.5 ticks, again rounded down, so the entries are 31 and 4 ticks.
struct EntriesCase {
  const char* music;
  std::vector<ToneEntry> entries;
};

// GoogleTest finds this overload by its name and shows the music string when a case fails, not the
// raw bytes of the struct.
void PrintTo(const EntriesCase& c, std::ostream* os) {
  *os << '"' << c.music << '"';
}

// MusicFixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class MusicEntriesTest : public MusicFixture, public ::testing::WithParamInterface<EntriesCase> {};

TEST_P(MusicEntriesTest, QueuesTheseEntries) {
  PlayMusic(GetParam().music);
  PlayOut();
  // Pitches are rounded too: B is 7902 Hz in octave 6, and two octaves lower 7902/4 = 1975.5
  // becomes 1976.
  EXPECT_EQ(Entries(), GetParam().entries);
}

// A = 1760 Hz and C = 1047 Hz in the start-up octave 4.
INSTANTIATE_TEST_SUITE_P(
    Durations, MusicEntriesTest,
    ::testing::Values(
        EntriesCase{"MBL32A", {{1760, 31}, {0, 4}}},    // u 25: tone 21 units, gap 3
        EntriesCase{"MBL24A", {{1760, 42}, {0, 6}}},    // u 33: 28 and 4
        EntriesCase{"MBL23A", {{1760, 43}, {0, 6}}},    // u 34: 29 and 4
        EntriesCase{"MBA", {{1760, 262}, {0, 37}}},     // start-up L4: u 200, 175 and 25
        EntriesCase{"MBT255L64A", {{1760, 6}}},         // u 5: tone 4, gap 0 left out
        EntriesCase{"MBT60A", {{1760, 525}, {0, 75}}},  // u 400
        EntriesCase{"MBMLL32A", {{1760, 37}}},          // legato: the whole 25 units
        EntriesCase{"MBMSL32A", {{1760, 27}, {0, 9}}},  // staccato: 18 and 6 units
        EntriesCase{"MBMSMNL32A", {{1760, 31}, {0, 4}}},
        EntriesCase{"MBL32A16", {{1760, 64}, {0, 9}}},  // length 16 for this note: u 50
        EntriesCase{"MBL32A16A", {{1760, 64}, {0, 9}, {1760, 31}, {0, 4}}},
        EntriesCase{"MBA.", {{1760, 393}, {0, 55}}},   // u 300
        EntriesCase{"MBA..", {{1760, 459}, {0, 64}}},  // u 350
        EntriesCase{"MBL8P4R", {{0, 300}, {0, 150}}},  // rests of the whole note's time
        EntriesCase{"MBP4.", {{0, 450}}}, EntriesCase{"MBL32N0", {{0, 37}}},
        EntriesCase{"mbl32 a  b", {{1760, 31}, {0, 4}, {1976, 31}, {0, 4}}},
        EntriesCase{"MB L 3 2 A", {{1760, 31}, {0, 4}}},  // blanks even inside a number
        EntriesCase{"", {}}, EntriesCase{"MB", {}}));

// Frequencies: the top octave shifted right, the last bit shifted out rounding up.
INSTANTIATE_TEST_SUITE_P(
    Pitch, MusicEntriesTest,
    ::testing::Values(EntriesCase{"MBMLO0A", {{110, 300}}}, EntriesCase{"MBMLO2A", {{440, 300}}},
                      EntriesCase{"MBMLA", {{1760, 300}}}, EntriesCase{"MBMLO6A", {{7040, 300}}},
                      EntriesCase{"MBMLO2C", {{262, 300}}},
                      EntriesCase{"MBMLC#D+E-", {{1109, 300}, {1245, 300}, {1245, 300}}},
                      EntriesCase{"MBMLO6B#O0C-", {{8372, 300}, {62, 300}}},
                      EntriesCase{"MBMLN1N34N84", {{65, 300}, {440, 300}, {7902, 300}}},
                      EntriesCase{"MBMLO0<A>O6>A", {{110, 300}, {7040, 300}}},
                      EntriesCase{"MBL23EGE",
                                  {{1319, 43}, {0, 6}, {1568, 43}, {0, 6}, {1319, 43}, {0, 6}}}));

TEST_F(MusicFixture, ShortStringLeavesOctaveAndKeepsLength) {
  PlayMusic("MBL32<G>");
  EXPECT_EQ(machine.beeper.music.octave, 4);
  // Has no mode or length of its own. The expected 31 and 4 ticks show that L32 was kept from the
  // call before.
  PlayMusic("C");
  PlayOut();
  EXPECT_EQ(Entries(), (std::vector<ToneEntry>{{784, 31}, {0, 4}, {1047, 31}, {0, 4}}));
  const MusicState& s = machine.beeper.music;
  EXPECT_FALSE(s.foreground);
  EXPECT_EQ(s.length, 32);
  EXPECT_EQ(s.tempo, 120);
}

TEST_F(MusicFixture, BackgroundStringsPlayOneAfterTheOther) {
  // A start time other than 0 tells the current machine time apart from a player that counts from
  // zero.
  machine.Spend(123'456'789);
  PlayMusic("MBL23EGE");
  PlayMusic("MBL32<G>");
  EXPECT_EQ(machine.nanos, 123'456'789) << "both return at once";
  PlayOut();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[0].nanos, 123'456'789) << "an idle player starts at the current machine time";
  // EGE makes six entries, three tones and three gaps, so index 6 is the first tone of the second
  // string.
  EXPECT_EQ(log[6].hz, 784);
  ExpectJoined();
}

// How far the player got when PlayMusic returned: entries started, entries waiting.
struct BlockingCase {
  std::string music;
  // Includes the entry that is sounding.
  std::size_t started;
  // Counts queue places only, so the sounding entry is not among them.
  int waiting;
};

void PrintTo(const BlockingCase& c, std::ostream* os) {
  *os << '"' << c.music << '"';
}

class MusicBlockingTest : public MusicFixture,
                          public ::testing::WithParamInterface<BlockingCase> {};

// PlayMusic blocks just while the queue is full. 19 notes make 38 entries: one sounds, 37 wait and
// the call returns at once. 20 notes make 40: one sounds and 38 wait, so the last has to hold
// until the second entry starts. The 48 entries of kOpening need 10 started.
TEST_P(MusicBlockingTest, ReturnsWhenAllButTheLast38HaveStarted) {
  PlayMusic(GetParam().music);
  EXPECT_EQ(log.size(), GetParam().started);
  EXPECT_EQ(machine.beeper.Waiting(), GetParam().waiting);
  if (GetParam().started > 1) {
    EXPECT_GE(machine.nanos, log.back().nanos);
    // The wait ends in the tick in which the last needed place became free.
    EXPECT_LT(machine.nanos, log.back().nanos + kTickNanos) << "returned late";
  } else {
    EXPECT_EQ(machine.nanos, 0) << "returned at once";
  }
  PlayOut();
  // Blocking must not tear a hole into the run: entries added late still join those before them.
  ExpectJoined();
}

INSTANTIATE_TEST_SUITE_P(Strings, MusicBlockingTest,
                         ::testing::Values(BlockingCase{"MBL32" + std::string(19, 'C'), 1, 37},
                                           BlockingCase{"MBL32" + std::string(20, 'C'), 2, 38},
                                           BlockingCase{kOpening, 10, 38},  // 24 notes, 48 entries
                                           BlockingCase{"MBMLL32" + std::string(38, 'C'), 1, 37},
                                           BlockingCase{"MBMLL32" + std::string(41, 'C'), 3, 38}));

TEST_F(MusicFixture, ForegroundWaitsUntilEverythingHasPlayed) {
  PlayMusic("MBL32CDE");
  PlayMusic("MFL32CDE");
  EXPECT_TRUE(machine.beeper.Idle());
  ASSERT_EQ(log.size(), 12u);
  // The end includes the closing gap, so foreground mode waits past the last audible tone.
  const std::int64_t end = log.back().nanos + NanosOfTicks(log.back().ticks);
  EXPECT_GE(machine.nanos, end);
  EXPECT_LT(machine.nanos, end + kTickNanos);
  ExpectJoined();
}

TEST_F(MusicFixture, ProgramStringWithoutModeReliesOnBackgroundLeftBefore) {
  PlayMusic("MBL32C");
  PlayMusic("L32<D#GDF#C#FCE>");
  EXPECT_EQ(machine.nanos, 0);
  // Nine notes in both strings make 18 entries, of which one is sounding. Without the background
  // mode left by the first call, the second would block and move the clock.
  EXPECT_EQ(machine.beeper.Waiting(), 17);
}

TEST_F(MusicFixture, StartUpToneSoundsFiftyFiveSecondsUnlessSilenced) {
  PlayTone(131, 1000);  // foreground start-up mode, yet it does not wait for its own tone
  EXPECT_EQ(machine.nanos, 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], (SoundEvent{0, SoundEvent::kTone, 131, 33000}));
  // 33,000 ticks at 600 a second are 55 s. The two steps stop at 54.99 s and 55.01 s, on either
  // side of the end.
  machine.Spend(54'990'000'000);
  EXPECT_FALSE(machine.beeper.Idle());
  machine.Spend(20'000'000);
  EXPECT_TRUE(machine.beeper.Idle());

  PlayTone(131, 1000);
  machine.Spend(3'000'000'000);
  // A duration of 0 stops the player and queues nothing. The stop falls 3 s after the second tone
  // began at 55.01 s, hence 58.01 s.
  PlayTone(0, 0);
  EXPECT_TRUE(machine.beeper.Idle());
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], (SoundEvent{58'010'000'000, SoundEvent::kStop, 0, 0}));
  machine.Spend(60'000'000'000);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(MusicFixture, StopDiscardsTheQueueAndKeepsTheSettings) {
  PlayMusic(kOpening);
  PlayTone(12345, 0);  // the frequency is not looked at
  EXPECT_TRUE(machine.beeper.Idle());
  EXPECT_EQ(machine.beeper.music.length, 32);
  EXPECT_FALSE(machine.beeper.music.foreground);
  // Not zero, because kOpening had to wait for room. The next note starts a new run at this very
  // time.
  const std::int64_t stoppedAt = machine.nanos;
  PlayMusic("C");
  EXPECT_EQ(log.back(), (SoundEvent{stoppedAt, SoundEvent::kTone, 1047, 31}));
}

// One unit of duration is 33 ticks, or 55 ms.
struct ToneCase {
  int hz;
  double duration;
  int ticks;
};

void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << c.hz << " Hz, " << c.duration;
}

class PlayToneTest : public MusicFixture, public ::testing::WithParamInterface<ToneCase> {};

// Duration 1 is 22 units of 1.5 ticks, so 33. Duration 0.5 is 11 units, and 16.5 ticks are cut to
// 16. A tiny duration still counts as one unit, which gives 1 tick, and the longest cases end at
// 65,535 ticks.
TEST_P(PlayToneTest, QueuesOneEntryOfTwentyTwoUnitsATick) {
  PlayTone(GetParam().hz, GetParam().duration);
  PlayOut();
  EXPECT_EQ(Entries(), (std::vector<ToneEntry>{{GetParam().hz, GetParam().ticks}}));
}

INSTANTIATE_TEST_SUITE_P(Durations, PlayToneTest,
                         ::testing::Values(ToneCase{131, 1000, 33000}, ToneCase{440, 1, 33},
                                           ToneCase{440, 0.5, 16},     // 11 units
                                           ToneCase{440, 0.01, 1},     // at least a unit
                                           ToneCase{38, 2979, 65535},  // units capped
                                           ToneCase{0, 65535.5, 65535}, ToneCase{0, 3, 99}));

TEST_F(MusicFixture, PlayToneWaitsForEarlierEntriesOnlyInForeground) {
  PlayMusic("MBL32CDE");
  PlayTone(440, 1);
  EXPECT_EQ(machine.nanos, 0);
  // Set directly, since a string with MF would itself wait for the queue to empty.
  machine.beeper.music.foreground = true;
  PlayTone(880, 1);
  PlayOut();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[6].hz, 440);
  EXPECT_EQ(log[6].nanos - log[0].nanos, NanosOfTicks(3 * (31 + 4)));
  // The foreground tone went in only once the 440 Hz tone had played, and started at once.
  EXPECT_EQ(log[7].hz, 880);
  // The player has fallen idle by then, so the tone begins a new run up to a tick later. That is
  // why ExpectJoined is not used here.
  EXPECT_GE(log[7].nanos, log[6].nanos + NanosOfTicks(33));
  EXPECT_LT(log[7].nanos, log[6].nanos + NanosOfTicks(33) + kTickNanos);
}

TEST_F(MusicFixture, BackgroundToneWaitsForAPlaceInAFullQueue) {
  PlayMusic("MBL32" + std::string(20, 'C'));  // 40 entries: the second sounds, 38 wait
  ASSERT_EQ(machine.beeper.Waiting(), 38);
  ASSERT_EQ(log.size(), 2u);
  // Background mode returns at once only while there is a place. Here the call waits until the
  // third entry starts, then takes the freed place, so 38 wait again.
  PlayTone(440, 1);
  ASSERT_EQ(log.size(), 3u) << "returned once the sounding entry had made room";
  EXPECT_EQ(machine.beeper.Waiting(), 38);
  EXPECT_GE(machine.nanos, log.back().nanos);
  EXPECT_LT(machine.nanos, log.back().nanos + kTickNanos);
  PlayOut();
  EXPECT_EQ(Entries().back(), (ToneEntry{440, 33}));
  ExpectJoined();
}

TEST_F(MusicFixture, ArgumentErrorsEndTheProgramWithStatusOne) {
  // Several entries sit just outside a range: lengths 0 and 65, tempos 31 and 256, octave 7, note
  // 85. "L 6 5" is 65, as blanks inside a number are skipped. The last string needs its explicit
  // length, because otherwise it would end at the zero byte and be a valid "C".
  const std::vector<std::string> badMusic = {"X",        "MBL",
                                             "MBL0",     "L65",
                                             "L 6 5",    "MX",
                                             "M",        "T31",
                                             "T256",     "T",
                                             "O7",       "O",
                                             "N85",      "N",
                                             "C0",       "C65",
                                             "P0",       "#",
                                             "C##",      "H",
                                             "1",        ";",
                                             "C.#",      "MBC$",
                                             "\x82\xa0", std::string("C\0D", 3)};
  for (const std::string& music : badMusic) {
    HeadlessMachine fresh;
    EXPECT_EQ(EndStatus([&] { PlayMusic(music); }), 1) << music;
  }
  // -0.001 must be refused before it is cut to 0, which would mean a stop. NaN needs care because
  // each ordered comparison with it is false, so a plain test for too small or too large lets it
  // through.
  const std::vector<std::pair<int, double>> badTones = {
      {440, -1}, {440, -0.001}, {440, 65536}, {440, 1e9},
      {1, 1},    {37, 1},       {-5, 1},      {440, std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& [hz, duration] : badTones) {
    HeadlessMachine fresh;
    EXPECT_EQ(EndStatus([&] { PlayTone(hz, duration); }), 1) << hz << " Hz, " << duration;
  }
  // The accepted side of the same limits: with duration 0 the frequency does not matter, 38 Hz is
  // allowed where 37 is not, 0 Hz is a rest, and 65535.9 still passes while 65536 fails.
  for (const auto& [hz, duration] :
       std::vector<std::pair<int, double>>{{5, 0}, {-5, 0}, {38, 1}, {0, 65535.9}, {100000, 1}}) {
    HeadlessMachine fresh;
    EXPECT_EQ(EndStatus([&] { PlayTone(hz, duration); }), -1) << hz << " Hz, " << duration;
  }
}

}  // namespace
