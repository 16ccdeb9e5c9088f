// The program in a text terminal (ncurses): each text cell shows its character in its colour
// over the colour that most of the graphics pixels under it have; cells without text show the
// graphics as block and line characters. Keys come from the terminal, sound from an audio device
// when there is one.
#pragma once

#include <functional>

#include "front_ends/seam/front_end.h"
#include "front_ends/seam/host_options.h"

// Runs `program` in the terminal on standard input and output until it ends; its exit status.
// Returns 1 (after saying why) when there is no usable terminal; SIGINT, SIGTERM, SIGQUIT and
// SIGHUP end the process with 0 after the terminal is put back.
int RunTerminal(const HostOptions& options, const std::function<void()>& program);
