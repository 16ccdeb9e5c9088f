// The music operations of the beeper; they act on the installed machine's Beeper.
#pragma once

#include <string_view>

// Interprets a music string and queues its notes; in foreground mode waits until they played.
void PlayMusic(std::string_view music);
// duration 0: silence at once and empty the queue. Otherwise queue one tone of `frequency` Hz
// (0: silent) lasting `duration` clock ticks of 55 ms.
void PlayTone(int frequency, double duration);
