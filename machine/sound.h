// The beeper: music state, tone queue and the player that works it off. Host-independent.
//
// Time base. The player counts in samples at kSampleRate (48 kHz); a tick of 1/600 s is exactly
// kSamplesPerTick samples, so every entry's length is exact to the sample. A run of the player
// begins when it starts from idle, at the machine time given to Start(); each entry's start is
// that time plus the samples played since, rounded up to the nanosecond.
//
// Two ways to drive the player:
//  - Machine time (default; headless and muted hosts): AdvanceTo(nanos) plays the queue up to
//    that moment, on the program thread. No samples are made.
//  - Device (window host): after SetDevicePlayback(true) the audio callback calls
//    RenderSamples(), which advances the player by that many samples and writes the wave;
//    AdvanceTo() then only records the machine time.
// Pick the way before anything plays.
//
// The wave. A tone is a square wave of amplitude kAmplitude (about -15 dBFS), each sample being
// the wave's mean over the sample's span (so an edge that falls inside a sample gives an
// in-between value, which keeps high notes clean and the pitch exact on average). An envelope
// scales it: it rises linearly from 0 to 1 over the first kRampSamples samples of a tone that
// follows silence, stays at 1 while tones follow each other (the phase runs on, so joined tones
// have no seam), and falls linearly to 0 over the first kRampSamples samples of the silence after
// a tone (the wave runs on while it falls). So no two consecutive samples differ by more than a
// full square-wave edge (2 * kAmplitude), onsets and releases step by at most
// kAmplitude / kRampSamples, and everything after the release is exact silence (0).
//
// A device that stops pulling (a stalled sound server) must not stop the program: the host may
// let the program thread take the playing over on machine time and hand it back when the device
// pulls again.
//
// Threads. The program thread adds (Enqueue, Start) and stops (StopAll); the player takes. The
// queue and the run flags sit behind one mutex held only for O(1) work; the wave is made outside
// it. A stop reaches an entry the player already holds through a stop counter, so the program
// thread never waits for the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// One entry of the sound log.
struct SoundEvent {
  std::int64_t nanos;  // machine time at which the entry starts sounding, or of the stop
  enum Kind { kTone, kGap, kStop } kind;
  int hz;     // kTone: the frequency; otherwise 0
  int ticks;  // the entry's length in 1/600 s ticks; 0 for kStop
  friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

// One queued entry: a tone of `hz` Hz, or silence when hz is 0, lasting `ticks` ticks.
struct ToneEntry {
  int hz = 0;
  int ticks = 0;
  friend bool operator==(const ToneEntry&, const ToneEntry&) = default;
};

// The settings music strings change; they persist from one string to the next.
struct MusicState {
  enum Articulation { kNormal, kLegato, kStaccato };
  bool foreground = true;
  int tempo = 120;  // quarter notes a minute, 32..255
  int length = 4;   // default note length, 1..64
  int octave = 4;   // 0..6
  Articulation articulation = kNormal;
};

// First-in first-out queue of at most kCapacity waiting entries. Not synchronised by itself.
class ToneQueue {
 public:
  static constexpr int kCapacity = 38;
  bool Push(const ToneEntry& entry);  // false when full
  bool Pop(ToneEntry& entry);         // false when empty
  void Clear() { count_ = 0; }
  int Size() const { return count_; }

 private:
  std::array<ToneEntry, kCapacity> entries_{};
  int head_ = 0;
  int count_ = 0;
};

class Beeper {
 public:
  using SoundEvent = ::SoundEvent;
  static constexpr int kSampleRate = 48000;
  static constexpr int kTicksPerSecond = 600;
  static constexpr int kSamplesPerTick = kSampleRate / kTicksPerSecond;  // 80
  static constexpr int kMaxTicks = 65535;
  static constexpr int kAmplitude = 6000;
  static constexpr int kRampSamples = 48;  // 1 ms

  // Settings of the music language (program thread only).
  MusicState music;

  // --- Program thread ---
  // Queues an entry behind those waiting; false (and nothing queued) when kCapacity wait.
  // Entries queued while the player is idle wait until Start().
  bool Enqueue(const ToneEntry& entry);
  // Lets an idle player start on what is queued, its run beginning at machine time `nowNanos`.
  // Does nothing while it plays or when nothing is queued. On machine time the first entry
  // starts sounding (and leaves the queue) at once.
  void Start(std::int64_t nowNanos);
  // Machine time has moved on to `nanos` since start. On machine time this plays the queue up to
  // that moment; with device playback it only records the time (for the stop entries of the log).
  void AdvanceTo(std::int64_t nanos);
  // Stops any sound at once and discards the queue; the music settings stay. Its log entry
  // carries the time last given to AdvanceTo().
  void StopAll();

  int Waiting() const;  // entries in the queue (the sounding one has left it)
  bool HasRoom() const { return Waiting() < ToneQueue::kCapacity; }
  // Nothing sounding and nothing queued.
  bool Idle() const;

  // Called for each entry as it starts sounding and for each stop. Set it before anything plays;
  // it runs on the thread that plays (the program thread on machine time, the audio thread with
  // device playback) and, for stops, on the program thread.
  void SetLogSink(std::function<void(const SoundEvent&)> sink);

  // --- Device playback (window host) ---
  void SetDevicePlayback(bool on);
  // Audio thread: advances the player by `count` samples and writes them, mono, kSampleRate.
  // While the program thread has taken the playing over (TakeOver), writes silence instead.
  void RenderSamples(std::int16_t* out, int count);
  // How many times RenderSamples was called: a device that stops pulling stops this count.
  std::uint64_t Pulls() const { return pulls_.load(std::memory_order_relaxed); }
  // Program thread: the device has stalled; from machine time `nowNanos` on the queue plays on
  // machine time (as without a device), going on from where the device left it.
  void TakeOver(std::int64_t nowNanos);
  // Program thread: the device pulls again; it plays from here on.
  void HandBack();
  bool TakenOver() const { return takenOver_; }

 private:
  // What the playing thread holds; touched only by it.
  struct Current {
    bool active = false;
    ToneEntry entry;
    std::int64_t end = 0;  // the sample after the entry's last, counted from the run's start
    std::uint64_t stopCount = 0;
  };

  bool TakeNext();  // the next entry into current_ at pos_; false (idle) when none
  bool CurrentStopped() const;
  void Log(const SoundEvent& event) const;
  std::int16_t NextSample(bool toneOn);

  mutable std::mutex mutex_;
  ToneQueue queue_;  // guarded by mutex_
  // The player has a run in progress; changed under mutex_, read alone for a quick idle check.
  std::atomic<bool> running_{false};
  bool newRun_ = false;               // guarded: Start() asked for a run not yet begun
  std::int64_t pendingRunStart_ = 0;  // guarded
  std::atomic<std::uint64_t> stopCount_{0};
  std::atomic<bool> device_{false};
  bool takenOver_ = false;  // written by the program thread under playMutex_
  std::atomic<std::uint64_t> pulls_{0};
  // Held by whichever thread plays (the audio thread in RenderSamples, the program thread in
  // AdvanceTo), so that a hand-over between them never lets both touch the playing state.
  std::mutex playMutex_;
  std::atomic<std::int64_t> lastNanos_{0};
  std::function<void(const SoundEvent&)> sink_;

  // Playing thread only.
  Current current_;
  std::int64_t runStart_ = 0;  // machine time of the run's first sample
  std::int64_t pos_ = 0;       // samples since the run's start
  double phase_ = 0;           // of the square wave, in periods, [0, 1)
  double step_ = 0;            // phase advance a sample of the last tone
  int level_ = 0;              // envelope, in steps of 1 / kRampSamples
};
