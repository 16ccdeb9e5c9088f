// The beeper on SDL's audio, for every front end that uses SDL for sound (the window, the
// terminal): a 48 kHz mono device whose callback pulls the samples from the beeper.
#pragma once

#include <SDL.h>

#include <functional>

#include "machine/sound.h"

class BeeperAudio {
 public:
  BeeperAudio() = default;
  ~BeeperAudio() { Close(); }
  BeeperAudio(const BeeperAudio&) = delete;
  BeeperAudio& operator=(const BeeperAudio&) = delete;

  // Opens and starts the device, the libraries' own chatter kept off the terminal; false, after
  // one line on standard error, when there is none. `onPull` (may be empty) runs on the audio
  // thread after each buffer with its number of samples.
  bool Open(Beeper& beeper, std::function<void(int samples)> onPull = {});
  // Stops and closes the device and SDL's audio.
  void Close();

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  Beeper* beeper_ = nullptr;
  std::function<void(int)> onPull_;
  bool started_ = false;  // SDL's audio subsystem
  SDL_AudioDeviceID device_ = 0;
};

// The buffer the device asks for at a time, in samples.
inline constexpr int kAudioBufferSamples = 1024;
