// The tone queue shared between the program thread (adding, starting, stopping) and an audio
// thread (taking, rendering). Run under ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "machine/headless.h"
#include "machine/machine.h"
#include "machine/music.h"
#include "machine/sound.h"

namespace {

TEST(BeeperThreadsTest, AudioThreadTakesWholeEntriesInOrderWhileTheProgramAddsAndStops) {
  Beeper beeper;
  std::vector<int> taken;  // written by the audio thread only
  std::atomic<int> stops{0};
  beeper.SetLogSink([&](const SoundEvent& e) {
    if (e.kind == SoundEvent::kStop) {
      stops.fetch_add(1);
    } else {
      taken.push_back(e.kind == SoundEvent::kTone ? e.hz : -e.ticks);
    }
  });
  beeper.SetDevicePlayback(true);

  std::atomic<bool> quit{false};
  std::atomic<std::int64_t> rendered{0};
  std::atomic<bool> clean{true};
  std::thread audio([&] {
    std::int16_t buffer[64];
    while (!quit.load()) {
      beeper.RenderSamples(buffer, 64);
      for (std::int16_t v : buffer) {
        if (v > Beeper::kAmplitude || v < -Beeper::kAmplitude) clean.store(false);
      }
      rendered.fetch_add(64);
    }
  });

  // Tones carry rising frequencies, gaps rising lengths, so order and wholeness can be checked.
  int nextHz = 100;
  int stopsMade = 0;
  for (int round = 0; round < 400; ++round) {
    const int count = 1 + round % 45;
    for (int k = 0; k < count; ++k) {
      const ToneEntry entry = k % 3 == 2 ? ToneEntry{0, 1} : ToneEntry{nextHz++, 1 + k % 2};
      while (!beeper.Enqueue(entry)) {
        beeper.Start(0);
        std::this_thread::yield();
      }
    }
    beeper.Start(0);
    (void)beeper.Waiting();
    if (round % 7 == 3) {
      beeper.StopAll();
      ++stopsMade;
    }
  }
  while (!beeper.Idle()) std::this_thread::yield();
  const std::int64_t atIdle = rendered.load();
  while (rendered.load() < atIdle + 256) std::this_thread::yield();  // a stale entry is dropped
  quit.store(true);
  audio.join();

  EXPECT_TRUE(clean.load());
  EXPECT_EQ(stops.load(), stopsMade);
  int lastHz = 0;
  for (int v : taken) {
    if (v > 0) {
      EXPECT_GT(v, lastHz) << "tones out of order or taken twice";
      lastHz = v;
    } else {
      EXPECT_EQ(v, -1) << "a gap entry was torn";
    }
  }
  EXPECT_EQ(lastHz, nextHz - 1) << "the last round was not stopped and must play out";
}

// A host whose waits spin until the audio thread has played enough, as a window host sleeps.
class DeviceHost : public Host {
 public:
  float TimeOfDay(const Machine&) override { return 0; }
  void WaitForSound(Machine&, const std::function<bool()>& done) override {
    while (!done()) std::this_thread::yield();
  }
  [[noreturn]] void End(Machine& m, int status) override {
    m.beeper.StopAll();
    throw ProgramEnd{status};
  }
};

const char* const kStrings[] = {"MBL32<<C>C>C>C<AGEDCGEDC<AG>DC<AGEDCCC>", "MFL32CDE"};

// The entries the strings give, from the headless machine.
std::vector<ToneEntry> ExpectedEntries() {
  HeadlessMachine headless;
  std::vector<ToneEntry> entries;
  headless.machine.beeper.SetLogSink([&](const SoundEvent& e) {
    entries.push_back({e.hz, e.ticks});
  });
  for (const char* music : kStrings) PlayMusic(music);
  return entries;
}

TEST(BeeperThreadsTest, MusicOperationsWaitForTheAudioThread) {
  const std::vector<ToneEntry> expected = ExpectedEntries();
  ASSERT_EQ(expected.size(), 54u);
  DeviceHost host;
  Machine machine(host);
  ScopedInstall installed(machine);
  std::vector<ToneEntry> entries;  // from the audio thread; read once the player is idle
  std::atomic<int> started{0};
  machine.beeper.SetLogSink([&](const SoundEvent& e) {
    if (e.kind == SoundEvent::kStop) return;
    entries.push_back({e.hz, e.ticks});
    started.fetch_add(1);
  });
  machine.beeper.SetDevicePlayback(true);
  std::atomic<bool> quit{false};
  std::thread audio([&] {
    std::int16_t buffer[480];
    while (!quit.load()) machine.beeper.RenderSamples(buffer, 480);
  });

  PlayMusic(kStrings[0]);  // 48 entries: waits for free places
  EXPECT_GE(started.load(), 10);
  PlayMusic(kStrings[1]);  // foreground: waits until all has played
  EXPECT_TRUE(machine.beeper.Idle());
  EXPECT_EQ(entries, expected);

  PlayTone(131, 1000);
  while (started.load() < 55) std::this_thread::yield();
  PlayTone(0, 0);
  EXPECT_TRUE(machine.beeper.Idle());
  quit.store(true);
  audio.join();
}

}  // namespace
