// Figures for the hands code: FindWaits and GenerateProblem per call for each size, FindWaits
// over every hand of every size against a plain recursive search, a problem under a floor of
// waits against the plain generator, the floor's table, and tenpaku-waits answering every ready
// 13-tile hand and every hand from standard input as one process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hands/generators.h"
#include "hands/hand_modes.h"
#include "hands/hand_state.h"
#include "hands/wait_finder.h"
#include "hands/wait_floor.h"
#include "machine/headless.h"
#include "tools/common/child_process.h"
#include "tools/common/every_hand.h"

namespace {

void SetSize(HandState& hand, int size) {
  const HandMode mode = HandModeOf(size).value();
  hand.TileCount = mode.TileCount;
  hand.PairKind = mode.PairKind;
  hand.MeldCount = mode.MeldCount;
}

// One benchmark run for each tile count.
void EachTileCount(benchmark::internal::Benchmark* benchmark) {
  for (const HandMode& mode : kHandModes) benchmark->Arg(mode.TileCount);
}

// One benchmark run for each tile count and sort choice.
void EachTileCountAndSort(benchmark::internal::Benchmark* benchmark) {
  for (int sortChoice : {0, 1}) {
    for (const HandMode& mode : kHandModes) benchmark->Args({mode.TileCount, sortChoice});
  }
}

// Every ready hand of a size (at most four of a number), each as its ascending tiles.
std::vector<std::array<int, 14>> ReadyHands(int size) {
  std::vector<std::array<int, 14>> ready;
  HandState hand;
  SetSize(hand, size);
  ForEachHand(size, [&](const TileCounts& counts) {
    AscendingTiles(counts, hand.HandTiles);
    FindWaits(hand);
    int waits = 0;
    for (int u = 0; u < 9; ++u) waits += hand.WaitFlags[u];
    if (waits > 0) {
      std::array<int, 14> tiles{};
      for (int i = 0; i < size; ++i) tiles[i] = hand.HandTiles[i];
      ready.push_back(tiles);
    }
  });
  return ready;
}

void BM_FindWaits(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const auto hands = ReadyHands(size);
  HandState hand;
  SetSize(hand, size);
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& tiles = hands[next];
    for (int i = 0; i < size; ++i) hand.HandTiles[i] = tiles[i];
    FindWaits(hand);
    benchmark::DoNotOptimize(hand.WaitFlags);
    if (++next == hands.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindWaits)->Apply(EachTileCount);

// Every hand of every size (at most four of a number), each as its ascending tiles and size:
// what tenpaku-waits answers when it is given them all.
struct AnyHand {
  std::array<int, 14> tiles;
  int size;
};
std::vector<AnyHand> EveryHand() {
  std::vector<AnyHand> every;
  for (const HandMode& mode : kHandModes) {
    ForEachHand(mode.TileCount, [&](const TileCounts& counts) {
      AnyHand hand{{}, mode.TileCount};
      AscendingTiles(counts, hand.tiles);
      every.push_back(hand);
    });
  }
  return every;
}

// The baseline: a plain recursive search. The lowest number left starts a triplet or a run, and
// a hand with a pair tries each pair first.
bool MeldsOnly(std::array<int, 10>& c, int p) {
  while (p <= 9 && c[p] == 0) ++p;
  if (p > 9) return true;
  if (c[p] >= 3) {
    c[p] -= 3;
    const bool ok = MeldsOnly(c, p);
    c[p] += 3;
    if (ok) return true;
  }
  if (p <= 7 && c[p + 1] > 0 && c[p + 2] > 0) {
    --c[p], --c[p + 1], --c[p + 2];
    const bool ok = MeldsOnly(c, p);
    ++c[p], ++c[p + 1], ++c[p + 2];
    if (ok) return true;
  }
  return false;
}
bool CompletesRecursively(std::array<int, 10>& c, int pairKind) {
  if (pairKind == 2) return MeldsOnly(c, 1);
  for (int q = 1; q <= 9; ++q) {
    if (c[q] < 2) continue;
    c[q] -= 2;
    const bool ok = MeldsOnly(c, 1);
    c[q] += 2;
    if (ok) return true;
  }
  return false;
}
void RecursiveWaits(const AnyHand& hand, int pairKind, std::array<int, 10>& flags) {
  std::array<int, 10> c{};
  for (int i = 0; i < hand.size; ++i) ++c[hand.tiles[i]];
  for (int t = 1; t <= 9; ++t) {
    flags[t - 1] = 0;
    if (c[t] >= 4) continue;
    ++c[t];
    flags[t - 1] = CompletesRecursively(c, pairKind) ? 1 : 0;
    --c[t];
  }
}

// FindWaits for every hand of every size, one pass a benchmark iteration; compare
// BM_RecursiveSearchEveryHand, the baseline.
void BM_FindWaitsEveryHand(benchmark::State& state) {
  const std::vector<AnyHand> every = EveryHand();
  HandState hand;
  for (auto _ : state) {
    for (const AnyHand& any : every) {
      SetSize(hand, any.size);
      for (int i = 0; i < any.size; ++i) hand.HandTiles[i] = any.tiles[i];
      FindWaits(hand);
      benchmark::DoNotOptimize(hand.WaitFlags);
    }
  }
  state.counters["hands"] = static_cast<double>(every.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(every.size()));
}
BENCHMARK(BM_FindWaitsEveryHand)->Unit(benchmark::kMillisecond);

void BM_RecursiveSearchEveryHand(benchmark::State& state) {
  const std::vector<AnyHand> every = EveryHand();
  std::array<int, 10> flags{};
  for (auto _ : state) {
    for (const AnyHand& any : every) {
      RecursiveWaits(any, HandModeOf(any.size)->PairKind, flags);
      benchmark::DoNotOptimize(flags);
    }
  }
  state.counters["hands"] = static_cast<double>(every.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(every.size()));
}
BENCHMARK(BM_RecursiveSearchEveryHand)->Unit(benchmark::kMillisecond);

// The machine time a problem costs on the pacing model (the clock and the random source), in
// microseconds: what the player waits for.
void CountMachineTime(benchmark::State& state, const HeadlessMachine& m, std::int64_t start) {
  state.counters["machine_us"] = benchmark::Counter(static_cast<double>(m.machine.nanos - start) /
                                                    1e3 / static_cast<double>(state.iterations()));
}

// As the training loop makes them: each problem is compared with the one before.
void BM_GenerateProblem(benchmark::State& state) {
  HeadlessMachine m;
  HandState hand;
  SetSize(hand, static_cast<int>(state.range(0)));
  hand.SortChoice = static_cast<int>(state.range(1));
  const std::int64_t start = m.machine.nanos;
  for (auto _ : state) {
    for (int i = 0; i < hand.TileCount; ++i) hand.PreviousHand[i] = hand.HandTiles[i];
    GenerateProblem(hand);
    benchmark::DoNotOptimize(hand.HandTiles);
  }
  CountMachineTime(state, m, start);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateProblem)->Apply(EachTileCountAndSort);

// A problem of a run with --min-waits: size, floor, sort choice. Compare BM_GenerateProblem of
// the same size and sort choice.
void BM_GenerateProblemWithFloor(benchmark::State& state) {
  HeadlessMachine m;
  HandState hand;
  SetSize(hand, static_cast<int>(state.range(0)));
  hand.SortChoice = static_cast<int>(state.range(2));
  const WaitFloorTable table =
      MakeWaitFloorTable(HandModeOf(hand.TileCount).value(), static_cast<int>(state.range(1)));
  const std::int64_t start = m.machine.nanos;
  for (auto _ : state) {
    for (int i = 0; i < hand.TileCount; ++i) hand.PreviousHand[i] = hand.HandTiles[i];
    GenerateProblemFrom(hand, table.Hands);
    benchmark::DoNotOptimize(hand.HandTiles);
  }
  CountMachineTime(state, m, start);
  state.counters["hands"] = static_cast<double>(table.Hands.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateProblemWithFloor)
    ->Args({13, 9, 0})
    ->Args({13, 9, 1})
    ->Args({10, 8, 0})
    ->Args({10, 8, 1})
    ->Args({13, 5, 0})
    ->Args({13, 5, 1});

// What the floor would cost by drawing plain problems until one has enough waits: size, floor.
void BM_HuntWithThePlainGenerator(benchmark::State& state) {
  HeadlessMachine m;
  HandState hand;
  SetSize(hand, static_cast<int>(state.range(0)));
  const int floor = static_cast<int>(state.range(1));
  const std::int64_t start = m.machine.nanos;
  std::int64_t tries = 0;
  for (auto _ : state) {
    for (int i = 0; i < hand.TileCount; ++i) hand.PreviousHand[i] = hand.HandTiles[i];
    for (int waits = 0; waits < floor; ++tries) {
      GenerateProblem(hand);
      FindWaits(hand);
      waits = static_cast<int>(std::count(hand.WaitFlags.begin(), hand.WaitFlags.begin() + 9, 1));
    }
  }
  CountMachineTime(state, m, start);
  state.counters["tries"] = static_cast<double>(tries) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HuntWithThePlainGenerator)
    ->Args({13, 4})
    ->Args({13, 6})
    ->Args({13, 8})
    ->Args({10, 6})
    ->Args({10, 8});

// The table a run with --min-waits makes once, at its start: size, floor.
void BM_MakeWaitFloorTable(benchmark::State& state) {
  const HandMode mode = HandModeOf(static_cast<int>(state.range(0))).value();
  for (auto _ : state) {
    const WaitFloorTable table = MakeWaitFloorTable(mode, static_cast<int>(state.range(1)));
    benchmark::DoNotOptimize(table.Hands.data());
  }
}
BENCHMARK(BM_MakeWaitFloorTable)
    ->Args({4, 2})
    ->Args({7, 5})
    ->Args({10, 8})
    ->Args({11, 3})
    ->Args({13, 2})
    ->Args({13, 9})
    ->Unit(benchmark::kMillisecond);

// The whole process: start, read the hands one a line, answer each, exit.
void RunWaitsTool(benchmark::State& state, const std::string& input, std::size_t hands) {
  std::string name = (std::filesystem::temp_directory_path() / "bench-hands-XXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd < 0 || write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    state.SkipWithError("cannot write the input file");
    return;
  }
  close(fd);
  for (auto _ : state) {
    const pid_t pid = StartChild({TENPAKU_WAITS}, {.input = name, .errors = ""});
    if (WaitForChild(pid) != 0) state.SkipWithError("tenpaku-waits failed");
  }
  unlink(name.c_str());
  state.counters["hands"] = static_cast<double>(hands);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hands));
}

// Every ready 13-tile hand.
void BM_WaitsToolAllReady13(benchmark::State& state) {
  std::string input;
  const auto hands = ReadyHands(13);
  for (const auto& tiles : hands) {
    for (int i = 0; i < 13; ++i) input += static_cast<char>('0' + tiles[i]);
    input += '\n';
  }
  RunWaitsTool(state, input, hands.size());
}
BENCHMARK(BM_WaitsToolAllReady13)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every hand of every size; compare BM_RecursiveSearchEveryHand, which answers them in process.
void BM_WaitsToolEveryHand(benchmark::State& state) {
  std::string input;
  const std::vector<AnyHand> every = EveryHand();
  for (const AnyHand& hand : every) {
    for (int i = 0; i < hand.size; ++i) input += static_cast<char>('0' + hand.tiles[i]);
    input += '\n';
  }
  RunWaitsTool(state, input, every.size());
}
BENCHMARK(BM_WaitsToolEveryHand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
