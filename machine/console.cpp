// Keys, clock, random source, command line, the end of the program and the counting pause.
#include "machine/console.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "machine/key_table.h"
#include "machine/machine.h"
#include "machine/sjis.h"

std::string FunctionKey(int number, bool shift) {
  int seen = 0;
  for (const KeyName& key : kKeyNames) {
    if (key.functionKey && ++seen == number) return std::string(shift ? key.shiftCode : key.code);
  }
  return {};
}

std::string ReadKey() {
  Machine& m = TheMachine();
  std::string key = m.PopKey();
  if (!key.empty()) return key;
  m.host.KeyQueueEmpty(m);
  key = m.PopKey();
  if (key.empty()) m.Spend(pacing::kEmptyReadKeyNanos);
  return key;
}

void KeyLoopQuietFor(double seconds) {
  Machine& m = TheMachine();
  m.quietSetAt = m.nanos;
  m.quietNanos = static_cast<std::int64_t>(std::max(0.0, seconds) * 1e9);
}

float ClockSeconds() {
  Machine& m = TheMachine();
  m.Spend(pacing::kClockNanos);
  return m.host.TimeOfDay(m);
}

double MachineSeconds() {
  return static_cast<double>(TheMachine().nanos) / 1e9;
}

// Bits 8..23 of the state become bits 32..47 of the double XOR bits 48..63; bits 0..7 stay.
void SeedRandom(double seed) {
  Machine& m = TheMachine();
  std::uint64_t bits = 0;  // memcpy, not std::bit_cast, which the browser build's library lacks
  std::memcpy(&bits, &seed, sizeof bits);
  const auto high = static_cast<std::uint32_t>(((bits >> 32) ^ (bits >> 48)) & 0xFFFF);
  m.randomState = (high << 8) | (m.randomState & 0xFF);
  m.Spend(pacing::kRandomNanos);
}

float NextRandom() {
  Machine& m = TheMachine();
  m.randomState = (lcg::kMultiplier * m.randomState + lcg::kIncrement) & lcg::kMask;
  m.Spend(pacing::kRandomNanos);
  return static_cast<float>(m.randomState) / 16777216.0f;
}

// Leading blanks dropped, the text cut at the line's end, ASCII letters in upper case except
// bytes of double-width characters, trailing blanks kept.
std::string CommandTail() {
  const std::string& line = TheMachine().commandLine;
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::size_t end = line.find_first_of("\r\n", start);
  if (end == std::string::npos) end = line.size();
  std::string tail = line.substr(start, end - start);
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const auto byte = static_cast<unsigned char>(tail[i]);
    if (IsLeadByte(byte) && i + 1 < tail.size()) {
      ++i;
    } else if (byte >= 'a' && byte <= 'z') {
      tail[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return tail;
}

void EndProgram() {
  Machine& m = TheMachine();
  m.host.End(m, 0);
  std::abort();  // a host's End never returns
}

void IdlePause(int steps) {
  if (steps <= 0) return;
  TheMachine().Spend(pacing::kIdleStepNanos * steps);
}
