// The music language and the two music operations.
//
// A string is read left to right; blanks (space, tab) are skipped wherever they stand, also
// inside numbers, and lower case counts as upper case. A number is a run of decimal digits.
//   MF, MB      foreground, background mode
//   MN, ML, MS  articulation: normal (tone 7/8 of the note, gap 1/8), legato (tone the whole
//               note, no gap), staccato (tone 3/4, gap 1/4); tones at least 1 unit, gaps of 0
//               units left out
//   T n         tempo, 32..255
//   L n         default length, 1..64
//   O n         octave, 0..6
//   <, >        octave down, up; it stays at 0, 6
//   A .. G      a note in the current octave, then optionally "#" or "+" (sharp) or "-" (flat),
//               then optionally a length 1..64 for this note alone, then any number of dots.
//               B sharp sounds C of the octave above, C flat B of the one below; the octave
//               setting is not changed by either.
//   N n         note number 0..84 of the default length (then dots): 0 is a rest, otherwise
//               octave (n - 1) / 12, note (n - 1) mod 12 + 1; the octave setting stays
//   P n, R n    a rest (one gap entry of the whole note's time) of length n, 1..64, or of the
//               default length when n is left out; then dots
// Each dot adds half of what the length gave or the last dot added (1.5, 1.75, ... times).
// Anything else, a missing required number or a number outside its range ends the program with
// the argument error; what was queued before it stays queued.
//
// Times: a note of length l at tempo T lasts u = floor(96000 * (2 - 2^-dots) / (T * l)) units
// of 1/400 s; an entry of d units is floor(3d / 2) ticks of 1/600 s, at most 65535.
#include "machine/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "machine/machine.h"
#include "machine/sound.h"

namespace {

constexpr std::array<int, 12> kTopOctave = {4186, 4435, 4699, 4978, 5274, 5588,
                                            5920, 6272, 6645, 7040, 7459, 7902};
constexpr int kMaxUnits = 65535;

// Frequency of note 1..12 (C = 1) in `octave`, which may be one beyond 0..6 for B sharp and
// C flat: the top-octave value shifted right by 6 - octave bits, halves rounded up.
int NoteFrequency(int octave, int note) {
  const int top = kTopOctave[static_cast<std::size_t>(note - 1)];
  const int shift = 6 - octave;
  if (shift <= 0) return top << -shift;
  return (top >> shift) + ((top >> (shift - 1)) & 1);
}

int UnitsToTicks(std::int64_t units) {
  return static_cast<int>(std::min<std::int64_t>(units * 3 / 2, Beeper::kMaxTicks));
}

// Queues one entry; a full queue lets the player start and waits for a free place.
void Queue(Machine& machine, int hz, std::int64_t units) {
  Beeper& beeper = machine.beeper;
  const ToneEntry entry{hz, UnitsToTicks(units)};
  if (beeper.Enqueue(entry)) return;
  beeper.Start(machine.nanos);
  machine.host.WaitForSound(machine, [&beeper] { return beeper.HasRoom(); });
  beeper.Enqueue(entry);  // the program thread is the only one that adds
}

class MusicReader {
 public:
  MusicReader(Machine& machine, std::string_view text)
      : machine_(machine), state_(machine.beeper.music), text_(text) {}

  void Run() {
    while (Peek() != kEnd) Element();
  }

 private:
  static constexpr int kEnd = -1;

  int Peek() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    if (at_ == text_.size()) return kEnd;
    const auto c = static_cast<unsigned char>(text_[at_]);
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }
  int Next() {
    const int c = Peek();
    if (c != kEnd) ++at_;
    return c;
  }
  bool Accept(int c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  bool AtDigit() { return Peek() >= '0' && Peek() <= '9'; }

  // A number in [low, high]; none or one outside is fatal.
  int Number(int low, int high) {
    if (!AtDigit()) FatalArgumentError();
    std::int64_t value = 0;
    while (AtDigit()) value = std::min<std::int64_t>(value * 10 + (Next() - '0'), 1'000'000);
    if (value < low || value > high) FatalArgumentError();
    return static_cast<int>(value);
  }
  int Dots() {
    int dots = 0;
    while (Accept('.')) ++dots;
    return dots;
  }

  // The note's time in units of 1/400 s.
  std::int64_t Units(int length, int dots) const {
    dots = std::min(dots, 20);  // further dots change nothing that can be heard
    const std::int64_t scale = std::int64_t{1} << dots;
    return 96000 * (2 * scale - 1) / (std::int64_t{state_.tempo} * length * scale);
  }

  void Note(int octave, int note, int length, int dots) {
    const std::int64_t u = Units(length, dots);
    std::int64_t tone = u;
    std::int64_t gap = 0;
    if (state_.articulation == MusicState::kNormal) {
      tone = u * 7 / 8;
      gap = u / 8;
    } else if (state_.articulation == MusicState::kStaccato) {
      tone = u * 3 / 4;
      gap = u / 4;
    }
    Queue(machine_, NoteFrequency(octave, note), std::clamp<std::int64_t>(tone, 1, kMaxUnits));
    if (gap > 0) Queue(machine_, 0, std::min<std::int64_t>(gap, kMaxUnits));
  }
  void Rest(int length, int dots) {
    const std::int64_t u = Units(length, dots);
    if (u > 0) Queue(machine_, 0, std::min<std::int64_t>(u, kMaxUnits));
  }

  void Element() {
    const int c = Next();
    switch (c) {
      case 'M':
        switch (Next()) {
          case 'B':
            state_.foreground = false;
            break;
          case 'F':
            state_.foreground = true;
            break;
          case 'N':
            state_.articulation = MusicState::kNormal;
            break;
          case 'L':
            state_.articulation = MusicState::kLegato;
            break;
          case 'S':
            state_.articulation = MusicState::kStaccato;
            break;
          default:
            FatalArgumentError();
        }
        break;
      case 'T':
        state_.tempo = Number(32, 255);
        break;
      case 'L':
        state_.length = Number(1, 64);
        break;
      case 'O':
        state_.octave = Number(0, 6);
        break;
      case '<':
        if (state_.octave > 0) --state_.octave;
        break;
      case '>':
        if (state_.octave < 6) ++state_.octave;
        break;
      case 'N': {
        const int number = Number(0, 84);
        const int dots = Dots();
        if (number == 0) {
          Rest(state_.length, dots);
        } else {
          Note((number - 1) / 12, (number - 1) % 12 + 1, state_.length, dots);
        }
        break;
      }
      case 'P':
      case 'R': {
        const int length = AtDigit() ? Number(1, 64) : state_.length;
        Rest(length, Dots());
        break;
      }
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        static constexpr std::array<int, 7> kNotes = {10, 12, 1, 3, 5, 6, 8};  // A .. G
        int note = kNotes[static_cast<std::size_t>(c - 'A')];
        if (Accept('#') || Accept('+')) {
          ++note;
        } else if (Accept('-')) {
          --note;
        }
        int octave = state_.octave;
        if (note == 13) {
          note = 1;
          ++octave;
        } else if (note == 0) {
          note = 12;
          --octave;
        }
        const int length = AtDigit() ? Number(1, 64) : state_.length;
        Note(octave, note, length, Dots());
        break;
      }
      default:
        FatalArgumentError();
    }
  }

  Machine& machine_;
  MusicState& state_;
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

void PlayMusic(std::string_view music) {
  Machine& machine = TheMachine();
  Beeper& beeper = machine.beeper;
  beeper.AdvanceTo(machine.nanos);
  MusicReader(machine, music).Run();
  beeper.Start(machine.nanos);
  if (beeper.music.foreground) {
    machine.host.WaitForSound(machine, [&beeper] { return beeper.Idle(); });
  }
}

void PlayTone(int frequency, double duration) {
  Machine& machine = TheMachine();
  Beeper& beeper = machine.beeper;
  if (!(duration >= 0) || duration >= 65536) FatalArgumentError();  // also refuses NaN
  beeper.AdvanceTo(machine.nanos);
  if (duration == 0) {
    beeper.StopAll();
    return;
  }
  if (frequency < 0 || (frequency >= 1 && frequency <= 37)) FatalArgumentError();
  if (beeper.music.foreground) {
    machine.host.WaitForSound(machine, [&beeper] { return beeper.Idle(); });
  }
  // A positive duration always sounds at least one unit.
  const auto units =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(duration * 22), 1, kMaxUnits);
  Queue(machine, frequency, units);
  beeper.Start(machine.nanos);
}
