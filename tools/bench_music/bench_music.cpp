// Speed of the beeper: synthesising audio as a device callback would, and PlayMusic queueing a
// melody (including its waits on machine time for a full queue).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "machine/headless.h"
#include "machine/music.h"
#include "machine/sound.h"

namespace {

// One second of a melody (17 notes of a 31-tick tone and a 4-tick gap, then a rest), rendered
// in 10 ms callbacks.
void BM_RenderOneSecond(benchmark::State& state) {
  Beeper beeper;
  beeper.SetDevicePlayback(true);
  std::array<std::int16_t, Beeper::kSampleRate / 100> buffer{};
  constexpr std::array<int, 8> kNotes = {1047, 1175, 1319, 1397, 1568, 1760, 1976, 2093};
  for (auto _ : state) {
    for (int i = 0; i < 17; ++i) {
      beeper.Enqueue({kNotes[static_cast<std::size_t>(i) % kNotes.size()], 31});
      beeper.Enqueue({0, 4});
    }
    beeper.Start(0);
    for (int k = 0; k < 100; ++k) {
      beeper.RenderSamples(buffer.data(), static_cast<int>(buffer.size()));
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * Beeper::kSampleRate);
}
BENCHMARK(BM_RenderOneSecond)->Unit(benchmark::kMicrosecond);

// Machine time moving on, as every charged operation of the headless machine does it: with the
// player idle, and with a long tone sounding.
void BM_AdvanceTo(benchmark::State& state) {
  Beeper beeper;
  if (state.range(0) != 0) {
    beeper.Enqueue({131, Beeper::kMaxTicks});
    beeper.Start(0);
  }
  std::int64_t nanos = 0;
  for (auto _ : state) {
    beeper.AdvanceTo(nanos += 100);  // 100 ns steps keep the 109 s tone sounding throughout
  }
  state.SetLabel(state.range(0) != 0 ? "sounding" : "idle");
}
BENCHMARK(BM_AdvanceTo)->Arg(0)->Arg(1);

// A string into an empty queue on the headless machine; a string of more than 38 entries waits
// on machine time until all but its last 38 have started.
void BM_PlayMusic(benchmark::State& state, const std::string& music) {
  HeadlessMachine headless;
  for (auto _ : state) {
    PlayMusic(music);
    PlayTone(0, 0);  // empties the queue for the next round
  }
}
BENCHMARK_CAPTURE(BM_PlayMusic, Opening, std::string("MBL32<<C>C>C>C<AGEDCGEDC<AG>DC<AGEDCCC>"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayMusic, MenuMelody, std::string("MBL24EC<GF>D<A#FD#>C<GEDA#FDC>"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
