// Texts from outside written back out: as a JSON string, or quoted in an error message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` as a JSON string: in double quotes, '"' and '\' escaped with a backslash and the
// control bytes as \u00XX; other bytes (UTF-8) as they are.
std::string JsonString(std::string_view text);

// `text` for an error message: at most `limit` bytes, the control bytes, the bytes past ASCII
// and '\' as \xHH, and "..." after a text cut short; so that a long or binary text can neither
// flood nor upset the terminal. Option parsers wrap it in quotes: `not "` + MessageText(v) + `"`.
inline constexpr std::size_t kMessageTextLimit = 40;
std::string MessageText(std::string_view text, std::size_t limit = kMessageTextLimit);
