#include "front_ends/window/window_app.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
#include <string_view>
#include <thread>
#include <vector>

#include "front_ends/seam/beeper_audio.h"
#include "front_ends/seam/front_end.h"
#include "front_ends/seam/icon.h"
#include "front_ends/seam/quiet_stderr.h"
#include "front_ends/window/key_map.h"
#include "front_ends/window/layout.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/key_table.h"
#include "machine/picture.h"

namespace {

// The main thread wakes for events; this bound only finds a frame or the end whose event a
// full queue dropped.
constexpr Uint32 kIdleWaitMs = 1000;
// The longest side of the window's frame buffer: far beyond any display, and small enough that
// its size in bytes never overflows the renderer's int arithmetic.
constexpr int kMaxWindowSide = 16384;

// The window's front end. The main thread owns the window, turns events into keys and presents
// the frames the program thread publishes; the program runs on a thread of its own through
// RunProgram, and the audio device on another.
class WindowApp final : public FrontEnd {
 public:
  WindowApp(const HostOptions& options, WindowProbe* probe, WindowLook look)
      : options_(options), probe_(probe), look_(std::move(look)) {}

  int Open();
  [[noreturn]] void Run(const std::function<void()>& program);

  // --- Program thread (FrontEnd) ---
  void DeliverKeys(Machine& machine) override;
  void Present(const Frame& frame) override;
  bool OpenAudio(Beeper& beeper) override;
  void SoundQueued() override { audio_.SoundQueued(); }
  [[noreturn]] void End(int status) override;
  void YieldUntil(Clock::time_point until) override { keys_.WaitUntil(until); }
  bool WakesForKeys() const override { return true; }
  bool PresentsFinishedRedraws() const override { return true; }
  std::chrono::nanoseconds FramePeriod() const override { return framePeriod_; }

 private:
  bool OpenWindow();
  void Handle(const SDL_Event& event);
  void Show();
  void ToggleFullscreen();
  bool PushEvent(Uint32 type);
  [[noreturn]] void Close(int status);
  static int SizeFilter(void* self, SDL_Event* event);

  HostOptions options_;
  WindowProbe* probe_;
  WindowLook look_;
  KeyInbox keys_;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::chrono::nanoseconds framePeriod_{16'666'667};
  BeeperAudio audio_;
  Uint32 frameEvent_ = 0;
  Uint32 endEvent_ = 0;

  // Events from the program thread: none is pushed once the window is closing.
  std::mutex pushMutex_;
  bool closing_ = false;
  std::atomic<int> endStatus_{-1};

  // The latest frame the program published, waiting for the main thread.
  std::mutex frameMutex_;
  std::unique_ptr<Frame> published_ = std::make_unique<Frame>();
  bool framePending_ = false;

  int maxWidth_ = kMaxWindowSide;
  int maxHeight_ = kMaxWindowSide;
  // The window manager gave a size beyond the bound: not drawn until it is back within it.
  // Set by SizeFilter on the thread that pumps the events (the main thread).
  std::atomic<bool> oversized_{false};
  bool quit_ = false;
  int quitStatus_ = 0;
  bool redraw_ = false;
  std::uint64_t shownVersion_ = 0;
  std::unique_ptr<Frame> frame_ = std::make_unique<Frame>();
  Picture picture_{};
  std::array<Uint32, kScreenWidth * kScreenHeight> argb_{};
};

bool Unset(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr || *value == '\0';
}

void ReportNoDisplay(const std::string& what) {
  std::fprintf(stderr,
               "tenpaku: %s; tenpaku --terminal runs it in a terminal, tenpaku-drive without "
               "either\n",
               what.c_str());
}

// Xlib calls this when the connection to the X server breaks (the server ended); it must not
// return. Async-signal-safe output only: the program thread may be anywhere.
int DisplayLost(Display*) {
  constexpr std::string_view kMessage = "tenpaku: lost the display (the X server went away)\n";
  const ssize_t written = write(STDERR_FILENO, kMessage.data(), kMessage.size());
  (void)written;
  _exit(1);
}

// Opens SDL's video on a real desktop: X11 when DISPLAY is set, Wayland when WAYLAND_DISPLAY is.
// SDL on its own would fall back to its off-screen and dummy drivers, which show nothing; those
// run only when SDL_VIDEODRIVER asks for them. Returns an error text, empty on success.
std::string OpenVideo() {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) return SDL_GetError();
  if (!Unset("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    return {};
  }
  std::string error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  for (const auto& [variable, driver] : {std::pair{"WAYLAND_DISPLAY", "wayland"},
                                         std::pair{"DISPLAY", "x11"}}) {
    if (Unset(variable)) continue;
    QuietStderr quiet;
    if (SDL_VideoInit(driver) == 0) {
      if (std::string_view(driver) == "x11") XSetIOErrorHandler(&DisplayLost);
      return {};
    }
    error = std::string("cannot open the display ") + variable + "=" + std::getenv(variable) +
            " (" + SDL_GetError() + ")";
  }
  return error;
}

int WindowApp::Open() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The picture is small and changes seldom: the software renderer draws it without a GPU
  // driver, in a fraction of the memory. SDL_RENDER_DRIVER in the environment still wins.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "tenpaku");
  if (const std::string error = OpenVideo(); !error.empty()) {
    ReportNoDisplay(error);
    SDL_Quit();
    return 1;
  }
  if (!OpenWindow()) {
    std::fprintf(stderr, "tenpaku: cannot open the window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  return 0;
}

bool WindowApp::OpenWindow() {
  frameEvent_ = SDL_RegisterEvents(2);
  if (frameEvent_ == static_cast<Uint32>(-1)) return false;
  endEvent_ = frameEvent_ + 1;

  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
  }
  if (usable.w <= 0 || usable.h <= 0) usable = {0, 0, kScreenWidth, PictureHeight(1, options_.aspect43)};
  int scale = options_.scale;
  if (scale == 0) {
    scale = DefaultScale(usable.w, usable.h, options_.aspect43);
  } else if (const int largest = LargestScale(usable.w, usable.h, options_.aspect43);
             scale > largest) {
    std::fprintf(stderr, "tenpaku: --scale=%d does not fit the desktop (%d x %d); using %d\n",
                 scale, usable.w, usable.h, largest);
    scale = largest;
  }
  // Never larger than the desktop, nor than any size the renderer can hold.
  maxWidth_ = std::clamp(usable.w, kScreenWidth, kMaxWindowSide);
  maxHeight_ = std::clamp(usable.h, PictureHeight(1, options_.aspect43), kMaxWindowSide);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(look_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, PictureHeight(scale, options_.aspect43), flags);
  if (window_ == nullptr) return false;
  SDL_SetWindowMinimumSize(window_, kScreenWidth, PictureHeight(1, options_.aspect43));
  SDL_SetWindowMaximumSize(window_, maxWidth_, maxHeight_);
  SDL_SetEventFilter(&WindowApp::SizeFilter, this);

  if (look_.iconRgba.size() == static_cast<std::size_t>(kIconSize * kIconSize * 4)) {
    SDL_Surface* iconSurface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(look_.iconRgba.data()), kIconSize, kIconSize, 32,
        kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (iconSurface != nullptr) {
      SDL_SetWindowIcon(window_, iconSurface);
      SDL_FreeSurface(iconSurface);
    }
  }

  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) return false;
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    framePeriod_ = std::chrono::nanoseconds(1'000'000'000LL / mode.refresh_rate);
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  SDL_StartTextInput();
  return true;
}

// Program thread, before the program starts.
bool WindowApp::OpenAudio(Beeper& beeper) {
  if (options_.mute) return false;
  std::function<void(int)> onPull;
  if (probe_ != nullptr && probe_->onAudio) onPull = probe_->onAudio;
  return audio_.Open(beeper, std::move(onPull));
}

// Pushes an event of `type` unless the window is closing; false when a full event queue dropped
// it.
bool WindowApp::PushEvent(Uint32 type) {
  std::lock_guard lock(pushMutex_);
  if (closing_) return true;
  SDL_Event event{};
  event.type = type;
  return SDL_PushEvent(&event) > 0;
}

void WindowApp::DeliverKeys(Machine& machine) {
  keys_.DeliverTo(machine);
  if (probe_ != nullptr && probe_->onPoll) probe_->onPoll(machine);
}

void WindowApp::Present(const Frame& frame) {
  {
    std::lock_guard lock(frameMutex_);
    *published_ = frame;
    if (framePending_) return;
    framePending_ = true;
  }
  // When a full event queue drops the event, the main thread's idle timeout finds the frame.
  PushEvent(frameEvent_);
}

void WindowApp::End(int status) {
  endStatus_.store(status);
  PushEvent(endEvent_);  // when dropped, the main loop finds endStatus_ after its wait
  // The main thread closes the window and the audio device and ends the process.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void WindowApp::Run(const std::function<void()>& program) {
  std::thread([this, &program] {
    RunOptions run;
    run.commandLine = options_.commandLine;
    if (probe_ != nullptr && probe_->onProgramStart) {
      run.prepare = [this](Machine&) { probe_->onProgramStart(); };
    }
    try {
      RunProgram(*this, run, program);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tenpaku: %s\n", error.what());
      End(1);
    }
  }).detach();

  for (;;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(kIdleWaitMs)) != 0) {
      do {
        Handle(event);
      } while (!quit_ && SDL_PollEvent(&event) != 0);
    }
    if (!quit_ && endStatus_.load() >= 0) {
      quit_ = true;
      quitStatus_ = endStatus_.load();
    }
    if (quit_) Close(quitStatus_);
    Show();
  }
}

void WindowApp::Handle(const SDL_Event& event) {
  if (probe_ != nullptr && probe_->onEvent) probe_->onEvent(event);
  if (event.type == frameEvent_) return;  // Show() takes the frame after the events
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
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) oversized_ = false;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        redraw_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      const MappedKey mapped = MapKeyPress(event.key.keysym.sym, event.key.keysym.mod);
      if (mapped.action == KeyAction::kProgramKey) {
        keys_.Push(mapped.key);
      } else if (mapped.action == KeyAction::kToggleFullscreen && event.key.repeat == 0) {
        ToggleFullscreen();
      }
      break;
    }
    case SDL_TEXTINPUT:
      for (std::string& key : KeysOfText(event.text.text)) keys_.Push(std::move(key));
      break;
    default:
      break;
  }
}

// SDL's renderer makes its frame buffer for a new size as soon as the size event is pushed, and
// a size such as 30000 x 30000 overflows its int arithmetic. The filter runs before that and
// drops size events beyond the bound, so the renderer never sees them; the window is asked back.
int WindowApp::SizeFilter(void* self, SDL_Event* event) {
  auto* app = static_cast<WindowApp*>(self);
  if (event->type != SDL_WINDOWEVENT) return 1;
  const Uint8 what = event->window.event;
  if (what != SDL_WINDOWEVENT_SIZE_CHANGED && what != SDL_WINDOWEVENT_RESIZED) return 1;
  if (event->window.data1 <= app->maxWidth_ && event->window.data2 <= app->maxHeight_) return 1;
  app->oversized_.store(true);
  return 0;
}

void WindowApp::ToggleFullscreen() {
  const bool on = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

// Main thread: takes a published frame, if any, into the texture, and presents when the
// picture changed or the window needs it again.
void WindowApp::Show() {
  {
    std::lock_guard lock(frameMutex_);
    if (framePending_) {
      std::swap(frame_, published_);
      framePending_ = false;
    }
  }
  const bool changed = frame_->version != shownVersion_;
  if (!changed && !redraw_) return;
  if (oversized_) {
    // Asked back to the bound; drawn again when a size within it arrives.
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_SetWindowSize(window_, std::min(w, maxWidth_), std::min(h, maxHeight_));
    return;
  }
  if (changed) {
    ComposeLayers(frame_->text, frame_->pixels, picture_);
    static const std::array<std::uint32_t, 8> palette = PackedPalette(PixelPacking::kArgb);
    for (std::size_t i = 0; i < picture_.size(); ++i) argb_[i] = palette[picture_[i] & 7];
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), kScreenWidth * 4);
    shownVersion_ = frame_->version;
  }
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const Rect place = PictureRect(outputWidth, outputHeight, options_.aspect43);
  const SDL_Rect target{place.x, place.y, place.w, place.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  redraw_ = false;
  if (probe_ != nullptr && probe_->onPresent) probe_->onPresent(shownVersion_);
}

void WindowApp::Close(int status) {
  {
    std::lock_guard lock(pushMutex_);
    closing_ = true;
  }
  // A device that does not close in time is left to the end of the process; SDL_Quit would
  // wait for it.
  const bool audioClosed = audio_.Close();
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  if (audioClosed) SDL_Quit();
  if (probe_ != nullptr && probe_->onExit) probe_->onExit(status);
  std::fflush(stdout);
  std::fflush(stderr);
  // The program thread may be anywhere in the program; end the process without unwinding it.
  _exit(status);
}

}  // namespace

bool DesktopNamed() {
  return !Unset("DISPLAY") || !Unset("WAYLAND_DISPLAY") || !Unset("SDL_VIDEODRIVER");
}

int RunWindow(const HostOptions& options, const std::function<void()>& program,
              WindowProbe* probe, const WindowLook& look) {
  auto app = std::make_unique<WindowApp>(options, probe, look);
  const int status = app->Open();
  if (status != 0) return status;
  app.release()->Run(program);
}
