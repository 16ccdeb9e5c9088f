/*
 * Holds the installed machine and implements its key queue and its clock. Keys go into a ring
 * buffer under a mutex, since the host may push from another thread, and come out in order of
 * arrival. Spending time moves the clock first, then the beeper, and then gives the host its turn,
 * so both see the new time. The two time-of-day functions work in whole hundredths and convert to
 * float last.
 */
#include "machine/machine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "machine/console.h"
#include "machine/sjis.h"

namespace {
Machine* installed = nullptr;
}  // namespace

// done() is asked before any time is spent, so a condition that already holds costs nothing.
void Host::WaitForSound(Machine& machine, const std::function<bool()>& done) {
  while (!done()) machine.Spend(pacing::kSoundTickNanos);
}

Machine::Machine(Host& hostRef, std::string commandLineText)
    : host(hostRef), commandLine(std::move(commandLineText)) {}

bool Machine::PushKey(std::string_view key) {
  if (key.empty() || key.size() > 2) return false;
  std::lock_guard lock(keyMutex_);
  if (keyCount_ == kKeyQueueSize) return false;
  // With the head at 62 and 3 keys waiting, the new key goes to slot 65 % 64 = 1.
  const int slot = (keyHead_ + keyCount_) % kKeyQueueSize;
  keys_[slot][0] = key[0];
  keys_[slot][1] = key.size() > 1 ? key[1] : '\0';
  keyLengths_[slot] = static_cast<std::uint8_t>(key.size());
  ++keyCount_;
  return true;
}

std::string Machine::PopKey() {
  std::lock_guard lock(keyMutex_);
  if (keyCount_ == 0) return {};
  // The stored length matters: a function key's code starts with a NUL, which would otherwise end
  // the string.
  std::string key(keys_[keyHead_].data(), keyLengths_[keyHead_]);
  keyHead_ = (keyHead_ + 1) % kKeyQueueSize;
  --keyCount_;
  return key;
}

void Machine::ClearKeys() {
  std::lock_guard lock(keyMutex_);
  keyHead_ = 0;
  keyCount_ = 0;
}

bool Machine::KeyWaiting() const {
  std::lock_guard lock(keyMutex_);
  return keyCount_ > 0;
}

void Machine::Spend(std::int64_t cost) {
  nanos += cost;
  beeper.AdvanceTo(nanos);
  host.Pace(*this);
}

void Machine::SpendSlept(std::int64_t cost) {
  nanos += cost;
  beeper.AdvanceTo(nanos);
}

void InstallMachine(Machine* machine) {
  installed = machine;
}

Machine* InstalledMachine() {
  return installed;
}

Machine& TheMachine() {
  if (installed == nullptr) {
    std::fputs("no machine is installed\n", stderr);
    std::abort();
  }
  return *installed;
}

void FatalArgumentError() {
  static const std::string kMessage = Sjis("引数が許される範囲ではありません(ERR=5)");
  Machine& machine = TheMachine();
  if (machine.cursorColumn != 1) PrintText("");
  PrintText(kMessage);
  std::fprintf(stderr, "%s\n", Utf8FromSjis(kMessage).c_str());
  machine.host.End(machine, 1);
  std::abort();  // a host's End never returns
}

float LocalTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  long hundredths = ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L +
                    now.tv_nsec / 10'000'000L;
  // A leap second (tm_sec 60) would give 86400 or more; the clock stays below midnight.
  hundredths = std::min(hundredths, 86400L * 100L - 1L);
  // Just below midnight floats lie 1/128 s apart, so 86399.99 becomes about 86399.992, still under
  // 86400.
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

float MachineTimeOfDay(double startSeconds, std::int64_t nanos) {
  constexpr std::int64_t kNanosPerDay = 86'400LL * 1'000'000'000LL;
  constexpr std::int64_t kNanosPerHundredth = 10'000'000;
  const auto startNanos = static_cast<std::int64_t>(std::llround(startSeconds * 1e9));
  std::int64_t t = (startNanos + nanos) % kNanosPerDay;
  // The remainder takes the sign of the sum, so -1 s becomes 86399 s.
  if (t < 0) t += kNanosPerDay;
  const std::int64_t hundredths = t / kNanosPerHundredth;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}
