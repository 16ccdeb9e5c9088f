/*
 * Takes the time of day from machine time alone and ends a program by exception.
 */
#include "machine/headless.h"


HeadlessHost::HeadlessHost(double start) : startSeconds(start) {}

float HeadlessHost::TimeOfDay(const Machine& m) {
  return MachineTimeOfDay(startSeconds, m.nanos);
}

void HeadlessHost::End(Machine& m, int status) {
  m.beeper.StopAll();
  throw ProgramEnd{status};
}

// host is declared before machine, so it is constructed by the time machine binds to it.
HeadlessMachine::HeadlessMachine(std::string commandLine, double startSeconds)
    : host(startSeconds), machine(host, std::move(commandLine)) {}
