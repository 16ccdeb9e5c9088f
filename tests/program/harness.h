// Runs the program in-process through the driver and keeps what the snapshots and the sound
// log show, for the end-to-end tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "control/program_options.h"
#include "front_ends/driver/drive.h"
#include "hands/hand_state.h"
#include "machine/machine.h"
#include "machine/sound.h"
#include "tests/support/text_reader.h"

namespace program_test {

// One snapshot: copies of both layers and the length of the sound log at that moment.
struct Shot {
  TextLayer text{};
  std::vector<std::uint8_t> pixels;  // graphics layer, 640 x 400
  std::size_t soundCount = 0;        // sound events logged before the snapshot

  // The text of `width` columns from (row, column), as UTF-8.
  std::string Text(int row, int column, int width) const {
    return RowText(text, row, column, column + width - 1);
  }
  std::string Row(int row) const { return RowText(text, row); }
  std::vector<std::string> Rows() const;  // rows 1..25
  // The cell's colour digit, or '.' when it shows no glyph.
  char Colour(int row, int column) const;
  std::string Colours(int row) const;        // the 80 of a row
  std::vector<std::string> Colours() const;  // rows 1..25
  int Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
};

struct Outcome {
  int status = -1;
  std::map<std::string, Shot> shots;
  std::vector<SoundEvent> sounds;

  const Shot& operator[](const std::string& name) const;
  // The tones that started between two snapshots.
  std::vector<SoundEvent> TonesBetween(const std::string& from, const std::string& to) const;
};

// The menu's clicks (the settings page's too), one tone each.
constexpr int kClickUpDown = 784;     // "MBL32<G>"
constexpr int kClickLeftRight = 523;  // "MBL32<C>"

// The frequency of each tone, in order.
std::vector<int> Frequencies(const std::vector<SoundEvent>& tones);

// Runs `program` (the whole program with `options` by default) with the steps of `script` and
// any steps appended by `extra`.
Outcome RunSteps(std::vector<drive::Step> steps, std::string commandLine = "", double clock = 43200,
                 const std::function<void()>& program = {}, const ProgramOptions& options = {});
Outcome RunScript(std::string_view script, std::string commandLine = "", double clock = 43200,
                  const std::function<void()>& program = {}, const ProgramOptions& options = {});

// Step helpers for scripts built in code.
drive::Step Call(std::function<void(Machine&)> call);
std::vector<drive::Step> Script(std::string_view script);
void Append(std::vector<drive::Step>& steps, std::vector<drive::Step> more);
// A script of `token` `times` over, each followed by a blank.
std::string Repeat(const std::string& token, int times);

// The run on its own, with the hand arrays held by the test, with the program's own options.
struct OwnedRun {
  HandState hands{};
  std::function<void()> Program(int tileCount, int sortChoice, int pairKind, int meldCount,
                                const ProgramOptions& options = {});
};

// The steps of a script in which "waits=DIGITS" makes those numbers the waits of the problem on
// the screen, for the hint and the answer.
std::vector<drive::Step> StepsWithWaits(std::string_view script, HandState& hands);

// The menu keys that start a run of `size` tiles from the menu as the program opens it.
std::string StartRun(int size, bool unsorted = false);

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
