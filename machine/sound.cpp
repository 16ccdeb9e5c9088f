#include "machine/sound.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Samples since a run's start up to machine time `elapsed` nanoseconds after it (rounded down),
// and the machine time of a sample (rounded up): the two agree, so an entry is taken exactly
// when machine time reaches its start.
std::int64_t SamplesIn(std::int64_t elapsed) {
  return elapsed < 0 ? -1 : elapsed * 6 / 125'000;  // 48000 / 1e9
}
std::int64_t NanosOf(std::int64_t samples) {
  return (samples * 62'500 + 2) / 3;
}

// Integral of the unit square wave (+1 on the first half period, -1 on the second) from 0 to
// x periods; it is periodic, as a whole period sums to 0.
double SquareIntegral(double x) {
  const double t = x - std::floor(x);
  return t < 0.5 ? t : 1.0 - t;
}

}  // namespace

bool ToneQueue::Push(const ToneEntry& entry) {
  if (count_ == kCapacity) return false;
  entries_[(head_ + count_) % kCapacity] = entry;
  ++count_;
  return true;
}

bool ToneQueue::Pop(ToneEntry& entry) {
  if (count_ == 0) return false;
  entry = entries_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return true;
}

bool Beeper::Enqueue(const ToneEntry& entry) {
  std::lock_guard lock(mutex_);
  return queue_.Push(entry);
}

void Beeper::Start(std::int64_t nowNanos) {
  {
    std::lock_guard lock(mutex_);
    if (running_ || queue_.Size() == 0) return;
    running_ = true;
    newRun_ = true;
    pendingRunStart_ = nowNanos;
  }
  if (!device_.load()) AdvanceTo(nowNanos);
}

void Beeper::AdvanceTo(std::int64_t nanos) {
  lastNanos_.store(nanos);
  if (device_.load()) return;
  std::lock_guard play(playMutex_);
  for (;;) {
    if (current_.active && CurrentStopped()) current_.active = false;
    if (!current_.active && (!running_.load(std::memory_order_relaxed) || !TakeNext())) return;
    if (current_.end > SamplesIn(nanos - runStart_)) return;
    pos_ = current_.end;
    current_.active = false;
  }
}

void Beeper::StopAll() {
  {
    std::lock_guard lock(mutex_);
    queue_.Clear();
    running_ = false;
    newRun_ = false;
    stopCount_.fetch_add(1);
  }
  Log({lastNanos_.load(), SoundEvent::kStop, 0, 0});
}

int Beeper::Waiting() const {
  std::lock_guard lock(mutex_);
  return queue_.Size();
}

bool Beeper::Idle() const {
  std::lock_guard lock(mutex_);
  return !running_ && queue_.Size() == 0;
}

void Beeper::SetLogSink(std::function<void(const SoundEvent&)> sink) {
  sink_ = std::move(sink);
}

void Beeper::SetDevicePlayback(bool on) {
  device_.store(on);
}

void Beeper::TakeOver(std::int64_t nowNanos) {
  std::lock_guard play(playMutex_);
  device_.store(false);
  takenOver_ = true;
  // The sample the device reached falls at `nowNanos`: the queue goes on from there at the
  // machine's pace instead of catching up at once.
  runStart_ = nowNanos - NanosOf(pos_);
  {
    std::lock_guard lock(mutex_);
    if (newRun_) pendingRunStart_ = nowNanos;
  }
}

void Beeper::HandBack() {
  std::lock_guard play(playMutex_);
  takenOver_ = false;
  device_.store(true);
}

void Beeper::RenderSamples(std::int16_t* out, int count) {
  count = std::max(count, 0);
  pulls_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard play(playMutex_);
  if (takenOver_) {
    std::fill(out, out + count, std::int16_t{0});
    return;
  }
  int i = 0;
  for (;;) {
    // An entry that ran out is followed at once, so that the queue and Idle() are up to date
    // when the call returns.
    if (current_.active && CurrentStopped()) current_.active = false;
    if (!current_.active && !TakeNext()) {
      for (; i < count; ++i) out[i] = NextSample(false);
      return;
    }
    if (i == count) return;
    const bool tone = current_.entry.hz > 0;
    if (tone) step_ = current_.entry.hz / static_cast<double>(kSampleRate);
    const int n = static_cast<int>(std::min<std::int64_t>(current_.end - pos_, count - i));
    for (int k = 0; k < n; ++k) out[i++] = NextSample(tone);
    pos_ += n;
    if (pos_ == current_.end) current_.active = false;
  }
}

bool Beeper::TakeNext() {
  ToneEntry entry;
  {
    std::lock_guard lock(mutex_);
    if (newRun_) {
      newRun_ = false;
      runStart_ = pendingRunStart_;
      pos_ = 0;
    }
    if (!running_) return false;
    if (!queue_.Pop(entry)) {
      running_ = false;
      return false;
    }
    current_.stopCount = stopCount_.load();
  }
  current_.active = true;
  current_.entry = entry;
  current_.end = pos_ + static_cast<std::int64_t>(entry.ticks) * kSamplesPerTick;
  Log({runStart_ + NanosOf(pos_), entry.hz > 0 ? SoundEvent::kTone : SoundEvent::kGap, entry.hz,
       entry.ticks});
  return true;
}

bool Beeper::CurrentStopped() const {
  return current_.stopCount != stopCount_.load();
}

void Beeper::Log(const SoundEvent& event) const {
  if (sink_) sink_(event);
}

std::int16_t Beeper::NextSample(bool toneOn) {
  if (toneOn) {
    level_ = std::min(level_ + 1, kRampSamples);
  } else {
    level_ = std::max(level_ - 1, 0);
  }
  if (level_ == 0 || step_ <= 0) {
    phase_ = 0;
    return 0;
  }
  const double end = phase_ + step_;
  const double mean = (SquareIntegral(end) - SquareIntegral(phase_)) / step_;
  phase_ = end - std::floor(end);
  const double value = kAmplitude * mean * level_ / kRampSamples;
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -32767.0, 32767.0)));
}
