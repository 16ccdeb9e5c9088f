// The beeper on SDL's audio, for every front end that uses SDL for sound (the window, the
// terminal): a 48 kHz mono device whose callback pulls the samples from the beeper.
//
// The device is opened and closed on a thread of its own, so that a device that blocks (a sound
// server or a pipe that stops taking samples) never holds up the program or its end. While the
// beeper is silent the device is closed and SDL's audio shut down (which also ends SDL's device
// polling); the next sound opens it again.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "machine/sound.h"

class BeeperAudio {
 public:
  BeeperAudio() = default;
  ~BeeperAudio() { Close(); }
  BeeperAudio(const BeeperAudio&) = delete;
  BeeperAudio& operator=(const BeeperAudio&) = delete;

  // Opens and starts the device, the libraries' own chatter kept off the terminal; false, after
  // one line on standard error, when there is none. A device that takes longer than
  // kOpenWait to open is taken as open: the program goes on, and the beeper plays on machine time
  // (silent) until the device pulls. `onPull` (may be empty) runs on the audio thread after each
  // buffer with its number of samples.
  bool Open(Beeper& beeper, std::function<void(int samples)> onPull = {});
  // Program thread: the beeper has sound to play; a device closed for silence opens again.
  // Cheap while the device is open; safe beside Close on another thread.
  void SoundQueued();
  // Stops and closes the device and SDL's audio, waiting at most kCloseWait; false when they did
  // not close by then (the device is left to the end of the process, which must not call
  // SDL_Quit).
  bool Close();

  static constexpr std::chrono::milliseconds kOpenWait{250};
  static constexpr std::chrono::milliseconds kCloseWait{250};
  // Silence the device has pulled after the last sound before it is closed: past the device's
  // own latency, so that the end of the sound is heard, and long enough that a run of clicks
  // keeps one device.
  static constexpr int kSilenceBeforeClose = 2 * Beeper::kSampleRate;

  struct Device;  // the state shared with the device's thread

 private:
  std::shared_ptr<Device> CurrentDevice() const;

  mutable std::mutex deviceMutex_;  // guards device_: the program thread reads it, the host's
                                    // thread opens and closes it
  std::shared_ptr<Device> device_;
};

// The buffer the device asks for at a time, in samples.
inline constexpr int kAudioBufferSamples = 1024;
