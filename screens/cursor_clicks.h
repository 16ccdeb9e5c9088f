// The clicks of the menu's cursor keys, which every choice made with a key on the screens shares.
#pragma once

#include <string_view>

inline constexpr std::string_view kClickUpDown = "MBL32<G>";
inline constexpr std::string_view kClickLeftRight = "MBL32<C>";
