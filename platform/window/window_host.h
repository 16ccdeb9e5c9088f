// The host beneath the machine when it runs in a window: real time of day, machine time paced
// to real time, waits that follow what the audio device has played, and an end that closes the
// window and the process.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/machine.h"

class WindowHost : public Host {
 public:
  using Clock = std::chrono::steady_clock;

  // The program thread sleeps once machine time runs this far ahead of real time.
  static constexpr std::int64_t kMaxLeadNanos = 2'000'000;
  // A host slower than the model runs behind: lag beyond this is forgotten, so that the
  // machine does not race afterwards to catch up.
  static constexpr std::int64_t kMaxLagNanos = 100'000'000;

  // Machine time 0 is now. Called by the program thread before the program starts.
  void StartClock();
  // Real time since StartClock, less the lag forgotten.
  std::int64_t RealNanos() const;

  // Host local time of day, in hundredths.
  float TimeOfDay(const Machine& machine) override;
  void Pace(Machine& machine) override;
  // With the audio device playing, sleeps until done() holds and then brings machine time up
  // to real time; otherwise the queue plays on machine time as on every host.
  void WaitForSound(Machine& machine, const std::function<bool()>& done) override;
  [[noreturn]] void End(Machine& machine, int status) override;
  void KeyQueueEmpty(Machine& machine) override;

  // Set before the program starts.
  bool devicePlayback = false;
  // Program thread: the screen changed since the last call. Must not block.
  std::function<void()> onScreenChanged;
  // Program thread: the program ends with this status; the main thread closes and exits.
  std::function<void(int)> onEnd;
  // Program thread: ReadKey found no key (measuring tools only).
  std::function<void(const Machine&)> onPoll;

 private:
  void NotifyScreen(const Machine& machine);

  Clock::time_point origin_{};
  std::uint64_t notifiedVersion_ = 0;
};

// The host's local time of day as the console's clock gives it: seconds with hundredths.
float LocalTimeOfDay();
