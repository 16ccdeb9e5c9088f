/*
 * Answers key lookups and builds the help texts by walking kKeyNames from front to back, so the
 * order of its rows decides which match wins and how the texts read. Function keys are folded into
 * one range, taken from the first and last rows flagged as such. KeysOfText does not use the
 * table: it turns typed text into key strings short enough for Machine::PushKey.
 */
#include "machine/key_table.h"

#include <cstdio>
#include <utility>

#include "machine/sjis.h"

// RET stands in two rows; the first one wins, and both hold the same code. The copy keeps the
// leading NUL of a function key's code, because the view carries its length.
std::optional<std::string> KeyOfToken(std::string_view token) {
  for (const KeyName& key : kKeyNames) {
    if (key.token == token) return std::string(key.code);
  }
  return std::nullopt;
}

const KeyName* KeyOfDomKey(std::string_view domKey) {
  // The keypad Enter row has an empty domKey, which an empty name would otherwise match.
  if (domKey.empty()) return nullptr;
  for (const KeyName& key : kKeyNames) {
    if (key.domKey == domKey) return &key;
  }
  return nullptr;
}

FunctionKeyRange FunctionKeys() {
  FunctionKeyRange range;
  for (const KeyName& key : kKeyNames) {
    if (!key.functionKey) continue;
    if (range.first == nullptr) range.first = &key;
    range.last = &key;
  }
  return range;
}

std::string KeyTokenList() {
  std::string list;
  std::string_view previous;
  for (const KeyName& key : kKeyNames) {
    // Compares with the token just before, so rows that share a token must stay next to each other
    // to be listed once.
    if (key.functionKey || key.token == previous) continue;
    previous = key.token;
    if (!list.empty()) list += ' ';
    list += key.token;
  }
  if (const FunctionKeyRange f = FunctionKeys(); f.first != nullptr) {
    list += ' ' + std::string(f.first->token) + ".." + std::string(f.last->token);
  }
  return list;
}

namespace {

// Display columns of a UTF-8 text whose characters are all one column wide.
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    // Continuation bytes (10xxxxxx) do not count: "↑" is three bytes but one column.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text);
  const std::size_t columns = Columns(text);
  if (columns < width) out.append(width - columns, ' ');
  return out;
}

}  // namespace

std::string KeyHelpLines() {
  std::string lines;
  for (const KeyName& key : kKeyNames) {
    if (!key.functionKey) lines += "  " + Padded(key.pcKey, 15) + std::string(key.label) + "\n";
  }
  if (const FunctionKeyRange f = FunctionKeys(); f.first != nullptr) {
    const std::string pc = std::string(f.first->pcKey) + ".." + std::string(f.last->pcKey);
    lines += "  " + Padded(pc, 15) + std::string(f.first->label) + ".." +
             std::string(f.last->label) + " (with Shift too)\n";
  }
  return lines;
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
    // Control characters, 0x7F included, give no key.
    if (lead >= 0x20 && lead <= 0x7E) {
      keys.emplace_back(1, utf8[start]);
    } else if (lead >= 0x80) {
      // The key queue holds at most two bytes a key.
      std::optional<std::string> bytes = TrySjis(utf8.substr(start, i - start));
      if (bytes && !bytes->empty() && bytes->size() <= 2) keys.push_back(std::move(*bytes));
    }
  }
  return keys;
}
