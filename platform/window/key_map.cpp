/*
 * Turns SDL input into the codes the program reads: key presses are looked up in kKeyNames, and
 * typed text is split into one key per character.
 */
#include "platform/window/key_map.h"

#include <cstdint>
#include <utility>

#include "platform/key_table.h"
#include "platform/sjis.h"

MappedKey MapKeyPress(SDL_Keycode sym, std::uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  // Tested before the table, so that Alt+Enter is not passed to the program as Enter.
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

std::vector<std::string> KeysOfText(std::string_view utf8) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    if (!NextCodePoint(utf8, i)) {
      ++i;  // a stray byte
      continue;
    }
    const auto lead = static_cast<unsigned char>(utf8[start]);
    // Control characters, 7F among them, match neither branch and are dropped.
    if (lead >= 0x20 && lead <= 0x7E) {
      keys.emplace_back(1, utf8[start]);
    } else if (lead >= 0x80) {
      // The key queue holds at most two bytes a key.
      std::optional<std::string> bytes = TrySjis(utf8.substr(start, i - start));
      // A character without a CP932 code is dropped as well; あ passes as the two bytes 82 A0.
      if (bytes && !bytes->empty() && bytes->size() <= 2) keys.push_back(std::move(*bytes));
    }
  }
  return keys;
}
