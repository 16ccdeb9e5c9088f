// The program entry: start-up, the menu loop and the end of the program.
#pragma once

#include <memory>
#include <string>

#include "control/program_options.h"
#include "control/settings.h"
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

// What the program holds from its start to its end, which the settings page changes: its
// options, the history of answer mode (opened when answer mode is first on) and the keeper of
// the settings (empty: they are not kept).
struct ProgramState {
  ProgramOptions options;
  std::unique_ptr<History> history;
  bool historyOpened = false;
  bool historyNoteDue = false;  // it could not be opened, which the menu has not said yet
  SettingsKeeper keep;
};

// The context of the program as `state` stands.
ProgramContext ContextOf(const ProgramState& state);
// Opens the history once answer mode is on, the first time only.
void OpenHistoryOnce(ProgramState& state);
// When the history could not be opened, says on the menu once that this run keeps none.
void ShowHistoryNote(ProgramState& state);

// What a training run takes of the program's options and history.
RunSettings RunSettingsOf(const ProgramOptions& options, History* history);

// Runs the whole program with `options` on the installed machine: opens the history of answer
// mode, which it keeps until the program ends; then the start-up tone, the opening, the menu loop
// with its training runs, help pages and settings page, and the closing; `keep` keeps what the
// settings page changes. Ends through EndProgram.
[[noreturn]] void ProgramMain(const ProgramOptions& options, SettingsKeeper keep = {});
