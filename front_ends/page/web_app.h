// The program in a web page, built with Emscripten. The program runs on the page's one thread
// through RunProgram; Asyncify turns its waits into returns to the browser's event loop (a sleep
// that a key ends early), so no threads are needed. The page's script (page/page.js) owns the
// canvas, the keys, the audio context and the controls; this front end hands it frames, samples
// and the program's state and takes keys from it.
#pragma once

#include <functional>

// main() of tenpaku in the browser: reads the options from the page's query, then runs `program`
// whenever the page starts it (after the first key or tap, and again after each end or when the
// options change). Never returns.
int WebMain(const std::function<void()>& program);
