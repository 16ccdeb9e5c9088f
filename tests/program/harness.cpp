#include "tests/program/harness.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "control/program.h"

namespace program_test {
namespace {

Shot TakeShot(const Machine& machine, std::size_t soundCount) {
  Shot shot;
  shot.text = machine.text;
  shot.pixels.assign(machine.pixels.begin(), machine.pixels.end());
  shot.soundCount = soundCount;
  return shot;
}

// Whether the counts split into melds only (counts[1..9]).
bool MeldsOnly(std::array<int, 10>& counts) {
  int lowest = 1;
  while (lowest <= 9 && counts[lowest] == 0) ++lowest;
  if (lowest > 9) return true;
  if (counts[lowest] >= 3) {
    counts[lowest] -= 3;
    const bool ok = MeldsOnly(counts);
    counts[lowest] += 3;
    if (ok) return true;
  }
  if (lowest <= 7 && counts[lowest + 1] > 0 && counts[lowest + 2] > 0) {
    for (int i = 0; i < 3; ++i) --counts[lowest + i];
    const bool ok = MeldsOnly(counts);
    for (int i = 0; i < 3; ++i) ++counts[lowest + i];
    if (ok) return true;
  }
  return false;
}

bool Complete(std::array<int, 10>& counts, bool withPair) {
  if (!withPair) return MeldsOnly(counts);
  for (int q = 1; q <= 9; ++q) {
    if (counts[q] < 2) continue;
    counts[q] -= 2;
    const bool ok = MeldsOnly(counts);
    counts[q] += 2;
    if (ok) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> Shot::Rows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(Row(row));
  return rows;
}

char Shot::Colour(int row, int column) const {
  const TextCell& cell = CellAt(text, row, column);
  return ShowsGlyph(cell) ? static_cast<char>('0' + cell.colour) : '.';
}

std::string Shot::Colours(int row) const {
  std::string colours;
  for (int column = 1; column <= 80; ++column) colours += Colour(row, column);
  return colours;
}

std::vector<std::string> Shot::Colours() const {
  std::vector<std::string> colours;
  for (int row = 1; row <= 25; ++row) colours.push_back(Colours(row));
  return colours;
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
  if (CellAt(machine, row, column).part != TextCell::kLeftHalf) return 0;
  const std::string shown = RowText(machine, row, column, column + 1);
  const std::array<const char*, 9> numerals{"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  for (int t = 1; t <= 9; ++t) {
    if (shown == numerals[t - 1]) return t;
  }
  return 0;
}

std::vector<int> ShownNumerals(const Machine& machine, int tileCount) {
  std::vector<int> hand;
  for (int i = 0; i < tileCount; ++i) hand.push_back(NumeralAt(machine, 21, 3 + 6 * i));
  return hand;
}

std::vector<int> AnswerNumerals(const Machine& machine) {
  std::vector<int> waits;
  for (int column = 7; column <= 31; column += 3) {
    const int t = NumeralAt(machine, 19, column);
    if (t == 0) break;
    waits.push_back(t);
  }
  return waits;
}

std::vector<int> ExhaustiveWaits(const std::vector<int>& hand) {
  std::array<int, 10> counts{};
  for (const int t : hand) ++counts[t];
  const bool withPair = (hand.size() + 1) % 3 == 2;
  std::vector<int> waits;
  for (int t = 1; t <= 9; ++t) {
    if (counts[t] >= 4) continue;
    ++counts[t];
    if (Complete(counts, withPair)) waits.push_back(t);
    --counts[t];
  }
  return waits;
}

}  // namespace program_test
