// The seam between the machine and whatever shows it: a front end (window, browser page,
// terminal, the headless driver) says how keys arrive, how a frame is shown, where the sound goes
// and how real time passes; RunProgram does everything else the same way for all of them: the
// machine, pacing machine time against real time, publishing a frame only when the picture
// changed, and the one catch of the program's end.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "machine/machine.h"

// The screen as a front end shows it: both layers, and a version that counts the frames that
// differed from the one before.
struct Frame {
  std::array<TextCell, kTextColumns * kTextRows> text{};
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::uint64_t version = 0;
};

class FrontEnd {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~FrontEnd() = default;

  // Called on the program's thread whenever the program finds the key queue empty and whenever
  // it waits: the front end takes in its input and pushes keys with machine.PushKey.
  virtual void DeliverKeys(Machine& machine) { (void)machine; }
  // A frame that differs from the last one presented; at most once per FramePeriod().
  virtual void Present(const Frame& frame) { (void)frame; }
  // Opens an audio device that pulls samples with beeper.RenderSamples on its own; false when
  // there is none (the queue then plays on machine time, silent).
  virtual bool OpenAudio(Beeper& beeper) {
    (void)beeper;
    return false;
  }
  // Called on the program's thread, often, while the audio device plays and the beeper has
  // sound to play: a device closed for silence opens again.
  virtual void SoundQueued() {}
  // The program has nothing to do before `until`: give the time back (sleep, or return to the
  // browser's event loop), taking in input meanwhile where the front end can.
  virtual void YieldUntil(Clock::time_point until);
  // True when YieldUntil returns as soon as a key arrives. The seam then sleeps through a key
  // loop that changes nothing until a key comes (or the picture or the clock moves), instead of
  // waking each time machine time runs ahead.
  virtual bool WakesForKeys() const { return false; }
  // True when a redraw is presented once it is finished: when the program polls for keys again
  // or waits, or when it has been drawing for a whole refresh. False: the picture is presented
  // as it changes, at most once a refresh (a front end whose presents also give time back).
  virtual bool PresentsFinishedRedraws() const { return false; }
  // The program has ended with `status` and the sound has stopped. A front end that owns its
  // process ends it here; the default returns, and RunProgram returns the status.
  virtual void End(int status) { (void)status; }

  // The shortest time between two presents: one refresh of the display.
  virtual std::chrono::nanoseconds FramePeriod() const { return std::chrono::nanoseconds(16'666'667); }
};

struct RunOptions {
  std::string commandLine;  // the program's command line
  // Time of day at machine time 0 for a front end that runs on machine time alone (the headless
  // driver: no sleeping, the clock follows machine time); nullopt: real time and the host's clock.
  std::optional<double> machineClock;
  // Runs on the new machine before the program starts (sound log sinks, probes).
  std::function<void(Machine&)> prepare;
};

// Runs `program` on a fresh machine on this thread, shown by `front`, until it ends; then calls
// front.End(status) and returns the status. A program that returns ends with 0. Any other
// exception passes to the caller.
int RunProgram(FrontEnd& front, const RunOptions& options, const std::function<void()>& program);

// Copies the machine's layers into `frame` when they differ from it; true when they did (the
// frame's version then moves on).
bool UpdateFrame(const Machine& machine, Frame& frame);

// Real-time pacing, the rule every real-time front end shares: machine time may run ahead of
// real time by kMaxLead, then the program waits; a host slower than the model runs behind, and
// lag beyond kMaxLag is forgotten, so that the machine never races to catch up.
class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::int64_t kMaxLeadNanos = 10'000'000;
  static constexpr std::int64_t kMaxLagNanos = 100'000'000;

  // Machine time 0 is `now`.
  void Start(Clock::time_point now) { origin_ = now; }
  // The real time at which machine time `nanos` falls due.
  Clock::time_point Due(std::int64_t nanos) const {
    return origin_ + std::chrono::nanoseconds(nanos);
  }
  // Machine time has reached `nanos` at real time `now`: the time to wait until, when machine
  // time is too far ahead; otherwise none (and lag beyond the bound is forgotten).
  std::optional<Clock::time_point> Check(std::int64_t nanos, Clock::time_point now);
  // Real time since Start, less the lag forgotten.
  std::int64_t RealNanos(Clock::time_point now) const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_).count();
  }

 private:
  Clock::time_point origin_{};
};

// Keys a front end has taken in on one thread and hands to the machine on the program's thread
// (DeliverKeys). Holds as many keys as the machine's queue; a key that finds it full is dropped,
// as the machine drops it.
class KeyInbox {
 public:
  void Push(std::string key);
  // Moves the keys into the machine's queue, as many as it has room for.
  void DeliverTo(Machine& machine);
  // Sleeps until `until`, or until a key arrives: a front end's YieldUntil, so that a key
  // pressed while the program waits is taken at once.
  void WaitUntil(std::chrono::steady_clock::time_point until);

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::array<std::string, Machine::kKeyQueueSize> keys_{};
  int head_ = 0;
  int count_ = 0;
};
