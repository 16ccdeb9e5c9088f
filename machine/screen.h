// The size of the emulated screen: a graphics layer of kScreenWidth x kScreenHeight pixels
// under a text layer of kTextColumns x kTextRows cells.
#pragma once

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
