// Real time and peak memory of driver runs of many problems with the timer on, each run in a
// child process of its own so that its peak resident memory is its own:
//  - in-process sessions of 1,000 and 10,000 problems whose script is made as it is used, with
//    the sound log written to a file as the driver writes it;
//  - the tenpaku-drive executable given a --keys script of 10,000 problems;
//  - waits on the menu and with the timer running, pass by pass and skipped, and a year's wait;
//  - the memory a script of 2,000,000 tokens takes parsed, as steps and in its compact form.
// Usage: tenpaku-bench-drive [PROBLEMS...]   (default 1000 10000)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "control/program.h"
#include "front_ends/driver/drive.h"
#include "machine/snapshot.h"
#include "machine/quoted_text.h"
#include "tools/common/child_process.h"

namespace {

drive::Step Keys(const std::string& token) {
  return drive::ParseScript(token).front();
}

// RET ROLLUP, then SPACE SPACE for each problem, then ESC ESC; made as the program asks.
drive::StepSource ProblemSteps(long problems) {
  auto next = std::make_shared<long>(0);
  return [problems, next]() -> std::optional<drive::Step> {
    const long at = (*next)++;
    if (at == 0) return Keys("RET");
    if (at == 1) return Keys("ROLLUP");
    if (at < 2 + 2 * problems) return Keys("SPACE");
    if (at < 4 + 2 * problems) return Keys("ESC");
    return std::nullopt;
  };
}

int InProcess(long problems, const std::string& directory) {
  std::FILE* log = std::fopen((directory + "/sound.log").c_str(), "w");
  if (log == nullptr) return 3;
  drive::Session session;
  session.steps = ProblemSteps(problems);
  session.onSound = [log](const SoundEvent& event) {
    std::fputs((SoundLogLine(event) + "\n").c_str(), log);
  };
  session.onSnapshot = [&directory](const Machine& machine, const std::string& name) {
    drive::WriteSnapshot(machine, directory, name);
  };
  const int status = session.Run([] { ProgramMain({}); });
  std::fclose(log);
  return status;
}

int Executable(long problems, const std::string& directory) {
  std::string keys = "RET ROLLUP";
  for (long i = 0; i < problems; ++i) keys += " SPACE SPACE";
  keys += " ESC ESC";
  execl(TENPAKU_DRIVE_PATH, TENPAKU_DRIVE_PATH, "--out", directory.c_str(), "--keys", keys.c_str(),
        static_cast<char*>(nullptr));
  std::perror("exec tenpaku-drive");
  return 127;
}

// A wait of `seconds` on the menu, or on a 13-tile problem with the timer running, then the
// keys that end the program; pass by pass or with the idle passes skipped.
int Waiting(double seconds, bool timer, bool skip) {
  const std::string wait = "wait=" + std::to_string(static_cast<long long>(seconds));
  drive::Session session;
  session.steps = drive::StepsFrom(drive::ParseScript(
      timer ? "RET wait=3 ROLLUP " + wait + " ESC wait=3 ESC" : wait + " ESC"));
  session.skipIdleWaits = skip;
  return session.Run([] { ProgramMain({}); });
}

// A script of `tokens` tokens of the usual kinds, as a driver's --keys-file holds it.
std::string LongScript(long tokens) {
  const char* kinds[] = {"RET", "SPACE", "wait=0.5", "RIGHT", "'5'", "ESC", "HOME", "snap=a"};
  std::string text;
  for (long i = 0; i < tokens; ++i) text += std::string(kinds[i % 8]) + " ";
  return text;
}

// Holds the parsed script as steps (compact = false) or as a CompactScript; peak memory is what
// RunInChild reports.
int HoldScript(const std::string& text, bool compact) {
  if (compact) return drive::ParseCompactScript(text).Bytes() > 0 ? 0 : 1;
  return drive::ParseScript(text).empty() ? 1 : 0;
}

void PrintRun(const char* what, const ChildRun& figures) {
  std::printf("%-50s %9.3f s real  peak RSS %7ld KiB  status %d\n", what, figures.seconds,
              figures.peakKilobytes, figures.status);
}

void Print(const char* what, long problems, const ChildRun& figures) {
  std::printf("%-34s %6ld problems  %8.3f s real  %8.0f problems/s  peak RSS %7ld KiB  status %d\n",
              what, problems, figures.seconds, static_cast<double>(problems) / figures.seconds,
              figures.peakKilobytes, figures.status);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: tenpaku-bench-drive [PROBLEMS...]\n"
      "Real time and peak memory of driver runs of PROBLEMS problems each (default 1000 10000).\n";
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const long count = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || count <= 0) {
      std::fprintf(stderr, "tenpaku-bench-drive: not a count of problems: %s\n%s",
                   MessageText(argv[i]).c_str(), kUsage);
      return 2;
    }
    counts.push_back(count);
  }
  if (counts.empty()) counts = {1000, 10000};
  std::string pattern = (std::filesystem::temp_directory_path() / "tenpaku-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string directory = pattern;
  for (const long problems : counts) {
    Print("in-process session", problems, RunInChild([&] { return InProcess(problems, directory); }));
    std::printf("%-34s sound.log %ld lines\n", "", [&directory] {
      long lines = 0;
      std::FILE* log = std::fopen((directory + "/sound.log").c_str(), "r");
      for (int c; log != nullptr && (c = std::fgetc(log)) != EOF;) lines += c == '\n';
      if (log != nullptr) std::fclose(log);
      return lines;
    }());
  }
  const long executableProblems = counts.back();
  Print("tenpaku-drive --keys", executableProblems,
        RunInChild([&] { return Executable(executableProblems, directory); }));

  // Waits: pass by pass against skipped, for the same wait, then a year skipped.
  for (const bool timer : {false, true}) {
    const double seconds = timer ? 600 : 36000;
    const std::string where = timer ? "timer running" : "menu";
    const std::string length = std::to_string(static_cast<long>(seconds)) + " s";
    PrintRun(("wait " + length + ", " + where + ", pass by pass").c_str(),
             RunInChild([&] { return Waiting(seconds, timer, false); }));
    PrintRun(("wait " + length + ", " + where + ", skipped").c_str(),
             RunInChild([&] { return Waiting(seconds, timer, true); }));
    PrintRun(("wait 31536000 s (a year), " + where + ", skipped").c_str(),
             RunInChild([&] { return Waiting(31536000, timer, true); }));
  }

  // A script of 2,000,000 tokens held as steps and as a CompactScript.
  constexpr long kTokens = 2'000'000;
  const std::string script = LongScript(kTokens);
  const auto base = RunInChild([] { return 0; });
  const auto steps = RunInChild([&] { return HoldScript(script, false); });
  const auto compact = RunInChild([&] { return HoldScript(script, true); });
  std::printf("script of %ld tokens (%zu bytes of text): as steps %ld KiB more than none, "
              "compact %ld KiB more (%.1f bytes a token held)\n",
              kTokens, script.size(), steps.peakKilobytes - base.peakKilobytes,
              compact.peakKilobytes - base.peakKilobytes,
              static_cast<double>(drive::ParseCompactScript(script).Bytes()) / kTokens);
  std::filesystem::remove_all(directory);
  return 0;
}
