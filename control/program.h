// The program entry: start-up, the menu loop and the end of the program.
#pragma once

#include <string>

// The title line every screen shows (Shift-JIS, 29 bytes, the last a blank).
const std::string& TitleLine();
// The credit line every screen shows (29 single-byte characters, the last a blank).
const std::string& CreditLine();

// Runs the whole program on the installed machine: the start-up tone, the opening, the menu
// loop with its training runs and help pages, and the closing. Ends through EndProgram.
[[noreturn]] void ProgramMain();
