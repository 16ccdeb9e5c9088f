#include "platform/window/key_map.h"

#include <cstdint>
#include <utility>

#include "platform/console.h"
#include "platform/sjis.h"

namespace {

// The UTF-8 sequence that starts at text[i]; its length, or 1 for a stray byte.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  return i + length <= text.size() ? length : 1;
}

}  // namespace

MappedKey MapKeyPress(SDL_Keycode sym, std::uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  auto program = [](std::string_view key) {
    return MappedKey{KeyAction::kProgramKey, std::string(key)};
  };
  switch (sym) {
    case SDLK_UP:
      return program(kKeyUp);
    case SDLK_DOWN:
      return program(kKeyDown);
    case SDLK_LEFT:
      return program(kKeyLeft);
    case SDLK_RIGHT:
      return program(kKeyRight);
    case SDLK_END:
      return program(kKeyHelp);
    case SDLK_HOME:
      return program(kKeyHome);
    case SDLK_PAGEDOWN:
      return program(kKeyRollUp);
    case SDLK_PAGEUP:
      return program(kKeyRollDown);
    case SDLK_INSERT:
      return program(kKeyIns);
    case SDLK_DELETE:
      return program(kKeyDel);
    case SDLK_ESCAPE:
      return program(kKeyEsc);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (alt) return {KeyAction::kToggleFullscreen, ""};
      return program(kKeyReturn);
    case SDLK_BACKSPACE:
      return program(kKeyBs);
    case SDLK_TAB:
      return program("\t");
    case SDLK_F11:
      return {KeyAction::kToggleFullscreen, ""};
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    return program(FunctionKey(static_cast<int>(sym - SDLK_F1) + 1, shift));
  }
  return {};
}

std::vector<std::string> KeysOfText(std::string_view utf8) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = SequenceLength(utf8, i);
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0x20 && lead <= 0x7E) {
      keys.emplace_back(1, utf8[i]);
    } else if (lead >= 0x80) {
      // The key queue holds at most two bytes a key.
      std::optional<std::string> bytes = TrySjis(utf8.substr(i, length));
      if (bytes && !bytes->empty() && bytes->size() <= 2) keys.push_back(std::move(*bytes));
    }
    i += length;
  }
  return keys;
}
