// bench_history: what answer mode reads of a history of 100,000 rows, made in a new temporary
// folder and removed afterwards, of every size (argument 0) or all of 13 tiles (argument 13).
// The menu reads the rows of the size chosen for its hands due; a run reads those of its size for
// its running accuracy, the figures of the sittings before, its last judged problems and the
// hands due; the statistics page reads every row for its summary. Each is measured three ways:
//   cold: the first read of a program that has just opened the history, nothing read ahead;
//   opening: the first read of a program that read ahead while its opening played (3.2 s);
//   held: the next one, after a sitting of 30 problems kept, when the rows read before are held
//         and only those kept since are read.
// Reading the rows alone, as a run did before, is the baseline. The menu's count and a run's start
// should each stay under 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "progress/history.h"
#include "progress/history_sqlite.h"
#include "progress/progress.h"
#include "progress/run_history.h"
#include "tools/common/sample_history.h"

namespace {

constexpr int kRows = 100000;
constexpr int kDays = 400;
constexpr int kSitting = 30;

// A history of kRows rows in a folder of its own, both gone with the object.
class SampleHistory {
 public:
  explicit SampleHistory(int onlySize) : shape_{kRows, kDays, onlySize} {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tenpaku-bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    std::unique_ptr<History> history = Open();
    if (!history) return;
    std::vector<HistoryRow> made;
    made.reserve(kRows);
    for (int i = 0; i < kRows; ++i) made.push_back(SampleHistoryRow(random_, i, shape_));
    std::string error;
    if (!RewriteHistory(
            *history, [&made](std::vector<HistoryRow>& rows) { return rows = made, true; },
            error)) {
      std::fprintf(stderr, "bench_history: %s\n", error.c_str());
      return;
    }
    made_ = true;
  }
  ~SampleHistory() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  SampleHistory(const SampleHistory&) = delete;
  SampleHistory& operator=(const SampleHistory&) = delete;

  // The history opened for keeping, as a program opens it as it starts.
  std::unique_ptr<History> Open() const {
    std::string error;
    std::unique_ptr<History> history =
        History::Open((folder_ / "history.sqlite3").string(), false, error);
    if (!history) std::fprintf(stderr, "bench_history: %s\n", error.c_str());
    return history;
  }
  bool Made() const { return made_; }
  // Keeps a sitting of problems, the last days' rows again.
  void KeepSitting(History& history) {
    for (int i = 0; i < kSitting; ++i) {
      HistoryRow row = SampleHistoryRow(random_, kRows - 1 - i, shape_);
      history.Keep(row);
    }
  }

 private:
  SampleShape shape_;
  std::mt19937 random_{20261221};
  std::filesystem::path folder_;
  bool made_ = false;
};

// Rows of every size, or all 100,000 of 13 tiles (the most a run's start can read).
SampleHistory& Sample(int onlySize) {
  static SampleHistory mixed(0);
  static SampleHistory thirteen(13);
  SampleHistory& sample = onlySize == 0 ? mixed : thirteen;
  if (!sample.Made()) std::abort();
  return sample;
}

DayNumber Today() {
  return SampleFirstDay() + kDays;
}

// What the menu does when a size is first chosen: the hands of that size due today.
std::size_t MenuDueCount(const History& history) {
  return DueProblemHands(history.Rows(13), 13, Today(), 1).size();
}

// What a run of 13 tiles reads when it starts, for its review and for the summary of the
// sitting: the running accuracy, the figures of the sittings before, the last judged problems
// and the hands due.
void RunStart(const History& history) {
  const std::vector<HistoryRow>& rows = history.Rows(13);
  benchmark::DoNotOptimize(FiguresOfSize(rows, 13));
  benchmark::DoNotOptimize(SittingFiguresOf(rows));
  benchmark::DoNotOptimize(LastJudged(rows));
  benchmark::DoNotOptimize(DueProblemHands(rows, 13, Today(), 1));
}

// What the statistics page reads when TAB shows it: the summary of every row.
void Statistics(const History& history) {
  SummaryRange range;
  range.today = Today();
  benchmark::DoNotOptimize(Summarise(history.Rows(), range));
}

// `read` of a history just opened, which read ahead for `ahead` first when that is not zero
// (the open and the wait not timed).
template <typename Read>
void FirstRead(benchmark::State& state, Read read, std::chrono::milliseconds ahead) {
  SampleHistory& sample = Sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<History> history = sample.Open();
    if (ahead.count() > 0) {
      history->ReadAhead();
      std::this_thread::sleep_for(ahead);
    }
    state.ResumeTiming();
    read(*history);
    state.PauseTiming();
    history.reset();
    state.ResumeTiming();
  }
}

// The first read with nothing read ahead.
template <typename Read>
void Cold(benchmark::State& state, Read read) {
  FirstRead(state, read, std::chrono::milliseconds(0));
}

// The first read after reading ahead for as long as the opening plays.
template <typename Read>
void AfterOpening(benchmark::State& state, Read read) {
  FirstRead(state, read, std::chrono::milliseconds(3200));
}

// `read` again after a sitting kept (the keeping not timed).
template <typename Read>
void Held(benchmark::State& state, Read read) {
  SampleHistory& sample = Sample(static_cast<int>(state.range(0)));
  std::unique_ptr<History> history = sample.Open();
  read(*history);
  for (auto _ : state) {
    state.PauseTiming();
    sample.KeepSitting(*history);
    state.ResumeTiming();
    read(*history);
  }
}

void MenuDueCountCold(benchmark::State& state) {
  Cold(state, [](const History& history) { benchmark::DoNotOptimize(MenuDueCount(history)); });
}
void MenuDueCountAfterOpening(benchmark::State& state) {
  AfterOpening(state,
               [](const History& history) { benchmark::DoNotOptimize(MenuDueCount(history)); });
}
void MenuDueCountHeld(benchmark::State& state) {
  Held(state, [](const History& history) { benchmark::DoNotOptimize(MenuDueCount(history)); });
}
void RunStartCold(benchmark::State& state) {
  Cold(state, RunStart);
}
void RunStartAfterOpening(benchmark::State& state) {
  AfterOpening(state, RunStart);
}
void RunStartHeld(benchmark::State& state) {
  Held(state, RunStart);
}
void StatisticsCold(benchmark::State& state) {
  Cold(state, Statistics);
}
void StatisticsAfterOpening(benchmark::State& state) {
  AfterOpening(state, Statistics);
}
// The baseline: the rows of 13 tiles read whole, as every run read them before.
void ReadRowsOfThirteen(benchmark::State& state) {
  Cold(state, [](const History& history) {
    std::vector<HistoryRow> rows;
    std::string error;
    benchmark::DoNotOptimize(history.ReadRows(rows, error, 13));
  });
}

BENCHMARK(ReadRowsOfThirteen)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(MenuDueCountCold)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(MenuDueCountAfterOpening)->Arg(0)->Arg(13)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MenuDueCountHeld)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(RunStartCold)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(RunStartAfterOpening)->Arg(0)->Arg(13)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RunStartHeld)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(StatisticsCold)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(StatisticsAfterOpening)->Arg(0)->Arg(13)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
