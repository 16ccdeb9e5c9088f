#include "control/program.h"
#include "platform/window/window_app.h"

int main(int argc, char** argv) {
  return WindowMain(argc, argv, [] { ProgramMain(); });
}
