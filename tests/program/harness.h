// Runs the program in-process through the driver and keeps what the snapshots and the sound
// log show, for the end-to-end tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/sound.h"
#include "tools/drive/drive.h"

namespace program_test {

// One snapshot: the text layer by columns, the colour digits and the graphics layer.
struct Shot {
  std::vector<std::vector<std::string>> columns;  // [row 1..25][column 1..80]: UTF-8 ("" for
                                                  // the right half of a double-width character)
  std::vector<std::string> colours;               // [row 1..25]: 80 colour digits or '.'
  std::vector<std::uint8_t> pixels;               // graphics layer, 640 x 400
  std::size_t soundCount = 0;                     // sound events logged before the snapshot

  // The text of `width` columns from (row, column).
  std::string Text(int row, int column, int width) const;
  char Colour(int row, int column) const { return colours[row][column - 1]; }
  int Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * 640 + x)]; }
};

struct Outcome {
  int status = -1;
  std::map<std::string, Shot> shots;
  std::vector<SoundEvent> sounds;

  const Shot& operator[](const std::string& name) const;
  // The tones that started between two snapshots.
  std::vector<SoundEvent> TonesBetween(const std::string& from, const std::string& to) const;
};

// Runs `program` (the whole program by default) with the steps of `script` and any steps
// appended by `extra`.
Outcome RunSteps(std::vector<drive::Step> steps, std::string commandLine = "", double clock = 43200,
                 const std::function<void()>& program = {});
Outcome RunScript(std::string_view script, std::string commandLine = "", double clock = 43200,
                  const std::function<void()>& program = {});

// Step helpers for scripts built in code.
drive::Step Call(std::function<void(Machine&)> call);
std::vector<drive::Step> Script(std::string_view script);
void Append(std::vector<drive::Step>& steps, std::vector<drive::Step> more);
// A script of `token` `times` over, each followed by a blank.
std::string Repeat(const std::string& token, int times);

// The tile number of the numeral at (row, column) of a machine's text layer, 0 if none.
int NumeralAt(const Machine& machine, int row, int column);
// The tile numbers of the NumeralRow of an N-tile problem, left to right.
std::vector<int> ShownNumerals(const Machine& machine, int tileCount);
// The winning numbers on the AnswerRow.
std::vector<int> AnswerNumerals(const Machine& machine);
// Every number t that completes the hand (fewer than four t held), as the meld splitter finds
// them for the hand's tile count.
std::vector<int> WaitsOf(const std::vector<int>& hand);

}  // namespace program_test
