#include "tests/program/harness.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <stdexcept>

#include "control/program.h"
#include "hands/hand_modes.h"
#include "hands/meld_splitter.h"
#include "platform/sjis.h"
#include "screens/screen_layout.h"

namespace program_test {
namespace {

// Width in columns of one UTF-8 character of a snapshot line.
int ColumnsOf(char32_t c) {
  return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
}

std::vector<std::string> SplitColumns(const std::string& line) {
  std::vector<std::string> columns;
  for (std::size_t at = 0; at < line.size();) {
    const unsigned char lead = static_cast<unsigned char>(line[at]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
      c = (c << 6) | (static_cast<unsigned char>(line[at + i]) & 0x3F);
    }
    columns.push_back(line.substr(at, length));
    if (ColumnsOf(c) == 2) columns.emplace_back();
    at += length;
  }
  return columns;
}

Shot TakeShot(const Machine& machine, std::size_t soundCount) {
  Shot shot;
  std::istringstream lines(drive::TextSnapshot(machine));
  std::string line;
  shot.columns.emplace_back();
  shot.colours.emplace_back();
  for (int row = 1; row <= 25 && std::getline(lines, line); ++row) {
    shot.columns.push_back(SplitColumns(line));
  }
  std::getline(lines, line);  // the empty line
  for (int row = 1; row <= 25 && std::getline(lines, line); ++row) shot.colours.push_back(line);
  shot.pixels.assign(machine.pixels.begin(), machine.pixels.end());
  shot.soundCount = soundCount;
  return shot;
}

const std::array<std::uint16_t, 10>& NumeralCodes() {
  static const std::array<std::uint16_t, 10> codes = [] {
    std::array<std::uint16_t, 10> result{};
    const std::array<const char*, 9> numerals{"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    for (int t = 1; t <= 9; ++t) {
      const std::string sjis = Sjis(numerals[t - 1]);
      result[t] = static_cast<std::uint16_t>((static_cast<unsigned char>(sjis[0]) << 8) |
                                             static_cast<unsigned char>(sjis[1]));
    }
    return result;
  }();
  return codes;
}

}  // namespace

std::string Shot::Text(int row, int column, int width) const {
  std::string text;
  for (int c = column; c < column + width; ++c) text += columns[row][c - 1];
  return text;
}

const Shot& Outcome::operator[](const std::string& name) const {
  const auto found = shots.find(name);
  if (found == shots.end()) throw std::out_of_range("no snapshot " + name);
  return found->second;
}

std::vector<SoundEvent> Outcome::TonesBetween(const std::string& from,
                                              const std::string& to) const {
  std::vector<SoundEvent> tones;
  for (std::size_t i = (*this)[from].soundCount; i < (*this)[to].soundCount; ++i) {
    if (sounds[i].kind == SoundEvent::kTone) tones.push_back(sounds[i]);
  }
  return tones;
}

Outcome RunSteps(std::vector<drive::Step> steps, std::string commandLine, double clock,
                 const std::function<void()>& program) {
  Outcome outcome;
  drive::Session session;
  session.steps = drive::StepsFrom(std::move(steps));
  session.clock = clock;
  session.commandLine = std::move(commandLine);
  session.onSnapshot = [&outcome](const Machine& machine, const std::string& name) {
    outcome.shots[name] = TakeShot(machine, outcome.sounds.size());
  };
  session.onSound = [&outcome](const SoundEvent& event) { outcome.sounds.push_back(event); };
  outcome.status = session.Run(program ? program : [] { ProgramMain(); });
  return outcome;
}

Outcome RunScript(std::string_view script, std::string commandLine, double clock,
                  const std::function<void()>& program) {
  return RunSteps(Script(script), std::move(commandLine), clock, program);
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

std::string Repeat(const std::string& token, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += token + " ";
  return script;
}

int NumeralAt(const Machine& machine, int row, int column) {
  const TextCell& cell = machine.text[static_cast<std::size_t>((row - 1) * 80 + (column - 1))];
  if (cell.part != TextCell::kLeftHalf) return 0;
  const auto& codes = NumeralCodes();
  for (int t = 1; t <= 9; ++t) {
    if (codes[t] == cell.code) return t;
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
    const int t = NumeralAt(machine, kAnswerRow, kAnswerColumn + 1 + 3 * k);
    if (t == 0) break;
    waits.push_back(t);
  }
  return waits;
}

std::vector<int> WaitsOf(const std::vector<int>& hand) {
  const HandMode mode = HandModeOf(static_cast<int>(hand.size())).value();
  std::array<int, 10> counts{};
  for (const int t : hand) ++counts[t];
  std::vector<int> waits;
  for (int t = 1; t <= 9; ++t) {
    if (counts[t] >= 4) continue;
    ++counts[t];
    if (SplitOf(counts, mode.PairKind, mode.MeldCount)) waits.push_back(t);
    --counts[t];
  }
  return waits;
}

}  // namespace program_test
