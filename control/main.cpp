#include "control/program.h"

#if defined(__EMSCRIPTEN__)
#include "platform/web/web_app.h"

int main() {
  return WebMain([] { ProgramMain(); });
}
#else
#include "platform/window/window_app.h"

int main(int argc, char** argv) {
  return WindowMain(argc, argv, [] { ProgramMain(); });
}
#endif
