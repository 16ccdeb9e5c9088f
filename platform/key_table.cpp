/*
 * Looks keys up in the shared kKeyNames table and turns the table into text for the user. The
 * lookups scan it in order and return the first match. The two list builders print ordinary keys
 * one by one and fold the function keys into one range, placed last, from the first to the last
 * one met.
 */
#include "platform/key_table.h"

#include <cstdio>

std::optional<std::string> KeyOfToken(std::string_view token) {
  for (const KeyName& key : kKeyNames) {
    if (key.token == token) return std::string(key.code);
  }
  return std::nullopt;
}

const KeyName* KeyOfDomKey(std::string_view domKey) {
  // An empty name would otherwise match the first entry whose domKey is empty.
  if (domKey.empty()) return nullptr;
  for (const KeyName& key : kKeyNames) {
    if (key.domKey == domKey) return &key;
  }
  return nullptr;
}

std::string KeyTokenList() {
  std::string list;
  std::string_view previous;
  std::string_view firstFunction;
  std::string_view lastFunction;
  for (const KeyName& key : kKeyNames) {
    if (key.functionKey) {
      if (firstFunction.empty()) firstFunction = key.token;
      lastFunction = key.token;
      continue;
    }
    // Drops a repeated token only when it follows the same one, function keys aside, so entries
    // sharing a token must stay adjacent.
    if (key.token == previous) continue;
    previous = key.token;
    if (!list.empty()) list += ' ';
    list += key.token;
  }
  if (!firstFunction.empty()) {
    list += ' ';
    list += firstFunction;
    list += "..";
    list += lastFunction;
  }
  return list;
}

namespace {

// Display columns of a UTF-8 text whose characters are all one column wide.
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    // Continuation bytes have the form 10xxxxxx and are not counted: the arrow bytes E2 86 90 add
    // one column, not three.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

// Pads by columns, not bytes, so that labels line up; a text of `width` columns or more comes back
// uncut and without a space after it.
std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text);
  const std::size_t columns = Columns(text);
  if (columns < width) out.append(width - columns, ' ');
  return out;
}

}  // namespace

std::string KeyHelpLines() {
  std::string lines;
  const KeyName* firstFunction = nullptr;
  const KeyName* lastFunction = nullptr;
  for (const KeyName& key : kKeyNames) {
    if (key.functionKey) {
      if (firstFunction == nullptr) firstFunction = &key;
      lastFunction = &key;
      continue;
    }
    lines += "  " + Padded(key.pcKey, 15) + std::string(key.label) + "\n";
  }
  if (firstFunction != nullptr) {
    const std::string pc =
        std::string(firstFunction->pcKey) + ".." + std::string(lastFunction->pcKey);
    lines += "  " + Padded(pc, 15) + std::string(firstFunction->label) + ".." +
             std::string(lastFunction->label) + " (with Shift too)\n";
  }
  return lines;
}
