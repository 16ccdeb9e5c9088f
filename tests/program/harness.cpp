/*
 * Plays a scripted run of the program in-process and keeps what it showed and sounded. Script text
 * becomes steps, RunSteps hands them to a drive::Session, and the session's callbacks fill one
 * Outcome with screen copies and sound events. A Shot also stores how long the sound log was at
 * its moment, which lets TonesBetween cut the log between two snapshots. Other helpers build steps
 * that change the test's own hand arrays in mid-run, or read tile numbers back from the text layer
 * to compare with waits worked out by the meld splitter.
 */
#include "tests/program/harness.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "control/program.h"
#include "hands/hand_modes.h"
#include "hands/meld_splitter.h"
#include "machine/sjis.h"
#include "screens/screen_layout.h"
#include "training/training.h"

namespace program_test {
namespace {

// Both layers are copied because the machine goes on changing after the callback returns.
Shot TakeShot(const Machine& machine, std::size_t soundCount) {
  Shot shot;
  shot.text = machine.text;
  shot.pixels.assign(machine.pixels.begin(), machine.pixels.end());
  shot.soundCount = soundCount;
  return shot;
}

}  // namespace

std::vector<std::string> Shot::Rows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= kTextRows; ++row) rows.push_back(Row(row));
  return rows;
}

// Colour 0 on a shown glyph gives '0', while a cell without a glyph gives '.' whatever colour it
// holds, so the two stay distinct.
char Shot::Colour(int row, int column) const {
  const TextCell& cell = CellAt(text, row, column);
  return ShowsGlyph(cell) ? static_cast<char>('0' + cell.colour) : '.';
}

std::string Shot::Colours(int row) const {
  std::string colours;
  for (int column = 1; column <= kTextColumns; ++column) colours += Colour(row, column);
  return colours;
}

std::vector<std::string> Shot::Colours() const {
  std::vector<std::string> colours;
  for (int row = 1; row <= kTextRows; ++row) colours.push_back(Colours(row));
  return colours;
}

// Throws with the name in the message, so a misspelt snapshot name fails the test instead of
// yielding an empty Shot.
const Shot& Outcome::operator[](const std::string& name) const {
  const auto found = shots.find(name);
  if (found == shots.end()) throw std::out_of_range("no snapshot " + name);
  return found->second;
}

std::vector<SoundEvent> Outcome::TonesBetween(const std::string& from,
                                              const std::string& to) const {
  std::vector<SoundEvent> tones;
  // The two counts serve as indexes of a half-open range: an event logged after `from` and before
  // `to` is in it. Gaps and stops are dropped.
  for (std::size_t i = (*this)[from].soundCount; i < (*this)[to].soundCount; ++i) {
    if (sounds[i].kind == SoundEvent::kTone) tones.push_back(sounds[i]);
  }
  return tones;
}

Outcome RunSteps(std::vector<drive::Step> steps, std::string commandLine, double clock,
                 const std::function<void()>& program, const ProgramOptions& options) {
  Outcome outcome;
  drive::Session session;
  session.steps = drive::StepsFrom(std::move(steps));
  session.clock = clock;
  session.commandLine = std::move(commandLine);
  session.onSnapshot = [&outcome](const Machine& machine, const std::string& name) {
    // A later snapshot of the same name replaces the earlier one. The count is right because
    // onSound appends to this same vector.
    outcome.shots[name] = TakeShot(machine, outcome.sounds.size());
  };
  session.onSound = [&outcome](const SoundEvent& event) { outcome.sounds.push_back(event); };
  outcome.status = session.Run(program ? program : [&options] { ProgramMain(options); });
  return outcome;
}

Outcome RunScript(std::string_view script, std::string commandLine, double clock,
                  const std::function<void()>& program, const ProgramOptions& options) {
  return RunSteps(Script(script), std::move(commandLine), clock, program, options);
}

drive::Step Call(std::function<void(Machine&)> call) {
  drive::Step step;
  step.kind = drive::Step::kCall;
  step.call = std::move(call);
  return step;
}

std::vector<drive::Step> Script(std::string_view script) {
  return drive::ParseScript(script);
}

void Append(std::vector<drive::Step>& steps, std::vector<drive::Step> more) {
  for (drive::Step& step : more) steps.push_back(std::move(step));
}

std::vector<int> Frequencies(const std::vector<SoundEvent>& tones) {
  std::vector<int> hz;
  for (const SoundEvent& tone : tones) hz.push_back(tone.hz);
  return hz;
}

std::string Repeat(const std::string& token, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += token + " ";
  return script;
}

// The returned function copies the numbers and options but reaches hands through `this`, so the
// OwnedRun must outlive it.
std::function<void()> OwnedRun::Program(int tileCount, int sortChoice, int pairKind, int meldCount,
                                        const ProgramOptions& options) {
  return [=, this] {
    RunTraining(RunSettingsOf(options, nullptr), hands, tileCount, sortChoice, pairKind, meldCount,
                TitleLine(), CreditLine());
  };
}

// Plain tokens gather in keys and are parsed just before a waits step is added, which keeps the
// script's order. "waits=258 SPACE" gives a call that sets flags 1, 4 and 7, then the SPACE step.
std::vector<drive::Step> StepsWithWaits(std::string_view script, HandState& hands) {
  std::vector<drive::Step> steps;
  std::string keys;
  for (std::size_t at = 0; at < script.size();) {
    // For the last token find returns npos, and min turns that into the script's end; `at` then
    // lies past the end and stops the loop.
    const std::size_t end = std::min(script.find(' ', at), script.size());
    const std::string_view token = script.substr(at, end - at);
    at = end + 1;
    if (!token.starts_with("waits=")) {
      keys += std::string(token) + " ";
      continue;
    }
    Append(steps, Script(keys));
    keys.clear();
    std::array<int, 10> flags{};
    // Digit 1 sets flag 0 and digit 9 sets flag 8, so the digits must lie in 1 to 9.
    for (const char t : token.substr(6)) flags[static_cast<std::size_t>(t - '1')] = 1;
    // The flags are copied into the step, but hands is held by reference and written when the
    // script gets there, so it must outlive the session.
    steps.push_back(Call([&hands, flags](Machine&) { hands.WaitFlags = flags; }));
  }
  Append(steps, Script(keys));
  return steps;
}

std::string StartRun(int size, bool unsorted) {
  std::string keys;
  // One RIGHT for each mode before the wanted one. A size that is not in the table ends in the
  // exception of at().
  for (std::size_t i = 0; kHandModes.at(i).TileCount != size; ++i) keys += "RIGHT ";
  return keys + (unsorted ? "DOWN RIGHT RET " : "RET ");
}

int NumeralAt(const Machine& machine, int row, int column) {
  // A numeral takes two cells and must begin at this one; a blank, a narrow character or the right
  // half of a wide one counts as none.
  if (CellAt(machine, row, column).half != TextCell::kLeftHalf) return 0;
  const std::string shown = RowText(machine, row, column, column + 1);
  const std::array<const char*, 9> numerals{"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  for (int t = 1; t <= 9; ++t) {
    if (shown == numerals[t - 1]) return t;
  }
  return 0;
}

std::vector<int> ShownNumerals(const Machine& machine, int tileCount) {
  std::vector<int> hand;
  for (int i = 0; i < tileCount; ++i) {
    hand.push_back(NumeralAt(machine, kNumeralRow, TileTextColumn(i)));
  }
  return hand;
}

std::vector<int> AnswerNumerals(const Machine& machine) {
  std::vector<int> waits;
  // Each number is a blank and a numeral.
  for (int k = 0; k < 9; ++k) {
    // The numbers lie three columns apart, a blank and a two-column numeral, so the third (k = 2)
    // starts at kAnswerColumn + 7. The first place without a numeral ends the list.
    const int t = NumeralAt(machine, kAnswerRow, kAnswerColumn + 1 + 3 * k);
    if (t == 0) break;
    waits.push_back(t);
  }
  return waits;
}

std::vector<int> WaitsOf(const std::vector<int>& hand) {
  // A hand size without a mode throws here.
  const HandMode mode = HandModeOf(static_cast<int>(hand.size())).value();
  std::array<int, 10> counts{};
  for (const int t : hand) ++counts[t];
  std::vector<int> waits;
  for (int t = 1; t <= 9; ++t) {
    if (counts[t] >= 4) continue;
    // The tile is added for the trial split and taken out again, so the next number is tried on
    // the hand itself.
    ++counts[t];
    if (SplitOf(counts, mode.PairKind, mode.MeldCount)) waits.push_back(t);
    --counts[t];
  }
  return waits;
}

}  // namespace program_test
