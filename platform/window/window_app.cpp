/*
 * Runs the program in an SDL window with up to three threads at work. The main thread opens the
 * window, handles events and draws; a detached thread runs the program on the machine; SDL's audio
 * thread pulls samples from the beeper. Screen changes reach the main thread as a version number
 * plus a wake-up event, and keys go the other way through PushKey. Open has to succeed before Run,
 * and Run never returns: it ends in Close, which exits the process.
 */
#include "platform/window/window_app.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/picture.h"
#include "platform/window/icon.h"
#include "platform/window/key_map.h"
#include "platform/window/layout.h"
#include "platform/window/window_host.h"
#include "screens/icon_tile.h"

namespace {

// At 48 kHz this is about 21 ms of sound per callback.
constexpr int kAudioBufferSamples = 1024;
// The longest the main loop sleeps without an event, and so the bound on how late it notices a
// change whose event was dropped.
constexpr Uint32 kIdleWaitMs = 100;

// The SDL objects and the drawing state belong to the main thread. The program thread comes in
// through the host's callbacks, which touch only the event numbers, the pushing state and
// endStatus_. Once Run has started, the object must live as long as the process.
class WindowApp {
 public:
  WindowApp(const HostOptions& options, WindowProbe* probe)
      : options_(options), probe_(probe), machine_(host_, options.commandLine) {}

  int Open();
  [[noreturn]] void Run(const std::function<void()>& program);

 private:
  bool OpenWindow();
  void OpenAudio();
  void Handle(const SDL_Event& event);
  void Present();
  void ToggleFullscreen();
  bool PushEvent(Uint32 type);
  void PushScreenEvent();
  [[noreturn]] void Close(int status);
  static void AudioCallback(void* self, Uint8* stream, int bytes);

  HostOptions options_;
  // May be null, and its hooks may be empty; both are checked before a hook is called.
  WindowProbe* probe_;
  // Declared before machine_, whose constructor is given it: members are built in the order of
  // declaration.
  WindowHost host_;
  Machine machine_;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool vsync_ = false;
  // Stands for 60 Hz until the display reports its own rate; it spaces the frames only when the
  // renderer has no vsync.
  std::chrono::nanoseconds framePeriod_{16'666'667};
  SDL_AudioDeviceID audio_ = 0;
  Uint32 screenEvent_ = 0;
  Uint32 endEvent_ = 0;

  // Events from the program thread: at most one screen event waits at a time, and none is
  // pushed once the window is closing.
  std::mutex pushMutex_;
  // Guarded by pushMutex_.
  bool closing_ = false;
  std::atomic<bool> screenEventPending_{false};
  // -1 while the program runs; 0 or more is the status it ended with.
  std::atomic<int> endStatus_{-1};

  bool quit_ = false;
  int quitStatus_ = 0;
  // Asks for a frame even though the screen version is unchanged, as after a resize; true at first
  // so that the loop draws at once.
  bool redraw_ = true;
  std::uint64_t presentedVersion_ = 0;
  std::optional<std::uint64_t> composedVersion_;  // what the texture shows; none at first
  std::chrono::steady_clock::time_point lastPresent_{};

  // Copies of the layers, taken under the screen lock and composed outside it.
  std::array<TextCell, 80 * 25> text_{};
  std::array<std::uint8_t, 640 * 400> pixels_{};
  Picture picture_{};
  std::array<Uint32, 640 * 400> argb_{};
};

// A variable set to the empty string counts as unset.
bool Unset(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr || *value == '\0';
}

// Without DISPLAY or WAYLAND_DISPLAY there is no desktop to open a window on; SDL would fall
// back to drivers that show nothing. SDL_VIDEODRIVER still chooses one on purpose.
bool NoDesktop() {
  return Unset("DISPLAY") && Unset("WAYLAND_DISPLAY") && Unset("SDL_VIDEODRIVER");
}

void ReportNoDisplay(const std::string& what) {
  std::fprintf(stderr, "tenpaku: %s; tenpaku-drive runs the program without a display\n",
               what.c_str());
}

// Returns the exit status: 0 when the window is up, 1 when it is not. Missing audio is no failure.
// The hints come first because SDL reads them when it creates the renderer and the window's
// surface.
int WindowApp::Open() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The picture is small and changes seldom: the software renderer draws it without a GPU
  // driver, in a fraction of the memory. SDL_RENDER_DRIVER in the environment still wins.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // The software renderer draws into the window's surface; without this SDL may still put that
  // surface on screen through a GPU driver.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "tenpaku");
  if (NoDesktop()) {
    ReportNoDisplay("no display (DISPLAY is not set)");
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    ReportNoDisplay(std::string("cannot open the display: ") + SDL_GetError());
    return 1;
  }
  if (!OpenWindow()) {
    std::fprintf(stderr, "tenpaku: cannot open the window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  OpenAudio();
  return 0;
}

bool WindowApp::OpenWindow() {
  // Reserves two consecutive numbers and returns the first, hence the + 1 for endEvent_ below.
  screenEvent_ = SDL_RegisterEvents(2);
  if (screenEvent_ == static_cast<Uint32>(-1)) return false;
  endEvent_ = screenEvent_ + 1;

  int scale = options_.scale;
  // Scale 0 means to choose by the display: its usable area, else the desktop mode, else the 640 x
  // 400 set here.
  if (scale == 0) {
    SDL_Rect usable{0, 0, 640, 400};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
    }
    scale = DefaultScale(usable.w, usable.h, options_.aspect43);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, PictureHeight(scale, options_.aspect43), flags);
  if (window_ == nullptr) return false;
  SDL_SetWindowMinimumSize(window_, kScreenWidth, PictureHeight(1, options_.aspect43));

  const IconTile tile = DrawIconTile(kIconSize);
  const std::vector<std::uint8_t> icon = IconRgba(*tile.picture, tile.cropX, tile.cropY);
  // The surface borrows the bytes of `icon` instead of copying them, so `icon` has to outlive it.
  SDL_Surface* iconSurface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.data()), kIconSize,
                                         kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (iconSurface != nullptr) {
    SDL_SetWindowIcon(window_, iconSurface);
    SDL_FreeSurface(iconSurface);
  }

  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  // A driver may refuse vsync; a renderer without it will do, as Run then spaces the frames by
  // framePeriod_.
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) return false;
  SDL_RendererInfo info;
  vsync_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    // At 60 Hz this gives 16,666,666 ns.
    framePeriod_ = std::chrono::nanoseconds(1'000'000'000LL / mode.refresh_rate);
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  // Printable characters arrive as SDL_TEXTINPUT events, which SDL sends only while text input is
  // on.
  SDL_StartTextInput();
  return true;
}

void WindowApp::OpenAudio() {
  // Leaves devicePlayback false, so that waits for sound run on machine time.
  if (options_.mute) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = Beeper::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kAudioBufferSamples;
    want.callback = &WindowApp::AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants, so the player's sample
    // clock stays exactly 48 kHz.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  // Zero covers both failures: the audio subsystem did not start, or the device did not open.
  if (audio_ == 0) {
    std::fprintf(stderr, "tenpaku: no audio device (%s); running without sound\n", SDL_GetError());
    return;
  }
  // The device opens paused. Both flags are set before it is released, so they already hold when
  // the first callback asks for samples.
  machine_.beeper.SetDevicePlayback(true);
  host_.devicePlayback = true;
  SDL_PauseAudioDevice(audio_, 0);
}

// Runs on SDL's audio thread. The format is 16-bit mono, so 2048 bytes are 1024 samples.
void WindowApp::AudioCallback(void* self, Uint8* stream, int bytes) {
  auto* app = static_cast<WindowApp*>(self);
  const int samples = bytes / static_cast<int>(sizeof(std::int16_t));
  app->machine_.beeper.RenderSamples(reinterpret_cast<std::int16_t*>(stream), samples);
  if (app->probe_ != nullptr && app->probe_->onAudio) app->probe_->onAudio(samples);
}

// Pushes an event of `type` unless the window is closing; false when a full event queue dropped
// it.
bool WindowApp::PushEvent(Uint32 type) {
  std::lock_guard lock(pushMutex_);
  // Reported as success: the event is no longer wanted, so there is nothing to make up for.
  if (closing_) return true;
  SDL_Event event{};
  event.type = type;
  return SDL_PushEvent(&event) > 0;
}

void WindowApp::PushScreenEvent() {
  // The old value tells whether an event is already waiting. A burst of changes thus costs one
  // event until Handle clears the flag.
  if (screenEventPending_.exchange(true)) return;
  // When a full event queue drops it, the main thread's idle timeout finds the change.
  if (!PushEvent(screenEvent_)) screenEventPending_.store(false);
}

// The callbacks are set before the thread starts, since the program thread calls them without a
// lock. The thread holds `program` by reference, which stays valid because this function never
// returns.
void WindowApp::Run(const std::function<void()>& program) {
  InstallMachine(&machine_);
  host_.onScreenChanged = [this] { PushScreenEvent(); };
  if (probe_ != nullptr) host_.onPoll = probe_->onPoll;
  host_.onEnd = [this](int status) {
    endStatus_.store(status);
    PushEvent(endEvent_);  // when dropped, the main loop finds endStatus_ after its wait
  };
  std::thread([this, &program] {
    host_.StartClock();
    if (probe_ != nullptr && probe_->onProgramStart) probe_->onProgramStart();
    // The program's end reaches onEnd in one of three ways: through EndProgram after a normal
    // return, as a ProgramEnd carrying its status, or as another exception, which gives status 1.
    try {
      program();
      EndProgram();
    } catch (const ProgramEnd& end) {
      host_.onEnd(end.status);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tenpaku: %s\n", error.what());
      host_.onEnd(1);
    }
    // Parks the thread until Close ends the process.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }).detach();

  for (;;) {
    Uint32 wait = kIdleWaitMs;
    // Compares versions instead of relying on the event, so a lost event only delays the frame.
    const bool changed = machine_.screenVersion.load() != presentedVersion_ || redraw_;
    auto now = std::chrono::steady_clock::now();
    const auto nextFrame = lastPresent_ + framePeriod_;
    if (changed) {
      // Present at once, or at the next refresh when one was presented less than a frame ago.
      if (vsync_ || now >= nextFrame) {
        Present();
      } else {
        // Rounded up, so that the loop does not wake before the frame is due: with 6.67 ms left it
        // waits 7.
        wait = static_cast<Uint32>(
            std::chrono::ceil<std::chrono::milliseconds>(nextFrame - now).count());
      }
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait)) != 0) {
      // Takes the whole queue before the next frame, so that many events lead to one redraw; it
      // stops early once quitting.
      do {
        Handle(event);
      } while (!quit_ && SDL_PollEvent(&event) != 0);
    }
    // A quit already handled keeps its own status.
    if (!quit_ && endStatus_.load() >= 0) {
      quit_ = true;
      quitStatus_ = endStatus_.load();
    }
    if (quit_) Close(quitStatus_);
  }
}

void WindowApp::Handle(const SDL_Event& event) {
  if (probe_ != nullptr && probe_->onEvent) probe_->onEvent(event);
  // Registered numbers are known only at run time and cannot be case labels. Clearing the flag is
  // enough here: Run reads the version afterwards, and a later change can push a new event.
  if (event.type == screenEvent_) {
    screenEventPending_.store(false);
    return;
  }
  if (event.type == endEvent_) {
    quit_ = true;
    quitStatus_ = endStatus_.load();
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      // The close button, SIGINT and SIGTERM.
      quit_ = true;
      quitStatus_ = 0;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        redraw_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      const MappedKey mapped = MapKeyPress(event.key.keysym.sym, event.key.keysym.mod);
      // Held program keys repeat, but a held fullscreen key must not flip the window back and
      // forth.
      if (mapped.action == KeyAction::kProgramKey) {
        machine_.PushKey(mapped.key);
      } else if (mapped.action == KeyAction::kToggleFullscreen && event.key.repeat == 0) {
        ToggleFullscreen();
      }
      break;
    }
    case SDL_TEXTINPUT:
      for (const std::string& key : KeysOfText(event.text.text)) machine_.PushKey(key);
      break;
    default:
      break;
  }
}

void WindowApp::ToggleFullscreen() {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test sees that mode too.
  const bool on = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

// Draws a frame. The layers are copied and composed again only when the version moved; a plain
// redraw reuses the texture.
void WindowApp::Present() {
  std::uint64_t version = 0;
  bool stale = false;
  {
    std::lock_guard lock(machine_.screenMutex);
    // Read under the same lock as the copies, so that the number belongs to the contents copied.
    version = machine_.screenVersion.load();
    // An empty composedVersion_ differs from every version, so the first call always composes.
    stale = composedVersion_ != version;
    if (stale) {
      text_ = machine_.text;
      pixels_ = machine_.pixels;
    }
  }
  if (stale) {
    ComposeLayers(text_, pixels_, picture_);
    std::array<Uint32, 8> palette{};
    for (int c = 0; c < 8; ++c) {
      // Packs opaque ARGB: red 255, green 0, blue 0 becomes FFFF0000.
      const auto rgb = ColourRgb(c);
      palette[static_cast<std::size_t>(c)] = 0xFF000000u | static_cast<Uint32>(rgb[0]) << 16 |
                                             static_cast<Uint32>(rgb[1]) << 8 | rgb[2];
    }
    // The mask keeps the index within the eight palette entries.
    for (std::size_t i = 0; i < picture_.size(); ++i) argb_[i] = palette[picture_[i] & 7];
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), kScreenWidth * 4);
    composedVersion_ = version;
  }
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const Rect place = PictureRect(outputWidth, outputHeight, options_.aspect43);
  const SDL_Rect target{place.x, place.y, place.w, place.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Blackens whatever the picture leaves uncovered in the output.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  lastPresent_ = std::chrono::steady_clock::now();
  // This is the version copied above, not the latest: a change made while drawing still differs
  // and brings another frame.
  presentedVersion_ = version;
  redraw_ = false;
  if (probe_ != nullptr && probe_->onPresent) probe_->onPresent(version);
}

// Closing has an order. The flag is set under the mutex, so a push under way finishes first and
// none reaches SDL after SDL_Quit. The audio device is closed next, which ends the callbacks into
// the beeper.
void WindowApp::Close(int status) {
  {
    std::lock_guard lock(pushMutex_);
    closing_ = true;
  }
  if (audio_ != 0) {
    SDL_PauseAudioDevice(audio_, 1);
    SDL_CloseAudioDevice(audio_);
  }
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
  if (probe_ != nullptr && probe_->onExit) probe_->onExit(status);
  // _exit does not flush stdio, so buffered output would be lost without these calls.
  std::fflush(stdout);
  std::fflush(stderr);
  // The program thread may be anywhere in the program; end the process without unwinding it.
  _exit(status);
}

}  // namespace

int RunWindow(const HostOptions& options, const std::function<void()>& program,
              WindowProbe* probe) {
  // On the heap because the object is large: argb_ alone takes 1,024,000 bytes.
  auto app = std::make_unique<WindowApp>(options, probe);
  const int status = app->Open();
  if (status != 0) return status;
  // Released and never deleted, because the program thread goes on using the object until the
  // process exits.
  app.release()->Run(program);
}

// Bad options give status 2 with the usage on stderr and are reported even when help was asked
// for; help in turn goes before version.
int WindowMain(int argc, char** argv, const std::function<void()>& program) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedOptions parsed = ParseHostOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tenpaku: %s\n\n%s", parsed.error.c_str(), UsageText().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  return RunWindow(parsed.options, program);
}
