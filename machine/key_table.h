// The one table of keys: each key the machine knows, the string ReadKey gives for it, and its
// names everywhere else — the driver's script token, the key's name on the program's screens
// and in the help texts, and the PC key that gives it on each front end. Every key map, usage
// text and token parser reads this table.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/console.h"

struct KeyName {
  std::string_view token;      // tenpaku-drive's script token
  std::string_view code;       // what ReadKey returns
  std::string_view shiftCode;  // with SHIFT held (the same for most keys)
  std::string_view label;      // the key of the program, as the help texts name it
  std::string_view pcKey;      // the PC key that gives it, as the help texts name it
  std::string_view sdlName;    // SDL's name of that key ("" when it arrives as text input)
  std::string_view domKey;     // a browser's KeyboardEvent.key for it
  // The terminfo capabilities of the key in a terminal, alone and with Shift ("" when it arrives
  // as its own character).
  std::string_view terminfo;
  std::string_view terminfoShift;
  std::string_view cap;      // its key cap's text on the program's screens (blank too)
  bool functionKey = false;  // F1..F10
};

inline constexpr std::array<KeyName, 26> kKeyNames{{
    {"UP", kKeyUp, kKeyUp, "↑", "↑", "Up", "ArrowUp", "kcuu1", "kri", "↑"},
    {"DOWN", kKeyDown, kKeyDown, "↓", "↓", "Down", "ArrowDown", "kcud1", "kind", "↓"},
    {"LEFT", kKeyLeft, kKeyLeft, "←", "←", "Left", "ArrowLeft", "kcub1", "kLFT", "←"},
    {"RIGHT", kKeyRight, kKeyRight, "→", "→", "Right", "ArrowRight", "kcuf1", "kRIT", "→"},
    {"RET", kKeyReturn, kKeyReturn, "Return", "Return", "Return", "Enter", "", "", "Retn"},
    {"RET", kKeyReturn, kKeyReturn, "Return", "keypad Enter", "Keypad Enter", "", "kent", "",
     "Retn"},
    {"HELP", kKeyHelp, kKeyHelp, "HELP", "End", "End", "End", "kend", "kEND", "HELP"},
    {"ESC", kKeyEsc, kKeyEsc, "ESC", "Escape", "Escape", "Escape", "", "", "ESC"},
    {"SPACE", kKeySpace, kKeySpace, "Space", "Space", "", " ", "", "", ""},
    {"HOME", kKeyHome, kKeyHome, "HOME/CLR", "Home", "Home", "Home", "khome", "kHOM", "HOME"},
    {"BS", kKeyBs, kKeyBs, "BS", "Backspace", "Backspace", "Backspace", "kbs", "", "BS"},
    {"ROLLUP", kKeyRollUp, kKeyRollUp, "ROLL UP", "Page Down", "PageDown", "PageDown", "knp",
     "kNXT", "ROLL U"},
    {"ROLLDOWN", kKeyRollDown, kKeyRollDown, "ROLL DOWN", "Page Up", "PageUp", "PageUp", "kpp",
     "kPRV", "ROLL D"},
    {"INS", kKeyIns, kKeyIns, "INS", "Insert", "Insert", "Insert", "kich1", "kIC", ""},
    {"DEL", kKeyDel, kKeyDel, "DEL", "Delete", "Delete", "Delete", "kdch1", "kDC", ""},
    {"TAB", "\t", "\t", "TAB", "Tab", "Tab", "Tab", "", "", "TAB"},
    {"F1", {"\0;", 2}, {"\0T", 2}, "f·1", "F1", "F1", "F1", "kf1", "kf13", "", true},
    {"F2", {"\0<", 2}, {"\0U", 2}, "f·2", "F2", "F2", "F2", "kf2", "kf14", "", true},
    {"F3", {"\0=", 2}, {"\0V", 2}, "f·3", "F3", "F3", "F3", "kf3", "kf15", "", true},
    {"F4", {"\0>", 2}, {"\0W", 2}, "f·4", "F4", "F4", "F4", "kf4", "kf16", "", true},
    {"F5", {"\0?", 2}, {"\0X", 2}, "f·5", "F5", "F5", "F5", "kf5", "kf17", "", true},
    {"F6", {"\0@", 2}, {"\0Y", 2}, "f·6", "F6", "F6", "F6", "kf6", "kf18", "", true},
    {"F7", {"\0A", 2}, {"\0Z", 2}, "f·7", "F7", "F7", "F7", "kf7", "kf19", "", true},
    {"F8", {"\0B", 2}, {"\0[", 2}, "f·8", "F8", "F8", "F8", "kf8", "kf20", "", true},
    {"F9", {"\0C", 2}, {"\0\\", 2}, "f·9", "F9", "F9", "F9", "kf9", "kf21", "", true},
    {"F10", {"\0D", 2}, {"\0]", 2}, "f·10", "F10", "F10", "F10", "kf10", "kf22", "", true},
}};

// The key string of a driver token; nullopt for a token the table does not know.
std::optional<std::string> KeyOfToken(std::string_view token);
// The table's row for a browser's KeyboardEvent.key; nullptr when the key is not the machine's.
const KeyName* KeyOfDomKey(std::string_view domKey);
// The table's first and last function keys (F1, F10), which help texts write as one range;
// both nullptr when it has none.
struct FunctionKeyRange {
  const KeyName* first = nullptr;
  const KeyName* last = nullptr;
};
FunctionKeyRange FunctionKeys();
// The tokens of the table, blank-separated, for usage texts ("UP DOWN ... F1..F10").
std::string KeyTokenList();
// The table as lines of "  PC key        key of the program", for usage texts.
std::string KeyHelpLines();

// Typed text (UTF-8), as a window or a terminal takes it in: one key a character. ASCII stays one byte; anything else becomes its
// CP932 code (one byte for half-width katakana, two otherwise) or is dropped when it has none.
std::vector<std::string> KeysOfText(std::string_view utf8);
