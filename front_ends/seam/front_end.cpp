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
      : front_(front),
        machineClock_(machineClock),
        period_(front.FramePeriod()),
        finishedRedraws_(front.PresentsFinishedRedraws()) {}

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
    } else if (!finishedRedraws_ || HeldForARefresh(machine, now)) {
      // A host slower than the model never waits; it still shows its frames, a picture still
      // changing a refresh after it began to at least.
      Publish(machine, now);
    }
  }

  // The program is back in a key loop, so its picture is finished: shown now (not half drawn
  // at the first charge of the redraw, with PresentsFinishedRedraws). A loop whose last pass
  // changed nothing sleeps here.
  void KeyQueueEmpty(Machine& machine) override {
    if (machineClock_) {
      front_.DeliverKeys(machine);
      return;
    }
    Publish(machine, Clock::now());
    front_.DeliverKeys(machine);
    if (!machine.KeyWaiting()) {
      if (const std::optional<Clock::time_point> until = QuietUntil(machine, Clock::now())) {
        SleepThrough(machine, *until);
      }
    }
    if (machine.KeyWaiting()) {
      lastPoll_.reset();
    } else {
      lastPoll_ = Poll{machine.nanos, machine.screenVersion};
    }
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
    heldSince_.reset();
    if (!UpdateFrame(machine, frame_)) return;
    front_.Present(frame_);
    nextFrame_ = now + period_;
  }

  // True when the screen has been changing, unshown, for a refresh or more.
  bool HeldForARefresh(const Machine& machine, Clock::time_point now) {
    if (machine.screenVersion == seenVersion_) return false;
    if (!heldSince_) heldSince_ = now;
    return now - *heldSince_ >= period_;
  }

  // When the key loop's last pass changed nothing, the moment it may sleep until: a key wakes
  // it; a loop that only polls sleeps for kLongestIdleSleep, one that said how long its picture
  // stays as it is (KeyLoopQuietFor) for that long; a frame held back for the refresh shortens
  // it. nullopt: the pass did more than poll, or the front end would not wake for a key.
  std::optional<Clock::time_point> QuietUntil(const Machine& machine, Clock::time_point now) const {
    if (!front_.WakesForKeys() || !lastPoll_ || machine.screenVersion != lastPoll_->version) {
      return std::nullopt;
    }
    Clock::time_point until = now + kLongestIdleSleep;
    if (machine.quietSetAt > lastPoll_->nanos) {
      until = std::min(until, now + std::chrono::nanoseconds(machine.quietNanos));
    } else if (machine.nanos != lastPoll_->nanos + pacing::kEmptyReadKeyNanos) {
      return std::nullopt;
    }
    if (machine.screenVersion != seenVersion_) until = std::min(until, nextFrame_);
    if (until <= now) return std::nullopt;
    return until;
  }

  // Sleeps until `until` or a key, then lets machine time catch up with real time, as the
  // loop's passes would have charged it (a machine still ahead keeps its lead).
  void SleepThrough(Machine& machine, Clock::time_point until) {
    front_.YieldUntil(until);
    const Clock::time_point now = Clock::now();
    Publish(machine, now);
    front_.DeliverKeys(machine);
    const std::int64_t behind = pacer_.RealNanos(now) - machine.nanos;
    if (behind > 0) machine.SpendSlept(behind);
  }

  // The longest sleep of a quiet key loop: what a wake-up a front end misses can cost.
  static constexpr std::chrono::seconds kLongestIdleSleep{1};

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
  bool finishedRedraws_;
  Pacer pacer_;
  Frame frame_;
  std::uint64_t seenVersion_ = 0;
  Clock::time_point nextFrame_{};
  std::uint64_t seenPulls_ = 0;
  Clock::time_point lastPull_{};
  std::optional<Clock::time_point> heldSince_;  // when the unshown change was first seen
  // The last poll that found no key: machine time and screen version then.
  struct Poll {
    std::int64_t nanos;
    std::uint64_t version;
  };
  std::optional<Poll> lastPoll_;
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
