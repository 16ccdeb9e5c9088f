// The program in a text terminal (ncurses): each text cell shows its character in its colour
// over the colour that most of the graphics pixels under it have; cells without text show the
// graphics as block and line characters. Keys come from the terminal, sound from an audio device
// when there is one.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "front_ends/seam/front_end.h"
#include "front_ends/seam/host_options.h"

// One column of one terminal row.
struct TerminalCell {
  char32_t character = U' ';    // 0: the second column of the double-width character before it
  std::uint8_t foreground = 7;  // colour numbers of the machine
  std::uint8_t background = 0;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// Turns a frame into terminal cells. Double-width characters take two columns where the
// terminal shows them wide (wcwidth of the current LC_CTYPE); others are followed by a blank.
class CellPainter {
 public:
  // The cell of text row `row` (0..24) and column `column` (0..79).
  TerminalCell Paint(const Frame& frame, int row, int column);

 private:
  char32_t CharacterOf(std::uint16_t code);
  std::unordered_map<std::uint16_t, char32_t> characters_;
};

// Runs `program` in the terminal on standard input and output until it ends; its exit status.
// Returns 1 (after saying why) when there is no usable terminal; SIGINT, SIGTERM, SIGQUIT and
// SIGHUP end the process with 0 after the terminal is put back.
int RunTerminal(const HostOptions& options, const std::function<void()>& program);
