// The music operations of the beeper; they act on the installed machine's Beeper.
#pragma once

#include <string_view>

// Interprets a music string and queues its notes; in foreground mode waits until they played.
// A full queue makes it wait until the sounding entry finishes. An element it cannot read ends
// the program with the argument error.
void PlayMusic(std::string_view music);
// duration 0: silence at once and empty the queue (frequency is not looked at). Otherwise queue
// one tone of `frequency` Hz (0: silent) lasting `duration` clock ticks of 55 ms; in foreground
// mode it first waits until what was queued before has played. A negative duration, one of 65536
// or more, or a frequency below 38 other than 0 ends the program with the argument error.
void PlayTone(int frequency, double duration);
