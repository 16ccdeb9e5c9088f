// bench_history: what answer mode reads of a history of 100,000 rows, made in a new temporary
// folder and removed afterwards, of every size (argument 0) or all of 13 tiles (argument 13).
// The menu reads the rows of the size chosen for its hands due; a run reads those of its size for
// its running accuracy, the figures of the sittings before, its last judged problems and the
// hands due. Reading the rows alone, which a run did before, is the baseline. The menu's count
// and a run's start should each stay under 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hands/ready_hand.h"
#include "progress/history.h"
#include "progress/history_sqlite.h"
#include "progress/progress.h"

namespace {

constexpr int kRows = 100000;
constexpr int kDays = 400;

// A row like those answer mode keeps: every size, about three in four right, one in twenty
// skipped, one in fifty a replay, over kDays days; `onlySize` puts every row at one size.
HistoryRow SampleRow(std::mt19937& random, int index, int onlySize) {
  static constexpr int kSizes[] = {4, 5, 7, 8, 10, 11, 13};
  HistoryRow row;
  row.id = index + 1;
  row.tileCount = onlySize != 0 ? onlySize : kSizes[random() % 7];
  std::string hand;
  std::optional<ReadyHand> ready;
  while (!ready) {
    hand.clear();
    for (int i = 0; i < row.tileCount; ++i) hand += static_cast<char>('1' + random() % 9);
    std::sort(hand.begin(), hand.end());
    ready = ReadReadyHand(hand, row.tileCount);
  }
  row.sortedHand = hand;
  row.sorted = true;
  row.shownHand = hand;
  row.waits = ready->waits;
  row.skipped = random() % 20 == 0;
  row.guess = row.skipped ? "" : random() % 4 != 0 ? row.waits : row.waits.substr(1);
  row.correct = row.guess == row.waits;
  row.thinkingHundredths = 200 + static_cast<int>(random() % 3000);
  row.replay = !row.skipped && random() % 50 == 0;
  const int day = index * kDays / kRows;
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02dT12:%02d:%02dZ", 2026 + day / 336,
                1 + day / 28 % 12, 1 + day % 28, index / 60 % 60, index % 60);
  row.judgedAt = when;
  return row;
}

// A history of kRows rows in a folder of its own, both gone with the object.
class SampleHistory {
 public:
  explicit SampleHistory(int onlySize) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tenpaku-bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    std::string error;
    history_ = History::Open((folder_ / "history.sqlite3").string(), false, error);
    if (!history_) {
      std::fprintf(stderr, "bench_history: %s\n", error.c_str());
      return;
    }
    std::mt19937 random(20261221);
    std::vector<HistoryRow> made;
    made.reserve(kRows);
    for (int i = 0; i < kRows; ++i) made.push_back(SampleRow(random, i, onlySize));
    if (!RewriteHistory(
            *history_, [&made](std::vector<HistoryRow>& rows) { return rows = made, true; },
            error)) {
      std::fprintf(stderr, "bench_history: %s\n", error.c_str());
      history_.reset();
    }
  }
  ~SampleHistory() {
    history_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  SampleHistory(const SampleHistory&) = delete;
  SampleHistory& operator=(const SampleHistory&) = delete;
  History* get() const { return history_.get(); }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<History> history_;
};

// Rows of every size, or all 100,000 of 13 tiles (the most a run's start can read).
History& Sample(int onlySize) {
  static SampleHistory mixed(0);
  static SampleHistory thirteen(13);
  SampleHistory& sample = onlySize == 0 ? mixed : thirteen;
  if (sample.get() == nullptr) std::abort();
  return *sample.get();
}

const DayNumber kToday = DayOf(2027, 3, 1);

// What the menu does when a size is first chosen: the hands of that size due today.
void MenuDueCountOfThirteen(benchmark::State& state) {
  History& history = Sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReviewHands(history.Rows(13), 13, kToday).size());
  }
}
BENCHMARK(MenuDueCountOfThirteen)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);

// The schedule alone, over the rows of 13 tiles already read.
void ReviewHandsOfRowsRead(benchmark::State& state) {
  const std::vector<HistoryRow> rows = Sample(static_cast<int>(state.range(0))).Rows(13);
  for (auto _ : state) benchmark::DoNotOptimize(ReviewHands(rows, 13, kToday));
}
BENCHMARK(ReviewHandsOfRowsRead)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);

// The baseline: the rows of 13 tiles, as a run read them before.
void ReadRowsOfThirteen(benchmark::State& state) {
  History& history = Sample(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(history.Rows(13));
}
BENCHMARK(ReadRowsOfThirteen)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);

// What a run of 13 tiles reads when it starts, for its review and for the summary of the
// sitting: the running accuracy, the figures of the sittings before, the last judged problems
// and the hands due.
void RunStartOfThirteen(benchmark::State& state) {
  History& history = Sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::vector<HistoryRow> rows = history.Rows(13);
    benchmark::DoNotOptimize(FiguresOfSize(rows, 13));
    benchmark::DoNotOptimize(SittingFiguresOf(rows));
    benchmark::DoNotOptimize(LastJudged(rows));
    benchmark::DoNotOptimize(ReviewHands(rows, 13, kToday));
  }
}
BENCHMARK(RunStartOfThirteen)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
