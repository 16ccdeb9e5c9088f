// Host keys to the machine's key strings. A PC keyboard lacks HELP, HOME/CLR, ROLL UP and
// ROLL DOWN; they sit on End, Home, Page Down and Page Up, whose PC codes are the same bytes.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a key press means to the window.
enum class KeyAction {
  kNone,              // not a key of its own (printable keys arrive as text input)
  kProgramKey,        // the key string goes to the program
  kToggleFullscreen,  // F11 and Alt+Enter belong to the window
};

struct MappedKey {
  KeyAction action = KeyAction::kNone;
  std::string key;  // kProgramKey: the string ReadKey returns
};

// A key press (repeats included). Printable characters, Space among them, are left to
// KeysOfText so that each press gives exactly one key.
MappedKey MapKeyPress(SDL_Keycode sym, std::uint16_t mod);

