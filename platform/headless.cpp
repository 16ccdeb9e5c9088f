/*
 * Gives a host its clock and its exit: the time of day is computed from the start time plus
 * machine time, and ending stops the beeper, then throws the status.
 */
#include "platform/headless.h"

#include <cmath>
#include <cstdint>

HeadlessHost::HeadlessHost(double start) : startSeconds(start) {}

float HeadlessHost::TimeOfDay(const Machine& m) {
  constexpr std::int64_t kNanosPerDay = 86'400LL * 1'000'000'000LL;
  constexpr std::int64_t kNanosPerHundredth = 10'000'000;
  const auto startNanos = static_cast<std::int64_t>(std::llround(startSeconds * 1e9));
  std::int64_t t = (startNanos + m.nanos) % kNanosPerDay;
  // The remainder keeps the dividend's sign, so -1 s has to wrap to 86399 s.
  if (t < 0) t += kNanosPerDay;
  const std::int64_t hundredths = t / kNanosPerHundredth;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

void HeadlessHost::End(Machine& m, int status) {
  m.beeper.StopAll();
  throw ProgramEnd{status};
}

HeadlessMachine::HeadlessMachine(std::string commandLine, double startSeconds)
    : host(startSeconds), machine(host, std::move(commandLine)) {}
