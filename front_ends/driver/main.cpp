#include "control/program.h"
#include "front_ends/driver/drive.h"

int main(int argc, char** argv) {
  // The driver keeps no history unless --history names one (userHistoryByDefault is off), and
  // no settings unless --settings names their file.
  return drive::DriveMain(argc, argv, [](const HostOptions& options, const SettingsKeeper& keep) {
    ProgramMain(options.program, keep);
  });
}
