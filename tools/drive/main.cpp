/*
 * Passes the command line to drive::DriveMain and exits with its result.
 */
#include "tools/drive/drive.h"

int main(int argc, char** argv) {
  return drive::DriveMain(argc, argv);
}
