#include "control/program.h"
#include "front_ends/driver/drive.h"

int main(int argc, char** argv) {
  return drive::DriveMain(argc, argv, [] { ProgramMain(); });
}
