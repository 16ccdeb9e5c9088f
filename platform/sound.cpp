/*
 * Defines both Beeper calls with empty bodies; neither changes any state.
 */
#include "platform/sound.h"

void Beeper::AdvanceTo(std::int64_t nanos) { (void)nanos; }
void Beeper::StopAll() {}
