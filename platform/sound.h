// The beeper: music state, tone queue and the player that works it off. Host-independent.
#pragma once

#include <cstdint>

class Beeper {
 public:
  // Machine time has moved on to `nanos` since start (hosts that play on machine time).
  void AdvanceTo(std::int64_t nanos);
  // Stops any sound at once and discards the queue.
  void StopAll();
};
