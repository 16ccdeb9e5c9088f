#include "front_ends/seam/front_end.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using Clock = FrontEnd::Clock;

// The host beneath the machine on every front end: the clock, pacing, frames, waits on the
// sound and the end of the program.
class FrontEndHost final : public Host {
 public:
  FrontEndHost(FrontEnd& front, std::optional<double> machineClock)
      : front_(front), machineClock_(machineClock), period_(front.FramePeriod()) {}

  void Start() {
    pacer_.Start(Clock::now());
    nextFrame_ = Clock::now();
    lastPull_ = Clock::now();
  }
  bool devicePlayback = false;

  float TimeOfDay(const Machine& machine) override {
    if (machineClock_) return MachineTimeOfDay(*machineClock_, machine.nanos);
    return LocalTimeOfDay();
  }

  void Pace(Machine& machine) override {
    if (machineClock_) return;
    const Clock::time_point now = Clock::now();
    if (devicePlayback) WatchDevice(machine, now, false);
    if (const std::optional<Clock::time_point> until = pacer_.Check(machine.nanos, now)) {
      Wait(machine, *until);
    } else {
      // A host slower than the model never waits; it still shows its frames.
      Publish(machine, now);
    }
  }

  void KeyQueueEmpty(Machine& machine) override {
    if (!machineClock_) Publish(machine, Clock::now());
    front_.DeliverKeys(machine);
  }

  // With a device playing, the sound's own progress decides; then machine time catches up
  // with real time. Otherwise the queue plays on machine time, as on the headless machine.
  void WaitForSound(Machine& machine, const std::function<bool()>& done) override {
    if (!devicePlayback || machineClock_) {
      Host::WaitForSound(machine, done);
      return;
    }
    while (!done()) {
      const Clock::time_point now = Clock::now();
      WatchDevice(machine, now, true);
      if (machine.beeper.TakenOver()) {
        // The device has stalled: the queue plays on machine time, paced as ever.
        Host::WaitForSound(machine, done);
        return;
      }
      Publish(machine, now);
      front_.YieldUntil(now + std::chrono::milliseconds(1));
    }
    const std::int64_t behind = pacer_.RealNanos(Clock::now()) - machine.nanos;
    if (behind > 0) machine.Spend(behind);
  }

  // A device that has not pulled for kStallTime while the program waits for the sound has
  // stalled: the program thread plays the queue until the device pulls again. Only a wait
  // decides it, so that an audio thread that is merely late while the program draws keeps
  // its sound.
  static constexpr std::chrono::milliseconds kStallTime{250};

  [[noreturn]] void End(Machine& machine, int status) override {
    machine.beeper.StopAll();
    throw ProgramEnd{status};
  }

 private:
  void WatchDevice(Machine& machine, Clock::time_point now, bool waiting) {
    const bool idle = machine.beeper.Idle();
    if (!idle) front_.SoundQueued();
    const std::uint64_t pulls = machine.beeper.Pulls();
    if (pulls != seenPulls_) {
      seenPulls_ = pulls;
      lastPull_ = now;
      if (machine.beeper.TakenOver()) machine.beeper.HandBack();
    } else if (idle) {
      // A device may close while the beeper is silent: its silence is no stall.
      lastPull_ = now;
    } else if (waiting && !machine.beeper.TakenOver() && now - lastPull_ > kStallTime) {
      machine.beeper.TakeOver(machine.nanos);
    }
  }

  // Presents the screen when it changed since the last frame and a refresh has passed since
  // then; a change that must wait for the refresh stays pending.
  void Publish(const Machine& machine, Clock::time_point now) {
    if (machine.screenVersion == seenVersion_) return;
    if (now < nextFrame_) return;
    seenVersion_ = machine.screenVersion;
    if (!UpdateFrame(machine, frame_)) return;
    front_.Present(frame_);
    nextFrame_ = now + period_;
  }

  // Machine time runs ahead: wait until real time catches up, showing a change that was held
  // back for the refresh as soon as its refresh comes.
  void Wait(Machine& machine, Clock::time_point until) {
    Publish(machine, Clock::now());
    if (machine.screenVersion != seenVersion_ && nextFrame_ < until) {
      front_.YieldUntil(nextFrame_);
      Publish(machine, Clock::now());
    }
    front_.YieldUntil(until);
  }

  FrontEnd& front_;
  std::optional<double> machineClock_;
  std::chrono::nanoseconds period_;
  Pacer pacer_;
  Frame frame_;
  std::uint64_t seenVersion_ = 0;
  Clock::time_point nextFrame_{};
  std::uint64_t seenPulls_ = 0;
  Clock::time_point lastPull_{};
};

}  // namespace

void FrontEnd::YieldUntil(Clock::time_point until) {
  std::this_thread::sleep_until(until);
}

std::optional<Pacer::Clock::time_point> Pacer::Check(std::int64_t nanos, Clock::time_point now) {
  const std::int64_t lead = nanos - RealNanos(now);
  if (lead > kMaxLeadNanos) return Due(nanos);
  if (lead < -kMaxLagNanos) origin_ += std::chrono::nanoseconds(-lead - kMaxLagNanos);
  return std::nullopt;
}

bool UpdateFrame(const Machine& machine, Frame& frame) {
  if (machine.text == frame.text && machine.pixels == frame.pixels) return false;
  frame.text = machine.text;
  frame.pixels = machine.pixels;
  ++frame.version;
  return true;
}

void KeyInbox::Push(std::string key) {
  std::lock_guard lock(mutex_);
  if (count_ == Machine::kKeyQueueSize || key.empty()) return;
  keys_[static_cast<std::size_t>((head_ + count_) % Machine::kKeyQueueSize)] = std::move(key);
  ++count_;
  arrived_.notify_one();
}

void KeyInbox::WaitUntil(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(mutex_);
  arrived_.wait_until(lock, until, [this] { return count_ > 0; });
}

void KeyInbox::DeliverTo(Machine& machine) {
  std::lock_guard lock(mutex_);
  while (count_ > 0 && machine.PushKey(keys_[static_cast<std::size_t>(head_)])) {
    head_ = (head_ + 1) % Machine::kKeyQueueSize;
    --count_;
  }
}

int RunProgram(FrontEnd& front, const RunOptions& options, const std::function<void()>& program) {
  FrontEndHost host(front, options.machineClock);
  auto machine = std::make_unique<Machine>(host, options.commandLine);
  ScopedInstall installed(*machine);
  if (!options.machineClock && front.OpenAudio(machine->beeper)) {
    machine->beeper.SetDevicePlayback(true);
    host.devicePlayback = true;
  }
  if (options.prepare) options.prepare(*machine);
  host.Start();
  int status = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  front.End(status);
  return status;
}
