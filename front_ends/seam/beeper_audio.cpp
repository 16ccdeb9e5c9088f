#include "front_ends/seam/beeper_audio.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "front_ends/seam/quiet_stderr.h"

struct BeeperAudio::Device {
  Beeper* beeper = nullptr;
  std::function<void(int)> onPull;

  std::mutex mutex;
  std::condition_variable changed;
  // The beeper has sound to play, or played it less than kSilenceBeforeClose ago: the device
  // should be open. Set by the program thread, cleared by the audio callback; changed with the
  // mutex held or followed by a notify under it.
  std::atomic<bool> wanted{true};
  // Once set, the callback writes silence without touching the beeper.
  std::atomic<bool> closing{false};
  int silentSamples = 0;  // audio callback only

  // Guarded by the mutex.
  bool ending = false;         // Close() asks the thread to close everything and end
  bool done = false;           // it has
  bool firstAnswer = false;    // the first open has opened or failed
  bool openerWaiting = true;   // Open() still waits for that answer
  bool failed = false;         // an open failed: no more tries
  std::string error;           // why

  SDL_AudioDeviceID id = 0;  // the device thread's own
};

namespace {

using Device = BeeperAudio::Device;

void Callback(void* userdata, Uint8* stream, int bytes) {
  auto* device = static_cast<Device*>(userdata);
  const int samples = bytes / static_cast<int>(sizeof(std::int16_t));
  if (device->closing.load()) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    return;
  }
  // A buffer begun idle ends in silence, the release of the last sound included.
  const bool silent = device->beeper->Idle();
  device->beeper->RenderSamples(reinterpret_cast<std::int16_t*>(stream), samples);
  if (device->onPull) device->onPull(samples);
  if (!silent) {
    device->silentSamples = 0;
    return;
  }
  device->silentSamples += samples;
  if (device->silentSamples >= BeeperAudio::kSilenceBeforeClose && device->wanted.exchange(false)) {
    { std::lock_guard lock(device->mutex); }
    device->changed.notify_all();
  }
}

// Opens SDL's audio and the device and starts it; false with the reason when there is none.
bool OpenDevice(Device& device, std::string& error) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = Beeper::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kAudioBufferSamples;
  want.callback = &Callback;
  want.userdata = &device;
  SDL_AudioSpec have{};
  device.silentSamples = 0;
  // No changes allowed: SDL converts to whatever the device wants, so the player's sample clock
  // stays exactly 48 kHz.
  device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device.id == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device.id, 0);
  return true;
}

// Closes the device and SDL's audio with it, so that none of SDL's audio threads runs.
void CloseDevice(Device& device) {
  if (device.id == 0) return;
  SDL_CloseAudioDevice(device.id);
  device.id = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void ReportNoDevice(const std::string& error) {
  std::fprintf(stderr, "tenpaku: no audio device (%s); running without sound\n", error.c_str());
}

// The device's thread: opens the device while sound is wanted, closes it after the silence,
// and closes it for good when asked to end. Blocking calls run without the mutex held.
void KeepDevice(const std::shared_ptr<Device>& device) {
  std::unique_lock lock(device->mutex);
  for (;;) {
    device->changed.wait(lock, [&device] {
      const bool open = device->id != 0;
      return device->ending || (device->wanted.load() && !open && !device->failed) ||
             (!device->wanted.load() && open);
    });
    if (device->ending) break;
    if (device->id == 0) {
      lock.unlock();
      std::string error;
      const bool opened = OpenDevice(*device, error);
      lock.lock();
      if (!opened) {
        device->failed = true;
        device->error = error;
        if (!device->openerWaiting) ReportNoDevice(error);
      }
      device->firstAnswer = true;
      device->changed.notify_all();
    } else {
      lock.unlock();
      CloseDevice(*device);
      lock.lock();
    }
  }
  lock.unlock();
  CloseDevice(*device);
  lock.lock();
  device->done = true;
  device->changed.notify_all();
}

}  // namespace

bool BeeperAudio::Open(Beeper& beeper, std::function<void(int)> onPull) {
  Close();
  const std::shared_ptr<Device> device = std::make_shared<Device>();
  device->beeper = &beeper;
  device->onPull = std::move(onPull);
  {
    std::lock_guard lock(deviceMutex_);
    device_ = device;
  }
  std::thread(KeepDevice, device).detach();
  std::unique_lock lock(device->mutex);
  device->changed.wait_for(lock, kOpenWait, [&device] { return device->firstAnswer; });
  device->openerWaiting = false;
  if (!device->failed) return true;
  const std::string error = device->error;
  lock.unlock();
  ReportNoDevice(error);
  return false;
}

std::shared_ptr<BeeperAudio::Device> BeeperAudio::CurrentDevice() const {
  std::lock_guard lock(deviceMutex_);
  return device_;
}

void BeeperAudio::SoundQueued() {
  const std::shared_ptr<Device> device = CurrentDevice();
  if (!device || device->wanted.load()) return;
  {
    std::lock_guard lock(device->mutex);
    if (device->failed) return;
    device->wanted.store(true);
  }
  device->changed.notify_all();
}

bool BeeperAudio::Close() {
  std::shared_ptr<Device> device;
  {
    std::lock_guard lock(deviceMutex_);
    device = std::move(device_);
  }
  if (!device) return true;
  device->closing.store(true);
  std::unique_lock lock(device->mutex);
  device->ending = true;
  device->changed.notify_all();
  return device->changed.wait_for(lock, kCloseWait, [&device] { return device->done; });
}
