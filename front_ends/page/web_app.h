// The program in a web page, built with Emscripten. The program runs on the page's one thread
// through RunProgram; Asyncify turns its waits into returns to the browser's event loop (a sleep
// that a key ends early), so no threads are needed. The page's script (page/page.js) owns the
// canvas, the keys, the audio context and the controls; this front end hands it frames, samples
// and the program's state and takes keys from it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "front_ends/seam/host_options.h"
#include "front_ends/seam/settings_place.h"

// The history the program keeps in the page: the name of its IndexedDB database and the schema
// version of its rows, which the page's store opens.
struct PageHistory {
  std::string name;
  int version = 0;
};

// What the page takes from the program; main() hands it over.
struct PageProgram {
  // Runs the program with the options of one start, on the installed machine; `keep` keeps the
  // settings page's changes in the page's storage.
  std::function<void(const HostOptions& options, const SettingsKeeper& keep)> run;
  // The history the program keeps with these options; nullopt when it keeps none.
  std::function<std::optional<PageHistory>(const HostOptions& options)> history;
  // True when the program on the installed machine draws its tiles in colour (-C).
  std::function<bool()> colourTiles;
};

// main() of tenpaku in the browser: reads the options from the page's query, then runs the
// program whenever the page starts it (after the first key or tap, and again after each end or
// when the options change). Never returns.
int WebMain(const PageProgram& program);
