// The program entry: start-up, the menu loop and the end of the program.
#pragma once

#include <string>

#include "control/program_options.h"
#include "progress/history.h"
#include "progress/progress_texts.h"
#include "screens/texts.h"
#include "training/training.h"

// The title line every screen shows (Shift-JIS, 29 bytes, the last a blank).
const std::string& TitleLine();
// The credit line every screen shows (29 single-byte characters, the last a blank).
const std::string& CreditLine();

// What the parts of the program read of this run, made by ProgramMain and handed down: its
// options, the words of its language and the history of answer mode.
struct ProgramContext {
  const ProgramOptions& options;
  const ScreenTexts& texts;
  const ProgressTexts& progressTexts;
  History* history;  // nullptr when the run keeps none
};

// What a training run takes of the program's options and history.
RunSettings RunSettingsOf(const ProgramOptions& options, History* history);

// Runs the whole program with `options` on the installed machine: opens the history of answer
// mode, which it keeps until the program ends; then the start-up tone, the opening, the menu loop
// with its training runs and help pages, and the closing. Ends through EndProgram.
[[noreturn]] void ProgramMain(const ProgramOptions& options);
