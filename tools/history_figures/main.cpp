// history_figures [DIR [BASELINE]]: the figures of answer mode's history, measured on files in
// DIR (a new temporary folder by default, removed afterwards), and beside those of tenpaku-stats
// the same of the tenpaku-stats BASELINE names (another build's):
// - the time to keep one judged problem (one commit each), over 2,000 rows;
// - the write-ahead log beside the file while a run keeps 20,000 problems: its size as they are
//   kept, and the time of the keeps that moved it into the file (the checkpoints);
// - the file's size per 1,000 rows, from a history of 100,000;
// - opening that history for keeping (its check included), and reading the rows of one size
//   with their figures and review hands, as a run of answer mode does when it starts: the first
//   run, and the next after a sitting kept;
// - an import into a history of 500,000 rows while a drill keeps its problems;
// - tenpaku-stats on it: the table, --csv, --json and --png, each as a whole process with the
//   most memory it held, and --import of its CSV.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "machine/quoted_text.h"
#include "progress/history.h"
#include "progress/history_csv.h"
#include "progress/history_sqlite.h"
#include "progress/progress.h"
#include "progress/run_history.h"
#include "tools/common/child_process.h"
#include "tools/common/sample_history.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// The size of a file in KiB; 0 when there is none.
double KiB(const std::string& path) {
  std::error_code none;
  const std::uintmax_t bytes = std::filesystem::file_size(path, none);
  return none ? 0.0 : static_cast<double>(bytes) / 1024.0;
}

// Row `index` of a sample history of 100,000 rows spread over `days` days.
HistoryRow SampleRow(std::mt19937& random, int index, int days) {
  return SampleHistoryRow(random, index, SampleShape{100000, days, 0});
}

// A whole tenpaku-stats process: its seconds and the most memory it held (resident, MiB);
// seconds -1 when it failed.
struct StatsRun {
  double seconds = -1;
  double peakMiB = 0;
};

// `program` (TENPAKU_STATS unless another is named) with these arguments, its output to `out`.
StatsRun RunStats(const std::vector<std::string>& arguments, const char* out = "/dev/null",
                  const std::string& program = TENPAKU_STATS) {
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  ChildStreams streams;
  streams.output = out;
  streams.errors = "";
  const ChildRun child = RunChild(args, streams);
  StatsRun run;
  if (child.status == 0) run.seconds = child.seconds;
  run.peakMiB = static_cast<double>(child.peakKilobytes) / 1024.0;  // ru_maxrss is in KiB
  return run;
}

double StatsSeconds(const std::vector<std::string>& arguments, const char* out = "/dev/null") {
  return RunStats(arguments, out).seconds;
}

// The table, --csv, --json and --png of `program` on a history: time and peak memory of each.
void PrintStatsRuns(const std::string& program, const std::string& history,
                    const std::string& png) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> outputs{
      {"table", {"--history=" + history}},
      {"--csv", {"--history=" + history, "--csv"}},
      {"--json", {"--history=" + history, "--json"}},
      {"--png", {"--history=" + history, "--png=" + png}},
  };
  for (const auto& [name, arguments] : outputs) {
    const StatsRun run = RunStats(arguments, "/dev/null", program);
    std::printf("%s %s %.3f s %.1f MiB", name == outputs.front().first ? "" : ",", name,
                run.seconds, run.peakMiB);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: history_figures [DIR [OTHER-TENPAKU-STATS]]\n"
      "Measures keeping, the write-ahead log, the file's size, opening and tenpaku-stats on\n"
      "histories in DIR (a new temporary folder by default, removed afterwards), and the same\n"
      "of OTHER-TENPAKU-STATS (another build's) when it is named.\n";
  if (argc > 1 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    if (i > 2 || argv[i][0] == '-') {
      std::fprintf(stderr, "history_figures: unknown argument %s\n%s",
                   MessageText(argv[i]).c_str(), kUsage);
      return 2;
    }
  }
  namespace fs = std::filesystem;
  const bool ownFolder = argc < 2;
  fs::path folder =
      ownFolder ? fs::temp_directory_path() / ("history_figures." + std::to_string(getpid()))
                : fs::path(argv[1]);
  fs::create_directories(folder);
  std::mt19937 random(15);
  std::string error;

  // Keeping: one commit per row.
  {
    const std::string path = (folder / "keep.sqlite3").string();
    fs::remove(path);
    std::unique_ptr<History> history = History::Open(path, false, error);
    if (!history) {
      std::fprintf(stderr, "history_figures: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    std::vector<double> micros;
    for (int i = 0; i < 2000; ++i) {
      HistoryRow row = SampleRow(random, i, 1);
      row.judgedAt.clear();  // the history's own time, as in a run
      const Clock::time_point start = Clock::now();
      history->Keep(row);
      micros.push_back(Micros(Clock::now() - start));
    }
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (const double m : micros) sum += m;
    std::printf(
        "keep one row (2,000 rows, one commit each): mean %.1f us, median %.1f us, "
        "99th percentile %.1f us, longest %.1f us\n",
        sum / static_cast<double>(micros.size()), micros[micros.size() / 2],
        micros[micros.size() * 99 / 100], micros.back());
  }

  // The write-ahead log through a long run: SQLite moves it into the file every 1,000 pages or
  // so and writes it again from its start, so that it stays about 4 MiB.
  {
    const std::string path = (folder / "log.sqlite3").string();
    fs::remove(path);
    std::unique_ptr<History> history = History::Open(path, false, error);
    if (!history) {
      std::fprintf(stderr, "history_figures: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    // A keep after which the file has grown moved the log into it: a checkpoint.
    constexpr double kFrameMicros = 1e6 / 60.0;
    std::vector<double> checkpoints;
    double longestOther = 0;
    int overFrame = 0;
    double fileKiB = KiB(path);
    std::printf("write-ahead log while keeping 20,000 rows:");
    for (int i = 1; i <= 20000; ++i) {
      HistoryRow row = SampleRow(random, i, 1);
      const Clock::time_point start = Clock::now();
      history->Keep(row);
      const double micros = Micros(Clock::now() - start);
      if (micros > kFrameMicros) ++overFrame;
      if (const double now = KiB(path); now != fileKiB) {
        fileKiB = now;
        checkpoints.push_back(micros);
      } else {
        longestOther = std::max(longestOther, micros);
      }
      if (i == 1000 || i == 5000 || i == 10000 || i == 20000) {
        std::printf("%s %d rows %.0f KiB", i == 1000 ? "" : ",", i, KiB(path + "-wal"));
      }
    }
    std::sort(checkpoints.begin(), checkpoints.end());
    std::printf(" (the file %.0f KiB)\n", fileKiB);
    std::printf(
        "  checkpoints in those keeps: %zu, median %.1f ms, longest %.1f ms; longest other keep "
        "%.1f ms; keeps longer than a frame (16.7 ms): %d\n",
        checkpoints.size(), checkpoints.empty() ? 0.0 : checkpoints[checkpoints.size() / 2] / 1000,
        checkpoints.empty() ? 0.0 : checkpoints.back() / 1000, longestOther / 1000, overFrame);
  }

  // A history of 100,000 rows.
  const std::string big = (folder / "big.sqlite3").string();
  {
    fs::remove(big);
    std::unique_ptr<History> history = History::Open(big, false, error);
    if (!history) {
      std::fprintf(stderr, "history_figures: %s: %s\n", big.c_str(), error.c_str());
      return 1;
    }
    for (int i = 0; i < 100000; ++i) {
      HistoryRow row = SampleRow(random, i, 300);
      history->Keep(row);
    }
    std::printf("write-ahead log after 100,000 rows kept: %.0f KiB\n", KiB(big + "-wal"));
  }
  std::printf("file size: %.1f KiB per 1,000 rows (%.2f MiB for 100,000)\n",
              static_cast<double>(fs::file_size(big)) / 100.0 / 1024.0,
              static_cast<double>(fs::file_size(big)) / 1024.0 / 1024.0);
  {
    const Clock::time_point start = Clock::now();
    std::unique_ptr<History> history = History::Open(big, false, error);
    const double open = Micros(Clock::now() - start) / 1000.0;
    // A run's start: the rows of its size, its running accuracy and the hands due. The first
    // read reads them all; the next, after a sitting kept, only the rows kept since.
    const auto runStart = [&history] {
      const Clock::time_point begun = Clock::now();
      const std::vector<HistoryRow>& rows = history->Rows(13);
      const Figures figures = FiguresOfSize(rows, 13);
      const std::size_t due = DueProblemHands(rows, 13, LocalToday(), 1).size();
      const double ms = Micros(Clock::now() - begun) / 1000.0;
      std::printf("%.1f ms (%zu rows, %d counted, %zu due for review)", ms, rows.size(),
                  figures.problems, due);
    };
    std::printf("100,000 rows: open for keeping %.1f ms; a run's start at 13 tiles: first ", open);
    runStart();
    for (int i = 0; i < 30; ++i) {
      HistoryRow row = SampleRow(random, i, 1);
      row.tileCount = 13;
      row.sortedHand = row.shownHand = "1112345678999";
      row.sorted = true;
      row.waits = "123456789";
      row.guess = row.waits;
      row.correct = true;
      row.skipped = false;
      history->Keep(row);
    }
    std::printf("; after a sitting of 30 kept ");
    runStart();
    std::printf("\n");
  }
  const std::string png = (folder / "chart.png").string();
  // Each reads the rows as they stream from the file, holding only the figures.
  std::printf("tenpaku-stats on 100,000 rows (time, peak resident memory):");
  PrintStatsRuns(TENPAKU_STATS, big, png);
  if (argc >= 3) {
    std::printf("  the same of %s:", argv[2]);
    PrintStatsRuns(argv[2], big, png);
  }
  // Its CSV brought into a new history, and into that history again (every row kept already).
  const std::string csv = (folder / "big.csv").string();
  const std::string copy = (folder / "copy.sqlite3").string();
  fs::remove(copy);
  if (StatsSeconds({"--history=" + big, "--csv"}, csv.c_str()) >= 0) {
    const double into = StatsSeconds({"--history=" + copy, "--import=" + csv});
    const double again = StatsSeconds({"--history=" + copy, "--import=" + csv});
    std::printf(
        "tenpaku-stats --import of those 100,000 rows: into a new history %.3f s, again "
        "(all kept already) %.3f s\n",
        into, again);
  }
  // An import into a history of 500,000 rows while a running drill keeps a problem every 50 ms:
  // the import writes in batches, so that no commit of the drill waits long.
  {
    const std::string path = (folder / "large.sqlite3").string();
    fs::remove(path);
    std::unique_ptr<History> importing = History::Open(path, false, error);
    std::unique_ptr<History> running = History::Open(path, false, error);
    if (!importing || !running) {
      std::fprintf(stderr, "history_figures: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    std::vector<HistoryRow> large;
    for (int i = 0; i < 500000; ++i) large.push_back(SampleRow(random, i % 100000, 300));
    const bool made = RewriteHistory(
        *importing,
        [&large](std::vector<HistoryRow>& rows) {
          rows = std::move(large);
          for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].id = static_cast<std::int64_t>(i + 1);
          return true;
        },
        error);
    std::vector<HistoryRow> imported;
    for (int i = 0; i < 1000; ++i) imported.push_back(SampleRow(random, i, 1));
    std::atomic<bool> done = false;
    int kept = 0;
    int unkept = 0;
    double longest = 0;
    std::thread drill([&] {
      while (!done) {
        HistoryRow row = SampleRow(random, 0, 1);
        row.judgedAt.clear();
        const Clock::time_point start = Clock::now();
        (running->Keep(row) ? kept : unkept) += 1;
        longest = std::max(longest, Micros(Clock::now() - start) / 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    const Clock::time_point start = Clock::now();
    std::size_t added = 0;
    const bool merged = made && RewriteHistory(
                                    *importing,
                                    [&](std::vector<HistoryRow>& rows) {
                                      rows = MergeHistories(rows, imported, added);
                                      return added > 0;
                                    },
                                    error);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    drill.join();
    if (!merged) {
      std::fprintf(stderr, "history_figures: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    std::printf(
        "import of 1,000 rows into 500,000: %.2f s; a drill keeping meanwhile: %d kept, %d not "
        "kept, longest keep %.1f ms (it waits up to 2,000 ms)\n",
        seconds, kept, unkept, longest);
  }
  if (ownFolder) fs::remove_all(folder);
  return 0;
}
