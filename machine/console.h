// The console of the emulated machine: text layer over graphics layer, keys, clock, random
// source, command line and the end of the program. Application code reaches the machine only
// through these operations; they act on the one installed machine (machine/machine.h).
//
// Texts are Shift-JIS byte strings (see machine/sjis.h for turning UTF-8 literals into them).
// Rows and columns count from 1 (80 x 25); pixels from (0, 0) at the top left (640 x 400).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "machine/screen.h"

enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kYellow = 6,
  kWhite = 7,
};

// Key strings as ReadKey returns them.
inline constexpr std::string_view kKeyUp{"\0H", 2};
inline constexpr std::string_view kKeyDown{"\0P", 2};
inline constexpr std::string_view kKeyLeft{"\0K", 2};
inline constexpr std::string_view kKeyRight{"\0M", 2};
inline constexpr std::string_view kKeyHome{"\0G", 2};
inline constexpr std::string_view kKeyHelp{"\0O", 2};
inline constexpr std::string_view kKeyRollUp{"\0Q", 2};
inline constexpr std::string_view kKeyRollDown{"\0I", 2};
inline constexpr std::string_view kKeyIns{"\0R", 2};
inline constexpr std::string_view kKeyDel{"\0S", 2};
inline constexpr std::string_view kKeyEsc{"\x1B", 1};
inline constexpr std::string_view kKeyReturn{"\r", 1};
inline constexpr std::string_view kKeySpace{" ", 1};
inline constexpr std::string_view kKeyBs{"\b", 1};
inline constexpr std::string_view kKeyTab{"\t", 1};
// F1..F10 give 00 3B..44, with SHIFT 00 54..5D.
std::string FunctionKey(int number, bool shift = false);

// One item of PrintFormatted: a number or a string.
struct FormatItem {
  FormatItem(double value) : isText(false), number(static_cast<float>(value)) {}
  FormatItem(std::string_view value) : isText(true), text(value) {}
  FormatItem(const char* value) : isText(true), text(value) {}
  FormatItem(const std::string& value) : isText(true), text(value) {}
  bool isText;
  float number = 0;
  std::string text;
};

void ClearScreen();
void SetTextColour(int colour);        // 0..31, 8..31 by their low three bits; others fatal
void MoveCursor(int row, int column);  // row 1..25, column 1..80; outside is fatal
void PrintText(std::string_view text, bool lineFeed = true);
void PrintNumber(float value, bool lineFeed = true);
// Items beyond the format's fields use it again from its start. A format without a field, or an
// item of the wrong kind for its field (text for "#", number for "@"), is fatal.
void PrintFormatted(std::string_view format, std::initializer_list<FormatItem> items);

// Graphics colours are 0..7; any other is fatal. Pixels off the screen are skipped.

void DrawLine(int x1, int y1, int x2, int y2, int colour);
void DrawBox(int x1, int y1, int x2, int y2, int colour);
void FillBox(int x1, int y1, int x2, int y2, int colour);
void SetPixel(int x, int y, int colour);
void FillArea(int x, int y, int paint, int border);

std::string ReadKey();  // "" when no key is pending; never waits
// The key loop's passes will change nothing but machine time for `seconds` of the clock unless
// a key comes (a display that follows the clock says when it next moves): a real-time host may
// sleep through them. Costs no machine time; a host on machine time never looks at it.
void KeyLoopQuietFor(double seconds);
float ClockSeconds();   // seconds since local midnight, in hundredths
// Machine time since the machine started, in seconds: it never wraps. Costs no machine time.
double MachineSeconds();
void SeedRandom(double seed);
float NextRandom();  // 0 <= r < 1, a multiple of 2^-24
std::string CommandTail();
[[noreturn]] void EndProgram();

// MoveCursor(row, column), then PrintText(text) ending the line: how every screen places a text.
inline void PrintAt(int row, int column, std::string_view text) {
  MoveCursor(row, column);
  PrintText(text);
}

// The machine's idle counting loop: counts from 0 to steps - 1 and does nothing else.
void IdlePause(int steps);
