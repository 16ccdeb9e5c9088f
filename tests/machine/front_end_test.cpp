// The seam every front end runs on: pacing against real time, frames published only when the
// picture changed, keys handed over from other threads, and the end of the program.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "front_ends/seam/front_end.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/music.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(Pacer, WaitsOnlyWhenMachineTimeLeadsByMoreThanTheBound) {
  struct Case {
    std::int64_t machineNanos;
    std::chrono::nanoseconds real;
    bool waits;
  };
  const std::vector<Case> cases = {
      {0, 0ns, false},
      {Pacer::kMaxLeadNanos, 0ns, false},
      {Pacer::kMaxLeadNanos + 1, 0ns, true},
      {50'000'000, 45ms, false},
      {50'000'000, 30ms, true},
  };
  const Clock::time_point origin{};
  for (const Case& c : cases) {
    Pacer pacer;
    pacer.Start(origin);
    const std::optional<Clock::time_point> until = pacer.Check(c.machineNanos, origin + c.real);
    EXPECT_EQ(until.has_value(), c.waits) << c.machineNanos << " at " << c.real.count();
    if (until) {
      EXPECT_EQ(*until, origin + std::chrono::nanoseconds(c.machineNanos));
    }
  }
}

TEST(Pacer, AHostBehindTheModelForgetsLagBeyondTheBoundAndNeverRaces) {
  const Clock::time_point origin{};
  Pacer pacer;
  pacer.Start(origin);
  // Half a second behind: only the last 100 ms of lag are kept.
  EXPECT_FALSE(pacer.Check(0, origin + 500ms).has_value());
  EXPECT_EQ(pacer.RealNanos(origin + 500ms), Pacer::kMaxLagNanos);
  // Machine time now catches up only those 100 ms before it must wait again.
  EXPECT_FALSE(pacer.Check(Pacer::kMaxLagNanos, origin + 500ms).has_value());
  EXPECT_TRUE(pacer.Check(Pacer::kMaxLagNanos + Pacer::kMaxLeadNanos + 1, origin + 500ms));
  // Lag within the bound is kept whole.
  Pacer within;
  within.Start(origin);
  EXPECT_FALSE(within.Check(0, origin + 60ms).has_value());
  EXPECT_EQ(within.RealNanos(origin + 60ms), 60'000'000);
}

// A real-time front end that records what the seam asks of it.
class RecordingFrontEnd : public FrontEnd {
 public:
  explicit RecordingFrontEnd(std::chrono::nanoseconds period) : period_(period) {}
  std::vector<Frame> presents;
  std::vector<Clock::time_point> yields;
  std::vector<int> ends;
  int polls = 0;

  void DeliverKeys(Machine& machine) override {
    (void)machine;
    ++polls;
  }
  void Present(const Frame& frame) override { presents.push_back(frame); }
  void YieldUntil(Clock::time_point until) override {
    yields.push_back(until);
    FrontEnd::YieldUntil(until);
  }
  void End(int status) override { ends.push_back(status); }
  std::chrono::nanoseconds FramePeriod() const override { return period_; }
  bool PresentsFinishedRedraws() const override { return finishedRedraws; }
  bool finishedRedraws = false;

 private:
  std::chrono::nanoseconds period_;
};

int RunOn(FrontEnd& front, const std::function<void()>& program) {
  return RunProgram(front, RunOptions{}, program);
}

TEST(RunProgram, SleepsWhileMachineTimeRunsAheadOfRealTime) {
  RecordingFrontEnd front(0ns);
  const Clock::time_point start = Clock::now();
  // 300 ms of machine time in one charge: far enough ahead that only a stall of the program's
  // thread for longer than that could leave it behind real time.
  RunOn(front, [] { IdlePause(2000); });
  ASSERT_FALSE(front.yields.empty());
  // The wait is for the end of the pause, measured from the run's start (at or after `start`),
  // and it was slept.
  EXPECT_GE(front.yields.back(), start + 300ms);
  EXPECT_GE(Clock::now(), start + 300ms);
}

TEST(RunProgram, PresentsAFrameOnlyWhenThePictureChanged) {
  RecordingFrontEnd front(0ns);
  RunOn(front, [] {
    const auto poll = [] {
      for (int i = 0; i < 3; ++i) (void)ReadKey();
    };
    PrintAt(1, 1, "A");
    poll();
    PrintAt(1, 1, "A");  // the same text over itself
    FillBox(0, 100, 99, 199, 0);  // black over black
    PrintAt(3, 1, "  ");  // blanks over blanks
    poll();
    FillBox(10, 10, 20, 20, 5);
    poll();
    FillBox(10, 10, 20, 20, 5);  // a box over itself
    DrawLine(10, 10, 20, 20, 5);
    SetPixel(15, 15, 5);
    poll();
  });
  ASSERT_EQ(front.presents.size(), 2u);
  EXPECT_EQ(front.presents[0].text[0].code, 'A');
  EXPECT_EQ(front.presents[0].pixels[10 * kScreenWidth + 10], 0);
  EXPECT_EQ(front.presents[1].pixels[10 * kScreenWidth + 10], 5);
  EXPECT_EQ(front.presents[1].version, front.presents[0].version + 1);
}

TEST(RunProgram, PresentsAtMostOncePerRefresh) {
  RecordingFrontEnd front(1h);
  RunOn(front, [] {
    for (int i = 0; i < 20; ++i) {
      PrintAt(1, 1, i % 2 == 0 ? "A" : "B");
      (void)ReadKey();
    }
  });
  EXPECT_EQ(front.presents.size(), 1u);
}

TEST(RunProgram, ARedrawIsPresentedOnceAndFinishedWhenTheProgramPollsForKeys) {
  struct Case {
    bool finishedRedraws;
    std::uint16_t tenthCell;  // of the one frame a refresh allows
  };
  // Without PresentsFinishedRedraws the first charge of the redraw shows it as far as it got.
  for (const Case& c : {Case{true, 'X'}, Case{false, ' '}}) {
    RecordingFrontEnd front(1h);
    front.finishedRedraws = c.finishedRedraws;
    RunOn(front, [] {
      for (int column = 1; column <= 10; ++column) PrintAt(1, column, "X");
      (void)ReadKey();
    });
    ASSERT_EQ(front.presents.size(), 1u);
    EXPECT_EQ(front.presents[0].text[9].code, c.tenthCell) << c.finishedRedraws;
  }
}

TEST(RunProgram, AHostSlowerThanTheModelShowsAPictureStillChangingAfterARefresh) {
  RecordingFrontEnd front(1ms);
  front.finishedRedraws = true;
  RunOn(front, [] {
    // Never polls and never runs ahead: each step takes longer in real time than the model says.
    for (int column = 1; column <= 6; ++column) {
      PrintAt(1, column, "X");
      std::this_thread::sleep_for(3ms);
    }
  });
  EXPECT_GE(front.presents.size(), 2u);
}

// A front end whose waits end when a key arrives, as the window's and the terminal's do; it
// counts its presents and notes when each came and what it showed first.
class KeyWakingFrontEnd : public FrontEnd {
 public:
  explicit KeyWakingFrontEnd(std::chrono::nanoseconds period) : period_(period) {}
  KeyInbox inbox;
  std::vector<std::pair<Clock::time_point, std::uint16_t>> presents;

  void DeliverKeys(Machine& machine) override { inbox.DeliverTo(machine); }
  void Present(const Frame& frame) override { presents.emplace_back(Clock::now(), frame.text[0].code); }
  void YieldUntil(Clock::time_point until) override { inbox.WaitUntil(until); }
  bool WakesForKeys() const override { return true; }
  bool PresentsFinishedRedraws() const override { return true; }
  std::chrono::nanoseconds FramePeriod() const override { return period_; }

 private:
  std::chrono::nanoseconds period_;
};

// Pushes Return into the inbox `after` from now, on a thread of its own.
class Typist {
 public:
  Typist(KeyInbox& inbox, std::chrono::milliseconds after)
      : thread_([this, &inbox, after] {
          std::this_thread::sleep_for(after);
          pressedAt = Clock::now();
          inbox.Push("\r");
        }) {}
  ~Typist() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  Clock::time_point pressedAt{};

 private:
  std::thread thread_;
};

TEST(RunProgram, AKeyLoopSleepsUntilTheKeyOnlyWhenItsPassesChangeNothing) {
  struct Case {
    const char* loop;
    std::function<void(int pass)> pass;  // what each pass does before it polls
    bool sleeps;
  };
  const std::vector<Case> cases = {
      {"polls only", [](int) {}, true},
      {"says its picture stays", [](int) {
         (void)ClockSeconds();
         PrintAt(1, 1, "A");
         KeyLoopQuietFor(10);
       }, true},
      {"reads the clock", [](int) { (void)ClockSeconds(); }, false},
      {"draws", [](int pass) { PrintAt(1, 1, std::to_string(pass)); }, false},
      {"said so once, before its passes", [](int pass) {
         if (pass == 0) KeyLoopQuietFor(10);
         (void)ClockSeconds();
       }, false},
  };
  for (const Case& c : cases) {
    KeyWakingFrontEnd front(0ns);
    int passes = 0;
    Clock::time_point programStart{};
    Clock::time_point keyRead{};
    std::int64_t keyNanos = 0;
    Typist typist(front.inbox, 300ms);
    RunOn(front, [&] {
      programStart = Clock::now();
      for (;; ++passes) {
        c.pass(passes);
        if (!ReadKey().empty()) break;
      }
      keyNanos = TheMachine().nanos;
      keyRead = Clock::now();
    });
    typist.Join();
    // A pass costs a millisecond or more of machine time, which keeps pace with real time.
    if (c.sleeps) {
      EXPECT_LT(passes, 20) << c.loop;
    } else {
      EXPECT_GT(passes, 50) << c.loop;
    }
    // Machine time at the key has kept up with real time, slept or not (a host late to wake
    // keeps up to kMaxLagNanos of lag), and not run beyond it.
    const auto nanosSince = [&programStart](Clock::time_point t) {
      return std::chrono::duration_cast<std::chrono::nanoseconds>(t - programStart).count();
    };
    EXPECT_GE(keyNanos, nanosSince(typist.pressedAt) - Pacer::kMaxLagNanos) << c.loop;
    EXPECT_LE(keyNanos, nanosSince(keyRead) + Pacer::kMaxLagNanos) << c.loop;
  }
}

TEST(RunProgram, AQuietKeyLoopWakesWhenItsPictureIsDueToChange) {
  KeyWakingFrontEnd front(0ns);
  int passes = 0;
  Typist typist(front.inbox, 300ms);
  RunOn(front, [&] {
    do {
      ++passes;
      KeyLoopQuietFor(0.02);
    } while (ReadKey().empty());
  });
  typist.Join();
  // About one pass each 20 ms; sleeping through to the key would make two or three.
  EXPECT_GE(passes, 8);
}

TEST(RunProgram, AQuietKeyLoopWakesToPresentAFrameHeldBackForTheRefresh) {
  KeyWakingFrontEnd front(100ms);
  Typist typist(front.inbox, 400ms);
  RunOn(front, [] {
    PrintAt(1, 1, "A");
    (void)ReadKey();  // presents A; the next frame may come 100 ms later
    PrintAt(1, 1, "B");
    while (ReadKey().empty()) {
    }
  });
  typist.Join();
  ASSERT_EQ(front.presents.size(), 2u);
  EXPECT_EQ(front.presents[1].second, 'B');
  EXPECT_LT(front.presents[1].first, typist.pressedAt);
}

TEST(RunProgram, EndsWithTheProgramsStatusAndTellsTheFrontEndOnce) {
  struct Case {
    std::function<void()> program;
    int status;
  };
  const std::vector<Case> cases = {
      {[] { EndProgram(); }, 0},
      {[] {}, 0},
      {[] { MoveCursor(26, 1); }, 1},  // a fatal argument error
  };
  for (const Case& c : cases) {
    RecordingFrontEnd front(0ns);
    EXPECT_EQ(RunOn(front, c.program), c.status);
    EXPECT_EQ(front.ends, std::vector<int>{c.status});
  }
}

TEST(RunProgram, OnMachineTimeItNeverSleepsAndTheClockFollowsMachineTime) {
  RecordingFrontEnd front(0ns);
  RunOptions options;
  options.machineClock = 86399.0;
  float before = 0;
  float after = 0;
  RunProgram(front, options, [&] {
    before = ClockSeconds();
    IdlePause(10'000);  // 1.5 s of machine time, past midnight
    after = ClockSeconds();
  });
  EXPECT_TRUE(front.yields.empty());
  EXPECT_TRUE(front.presents.empty());
  EXPECT_FLOAT_EQ(before, 86399.0f);
  EXPECT_NEAR(after, 0.5f, 0.011f);
}

// An audio device that pulls only when the test lets it.
class StallingAudioFrontEnd : public RecordingFrontEnd {
 public:
  StallingAudioFrontEnd() : RecordingFrontEnd(0ns) {}
  Beeper* beeper = nullptr;
  bool OpenAudio(Beeper& b) override {
    beeper = &b;
    return true;
  }
};

TEST(RunProgram, ADeviceThatStopsPullingDoesNotStopTheProgram) {
  StallingAudioFrontEnd front;
  std::vector<SoundEvent> log;
  RunOptions options;
  options.prepare = [&log](Machine& m) {
    m.beeper.SetLogSink([&log](const SoundEvent& e) { log.push_back(e); });
  };
  bool takenOver = false;
  bool handedBack = false;
  RunProgram(front, options, [&] {
    // 45 notes of 16 ticks: more than the queue holds, so the program waits for the sound.
    PlayMusic("MBL64CDEFGABCDEFGABCDEFGABCDEFGABCDEFGABCDEFGABCDE");
    takenOver = TheMachine().beeper.TakenOver();
    // The device pulls again: it gets the playing back.
    std::array<std::int16_t, 64> samples{};
    front.beeper->RenderSamples(samples.data(), 64);
    IdlePause(10);
    handedBack = !TheMachine().beeper.TakenOver();
  });
  EXPECT_TRUE(takenOver);
  EXPECT_TRUE(handedBack);
  // The entries that had to start before the last one was queued did, on machine time and in
  // the rhythm of the music, not in a burst to catch up.
  ASSERT_GE(log.size(), 90u - 38u);
  EXPECT_EQ(log[0].hz, 1047);
  for (std::size_t i = 2; i < 50; i += 2) {
    EXPECT_NEAR(static_cast<double>(log[i].nanos - log[i - 2].nanos), 16 * 1e9 / 600, 1) << i;
  }
}

TEST(KeyInbox, HandsKeysOverInOrderAndKeepsWhatTheMachineHasNoRoomFor) {
  HeadlessMachine headless;
  Machine& m = headless.machine;
  for (int i = 0; i < Machine::kKeyQueueSize - 2; ++i) m.PushKey("q");
  KeyInbox inbox;
  for (const char* key : {"a", "b", "c", "d"}) inbox.Push(key);
  inbox.DeliverTo(m);
  for (int i = 0; i < Machine::kKeyQueueSize - 2; ++i) ASSERT_EQ(m.PopKey(), "q");
  EXPECT_EQ(m.PopKey(), "a");
  EXPECT_EQ(m.PopKey(), "b");
  EXPECT_EQ(m.PopKey(), "");
  inbox.DeliverTo(m);
  EXPECT_EQ(m.PopKey(), "c");
  EXPECT_EQ(m.PopKey(), "d");
  EXPECT_EQ(m.PopKey(), "");
}

TEST(KeyInbox, HoldsAsManyKeysAsTheMachinesQueue) {
  HeadlessMachine headless;
  KeyInbox inbox;
  for (int i = 0; i < Machine::kKeyQueueSize; ++i) inbox.Push("a");
  inbox.Push("b");  // finds the inbox full: dropped, as the machine drops it
  inbox.DeliverTo(headless.machine);
  for (int i = 0; i < Machine::kKeyQueueSize; ++i) ASSERT_EQ(headless.machine.PopKey(), "a");
  EXPECT_EQ(headless.machine.PopKey(), "");
}

TEST(KeyInbox, AKeyEndsAWaitEarly) {
  KeyInbox inbox;
  std::thread typist([&inbox] {
    std::this_thread::sleep_for(20ms);
    inbox.Push("x");
  });
  const Clock::time_point start = Clock::now();
  inbox.WaitUntil(start + 1h);
  typist.join();
  EXPECT_LT(Clock::now() - start, 30min);
}

}  // namespace
