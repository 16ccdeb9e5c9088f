// The program in a desktop window: the main thread owns the window and the audio device, turns
// events into keys and presents the composed picture when the screen changed; the program runs
// on a thread of its own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "front_ends/seam/host_options.h"
#include "machine/machine.h"

// Hooks for measuring a running window (tools); every member may be empty.
struct WindowProbe {
  // Main thread, for each event before the window handles it.
  std::function<void(const SDL_Event&)> onEvent;
  // Main thread, after each present, with the screen version the frame shows.
  std::function<void(std::uint64_t version)> onPresent;
  // Audio thread, after each buffer of `samples` samples was rendered.
  std::function<void(int samples)> onAudio;
  // Program thread, just before the program starts (machine time 0).
  std::function<void()> onProgramStart;
  // Program thread, whenever the program polls an empty key queue.
  std::function<void(const Machine& machine)> onPoll;
  // Main thread, just before the process ends with `status`.
  std::function<void(int status)> onExit;
};

// How the window presents itself, drawn by the program's side: its title (UTF-8) and its icon
// (kIconSize x kIconSize RGBA pixels; none when empty).
struct WindowLook {
  std::string title = "tenpaku";
  std::vector<std::uint8_t> iconRgba;
};

// Opens the window and runs `program` in it. Returns an exit status only when the window could
// not be opened (after printing why); otherwise the process ends when the program ends, the
// window is closed or SIGINT or SIGTERM arrives.
int RunWindow(const HostOptions& options, const std::function<void()>& program,
              WindowProbe* probe = nullptr, const WindowLook& look = {});

// Whether the environment names a desktop to open the window on: DISPLAY, WAYLAND_DISPLAY, or
// SDL_VIDEODRIVER asking for a driver on purpose.
bool DesktopNamed();
