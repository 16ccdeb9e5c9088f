// The one emulated machine: text layer, graphics layer, key queue, machine time, random state,
// command line and beeper. The console operations (console.h) and the music operations
// (music.h) act on the installed machine. A Host plugs in beneath it (headless, window, ...)
// and supplies what differs between hosts: the time of day, pacing against real time, waiting
// for the sound, and the end of the process. Hosts never change the machine's rules.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "machine/screen.h"
#include "machine/sound.h"

// Machine time: what each operation costs on the modelled machine. Animations are paced by
// idle counting loops and by drawing, so the machine charges these costs to its own clock.
namespace pacing {
inline constexpr std::int64_t kIdleStepNanos = 150'000;  // one step of a counting pause
inline constexpr std::int64_t kDrawCallNanos = 10'000;   // each graphics call
inline constexpr std::int64_t kDrawPixelNanos = 1'000;  // each pixel a line, box or filled box sets
inline constexpr std::int64_t kFillPixelNanos = 2'000;  // each pixel an area fill paints
inline constexpr std::int64_t kCharNanos = 10'000;      // each printed character
inline constexpr std::int64_t kEmptyReadKeyNanos = 1'000'000;  // ReadKey finding no key
// Reading the clock and drawing or seeding random numbers take time too; without it a loop
// that re-seeds from the clock would see the same hundredth forever on machine time.
inline constexpr std::int64_t kClockNanos = 20'000;   // ClockSeconds
inline constexpr std::int64_t kRandomNanos = 20'000;  // NextRandom, SeedRandom
inline constexpr std::int64_t kClearNanos = 10'000;   // ClearScreen
// Host::WaitForSound lets machine time run on in steps of one beeper tick (1/600 s, rounded up).
inline constexpr std::int64_t kSoundTickNanos = 1'666'667;
}  // namespace pacing

// The random source: x' = (kMultiplier * x + kIncrement) mod 2^24, starting from kStart. With
// kMultiplier = 1 mod 4 and kIncrement odd the generator runs through all 2^24 states.
namespace lcg {
inline constexpr std::uint32_t kMultiplier = 0x6C078D;
inline constexpr std::uint32_t kIncrement = 0x2A8F1B;
inline constexpr std::uint32_t kStart = 0x3D2F81;
inline constexpr std::uint32_t kMask = 0xFFFFFF;
}  // namespace lcg

// One cell of the text layer.
struct TextCell {
  enum Half : std::uint8_t { kWhole, kLeftHalf, kRightHalf };
  std::uint16_t code = 0x20;  // single byte, or lead << 8 | trail (both halves carry it)
  std::uint8_t colour = 7;
  Half half = kWhole;  // which half of a double-width character; a broken half becomes a blank
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// Thrown by hosts that end the program without ending the process (headless machine, tests,
// the driver). Program code lets it pass.
struct ProgramEnd {
  int status;
};

class Machine;

class Host {
 public:
  virtual ~Host() = default;
  // Seconds since local midnight, in hundredths, 0 <= t < 86400.
  virtual float TimeOfDay(const Machine& machine) = 0;
  // Machine time has moved on; a real-time host sleeps here while machine time runs ahead.
  virtual void Pace(Machine& machine) { (void)machine; }
  // ReadKey found the queue empty (a driver presses its scripted keys here).
  virtual void KeyQueueEmpty(Machine& machine) { (void)machine; }
  // Waits until done() holds; the sound engine calls it for a full queue or foreground mode.
  // The default lets machine time run on, tick by tick, which plays the queue on machine time.
  virtual void WaitForSound(Machine& machine, const std::function<bool()>& done);
  // Ends the program with this exit status (stops sound first; see EndProgram).
  [[noreturn]] virtual void End(Machine& machine, int status) = 0;
};

class Machine {
 public:
  static constexpr int kKeyQueueSize = 64;  // a key that finds the queue full is dropped

  explicit Machine(Host& host, std::string commandLine = "");
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host;
  std::string commandLine;  // the raw text after the program's name

  // Text layer, row-major, cell (row r, column c) at (r - 1) * kTextColumns + (c - 1).
  std::array<TextCell, kTextColumns * kTextRows> text{};
  int cursorRow = 1;
  int cursorColumn = 1;  // 1..81; 81 means the row is full
  int textColour = 7;

  // Graphics layer, one colour number per pixel, row-major.
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};

  // Moves on with every write that changed a cell or a pixel; a front end looks at the layers
  // only when it moved.
  std::uint64_t screenVersion = 0;

  // Key queue, filled by the host (any thread), emptied by ReadKey.
  bool PushKey(std::string_view key);  // false when the queue was full and the key dropped
  std::string PopKey();                // "" when empty
  void ClearKeys();
  bool KeyWaiting() const;             // the queue holds a key

  // What the program said of its key loop (KeyLoopQuietFor): from machine time
  // quietSetAt on, its passes change nothing but machine time for quietNanos of the clock
  // unless a key comes. -1: never said.
  std::int64_t quietSetAt = -1;
  std::int64_t quietNanos = 0;

  // Machine time since the machine started, in nanoseconds.
  std::int64_t nanos = 0;
  // Charges machine time, lets the beeper play on it, and lets the host pace.
  void Spend(std::int64_t cost);
  // Charges machine time a real-time host slept through while the program's key loop changed
  // nothing: the beeper plays on; the host is not asked to pace, since the time has passed.
  void SpendSlept(std::int64_t cost);

  std::uint32_t randomState = lcg::kStart;  // 24 bits

  Beeper beeper;

 private:
  mutable std::mutex keyMutex_;
  std::array<std::array<char, 2>, kKeyQueueSize> keys_{};
  std::array<std::uint8_t, kKeyQueueSize> keyLengths_{};
  int keyHead_ = 0;
  int keyCount_ = 0;
};

// The operations of console.h and music.h act on the installed machine.
void InstallMachine(Machine* machine);
Machine& TheMachine();        // aborts when none is installed
Machine* InstalledMachine();  // nullptr when none is installed

// Installs a machine for the object's lifetime; the machine installed before it comes back
// afterwards.
class ScopedInstall {
 public:
  explicit ScopedInstall(Machine& machine) : previous_(InstalledMachine()) {
    InstallMachine(&machine);
  }
  ~ScopedInstall() { InstallMachine(previous_); }
  ScopedInstall(const ScopedInstall&) = delete;
  ScopedInstall& operator=(const ScopedInstall&) = delete;

 private:
  Machine* previous_;
};

// The clock of the machine.
// The host's local time of day as the console's clock gives it: seconds with hundredths.
float LocalTimeOfDay();
// (startSeconds + machine time) mod 86400, floored to hundredths: the clock of a machine that
// runs on machine time alone.
float MachineTimeOfDay(double startSeconds, std::int64_t nanos);

// Writes "引数が許される範囲ではありません(ERR=5)" on a new line and ends the program with
// status 1.
[[noreturn]] void FatalArgumentError();
