// Every program the build makes, run with --help in an empty folder: it prints its usage, ends
// with 0, and writes nothing (no file in the folder it runs in, its home or its temporary folder)
// and runs nothing that takes long.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "help_programs.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // exit status; -1 when killed at the deadline or by a signal
  std::string out;
  std::string err;
};

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `path argument` in `folder`, with its home and temporary folder there too; a program
// still running at the deadline is killed.
Outcome RunProgram(const char* path, const char* argument, const fs::path& folder,
                   const fs::path& outputs) {
  const fs::path out = outputs / "stdout";
  const fs::path err = outputs / "stderr";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    for (const char* name : {"HOME", "TMPDIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                             "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
      setenv(name, folder.c_str(), 1);
    }
    if (!freopen("/dev/null", "r", stdin) || !freopen(out.c_str(), "w", stdout) ||
        !freopen(err.c_str(), "w", stderr)) {
      _exit(126);
    }
    execl(path, path, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  Outcome outcome;
  if (child < 0) return outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.out = Contents(out);
  outcome.err = Contents(err);
  return outcome;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

TEST(Help, EveryProgramPrintsItsUsageAndWritesNothing) {
  const TempFolder temp("tenpaku-help");
  const fs::path& scratch = temp.path();
  const fs::path folder = scratch / "run";
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.name);
    fs::remove_all(folder);
    fs::create_directory(folder);
    const Outcome outcome = RunProgram(program.path, "--help", folder, scratch);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Google Benchmark's programs answer with its own list of flags.
    const std::string out = Lower(outcome.out);
    EXPECT_TRUE(out.find("usage") != std::string::npos ||
                out.find("--benchmark_filter") != std::string::npos)
        << outcome.out;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      ADD_FAILURE() << "wrote " << entry.path().filename();
    }
  }
}

// An unknown option, with the bytes of a terminal's escape sequence in it, is refused with 2
// before anything is written or run, and the message shows the bytes escaped.
TEST(Help, AnUnknownOptionIsRefusedWithItsControlBytesEscaped) {
  const TempFolder temp("tenpaku-help");
  const fs::path& scratch = temp.path();
  const fs::path folder = scratch / "run";
  for (const BuiltProgram& program : kBuiltPrograms) {
    if (program.benchmark) continue;
    SCOPED_TRACE(program.name);
    fs::remove_all(folder);
    fs::create_directory(folder);
    const Outcome outcome = RunProgram(program.path, "--\x1b[2J\a", folder, scratch);
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    for (const std::string* text : {&outcome.out, &outcome.err}) {
      EXPECT_FALSE(std::any_of(text->begin(), text->end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7F;
      })) << *text;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      ADD_FAILURE() << "wrote " << entry.path().filename();
    }
  }
}

}  // namespace
