/*
 * Ties machine time to real time through origin_, the real moment that stands for machine time 0.
 * Pace sleeps when the machine is ahead and moves origin_ when it is too far behind. Screen
 * changes are reported before a sleep or wait, so that the window can show them meanwhile.
 */
#include "platform/window/window_host.h"

#include <algorithm>
#include <ctime>
#include <thread>

float LocalTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // 01:02:03.45 gives 372345 hundredths, returned as 3723.45.
  long hundredths = ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L +
                    now.tv_nsec / 10'000'000L;
  // A leap second (tm_sec 60) would give 86400 or more; the clock stays below midnight.
  hundredths = std::min(hundredths, 86400L * 100L - 1L);
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

void WindowHost::StartClock() {
  origin_ = Clock::now();
}

std::int64_t WindowHost::RealNanos() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin_).count();
}

float WindowHost::TimeOfDay(const Machine& machine) {
  (void)machine;
  return LocalTimeOfDay();
}

void WindowHost::NotifyScreen(const Machine& machine) {
  const std::uint64_t version = machine.screenVersion.load(std::memory_order_relaxed);
  // One report per version, however often the host is called.
  if (version == notifiedVersion_) return;
  notifiedVersion_ = version;
  if (onScreenChanged) onScreenChanged();
}

void WindowHost::Pace(Machine& machine) {
  const std::int64_t lead = machine.nanos - RealNanos();
  if (lead > kMaxLeadNanos) {
    // Let the window show what was drawn before sleeping.
    NotifyScreen(machine);
    std::this_thread::sleep_until(origin_ + std::chrono::nanoseconds(machine.nanos));
  } else if (lead < -kMaxLagNanos) {
    // With a lag of 150 ms the origin moves 50 ms later, which leaves a lag of 100 ms.
    origin_ += std::chrono::nanoseconds(-lead - kMaxLagNanos);
  }
  NotifyScreen(machine);
}

void WindowHost::WaitForSound(Machine& machine, const std::function<bool()>& done) {
  if (!devicePlayback) {
    Host::WaitForSound(machine, done);
    return;
  }
  NotifyScreen(machine);
  while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::int64_t behind = RealNanos() - machine.nanos;
  // Machine time stood still during the wait; it is only ever moved forward here.
  if (behind > 0) machine.Spend(behind);
}

void WindowHost::KeyQueueEmpty(Machine& machine) {
  if (onPoll) onPoll(machine);
}

// Silences the beeper, reports the status and then never returns, so no program code runs after
// it.
void WindowHost::End(Machine& machine, int status) {
  machine.beeper.StopAll();
  if (onEnd) onEnd(status);
  // The main thread closes the window and the audio device and ends the process.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
