/*
 * Refuses option combinations that cannot work together and reads the options from the installed
 * machine.
 */
#include "machine/program_options.h"

#include "machine/machine.h"

std::string CheckProgramOptions(const ProgramOptions& options) {
  // With both conflicts present, only this one is reported.
  if (options.review && !options.answer) return "--review works in answer mode: add --answer";
  if (options.review && options.noHistory) {
    return "--review needs the history that --no-history leaves out";
  }
  return {};
}

const ProgramOptions& TheOptions() {
  return TheMachine().options;
}
