// What a user sees and hears, as text: the text layer as a snapshot, and a sound event as a line
// of the sound log. The driver writes them to files, the page hands them to its tests.
#pragma once

#include <string>

#include "machine/machine.h"
#include "machine/sound.h"

// The text layer as 25 lines of UTF-8, an empty line, and 25 lines of colour digits ('.' for a
// cell that shows no glyph).
std::string TextSnapshot(const Machine& machine);
// One line of the sound log, without the line end.
std::string SoundLogLine(const SoundEvent& event);
