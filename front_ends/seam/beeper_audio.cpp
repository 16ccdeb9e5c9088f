#include "front_ends/seam/beeper_audio.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "front_ends/seam/quiet_stderr.h"

bool BeeperAudio::Open(Beeper& beeper, std::function<void(int)> onPull) {
  beeper_ = &beeper;
  onPull_ = std::move(onPull);
  std::string error;
  {
    QuietStderr quiet;
    started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (started_) {
      SDL_AudioSpec want{};
      want.freq = Beeper::kSampleRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = kAudioBufferSamples;
      want.callback = &BeeperAudio::Callback;
      want.userdata = this;
      SDL_AudioSpec have{};
      // No changes allowed: SDL converts to whatever the device wants, so the player's sample
      // clock stays exactly 48 kHz.
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (device_ == 0) error = SDL_GetError();
  }
  if (device_ == 0) {
    std::fprintf(stderr, "tenpaku: no audio device (%s); running without sound\n", error.c_str());
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void BeeperAudio::Close() {
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 1);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
  }
}

void BeeperAudio::Callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<BeeperAudio*>(self);
  const int samples = bytes / static_cast<int>(sizeof(std::int16_t));
  audio->beeper_->RenderSamples(reinterpret_cast<std::int16_t*>(stream), samples);
  if (audio->onPull_) audio->onPull_(samples);
}
