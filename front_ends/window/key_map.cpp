/*
 * Turns a key press into a window action or a program key string, testing the window's shortcuts
 * before scanning kKeyNames; a press that matches neither comes back as kNone.
 */
#include "front_ends/window/key_map.h"

#include <cstdint>
#include <utility>

#include "machine/key_table.h"

MappedKey MapKeyPress(SDL_Keycode sym, std::uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  // Enter counts only with Alt held; plain Enter goes on to the table.
  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    return {KeyAction::kToggleFullscreen, ""};
  }
  for (const KeyName& key : kKeyNames) {
    if (key.sdlName.empty() || SDL_GetKeyFromName(std::string(key.sdlName).c_str()) != sym) {
      continue;
    }
    return {KeyAction::kProgramKey, std::string(shift ? key.shiftCode : key.code)};
  }
  return {};
}
