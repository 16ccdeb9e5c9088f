// The headless host: keys come from the caller (Machine::PushKey), the picture stays in memory
// (machine/picture.h composes it), and machine time is the clock.
#pragma once

#include <string>

#include "machine/machine.h"

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(double startSeconds = 43200.0);
  double startSeconds;  // time of day at machine time 0

  // (startSeconds + machine time) mod 86400, floored to hundredths.
  float TimeOfDay(const Machine& m) override;
  // Stops the sound and throws ProgramEnd{status}.
  [[noreturn]] void End(Machine& m, int status) override;
};

// A headless machine, installed for the object's lifetime (tests, tools); the machine installed
// before it comes back afterwards.
struct HeadlessMachine {
  explicit HeadlessMachine(std::string commandLine = "", double startSeconds = 43200.0);
  HeadlessMachine(const HeadlessMachine&) = delete;
  HeadlessMachine& operator=(const HeadlessMachine&) = delete;
  HeadlessHost host;
  Machine machine;

 private:
  ScopedInstall install_{machine};
};
