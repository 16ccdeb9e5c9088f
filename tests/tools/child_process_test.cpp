/*
 * Runs shell scripts and forked lambdas through the child-process helpers and checks what comes
 * back: exit status, captured output, redirected streams, environment, CPU time and peak memory.
 * The fixture gives each test its own scratch folder. A child started by pid is ended through
 * WaitForChild or StopChild, which also reap it, while RunInChild runs a lambda in a child and
 * returns its measurements in one call.
 */
#include "tools/common/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ChildProcess : public ::testing::Test {
 protected:
  // Must stay above folder, which is initialised from it: members are built in the order they are
  // declared.
  TempFolder scratch{"tenpaku-child"};
  const fs::path folder = scratch.path();
};

// Standard input from a file, standard output over an earlier, longer file, standard error
// into a new one.
TEST_F(ChildProcess, TakesItsStreamsFromTheFilesNamed) {
  std::ofstream(folder / "in") << "from the file\n";
  // Longer than the 14 bytes the child writes, so an output opened without truncation would keep a
  // tail and fail the comparison.
  std::ofstream(folder / "out") << "an earlier output that is longer\n";
  const pid_t pid = StartChild({"sh", "-c", "cat; echo error >&2"},
                               {.input = (folder / "in").string(),
                                .output = (folder / "out").string(),
                                .errors = (folder / "err").string()});
  ASSERT_EQ(WaitForChild(pid), 0);
  EXPECT_EQ(Contents(folder / "out"), "from the file\n");
  EXPECT_EQ(Contents(folder / "err"), "error\n");
}

// An entry given replaces this process's entry of that name; the others are passed on.
TEST_F(ChildProcess, TheEnvironmentGivenStandsOverThisProcesss) {
  setenv("TENPAKU_CHILD_GIVEN", "outer", 1);
  setenv("TENPAKU_CHILD_KEPT", "kept", 1);
  const pid_t pid = StartChild({"env"}, {.environment = {"TENPAKU_CHILD_GIVEN=inner"},
                                         .output = (folder / "out").string()});
  ASSERT_EQ(WaitForChild(pid), 0);
  std::ifstream in(folder / "out");
  // A GIVEN entry passed on beside its replacement would show here as a third line. Sorting is
  // needed because env prints in no fixed order.
  std::vector<std::string> ours;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("TENPAKU_CHILD_")) ours.push_back(line);
  }
  std::sort(ours.begin(), ours.end());
  EXPECT_EQ(ours, (std::vector<std::string>{"TENPAKU_CHILD_GIVEN=inner", "TENPAKU_CHILD_KEPT=kept"}));
}

TEST_F(ChildProcess, OutputOfIsWhatTheChildWroteWithoutItsEnd) {
  EXPECT_EQ(OutputOf({"sh", "-c", "printf 'one\\ntwo \\n'; echo error >&2; printf ' \\n\\n'"}),
            "one\ntwo");
  // A program that cannot start gives the same empty string as one that writes nothing.
  EXPECT_EQ(OutputOf({"tenpaku-no-such-program"}), "");
}

TEST_F(ChildProcess, WaitForChildGivesTheExitStatusOrTheSignal) {
  struct Case {
    const char* script;
    int status;
  };
  // $$ is the shell's own pid, so the third script ends by SIGTERM, which is 15 on Linux, and the
  // status is 128 + 15 = 143.
  for (const Case& c : {Case{"exit 0", 0}, Case{"exit 3", 3}, Case{"kill -TERM $$", 128 + SIGTERM}}) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(WaitForChild(StartChild({"sh", "-c", c.script})), c.status);
  }
  EXPECT_EQ(StartChild({"tenpaku-no-such-program"}), -1);
  EXPECT_EQ(WaitForChild(-1), -1);
}

// A child that ignores SIGTERM is killed; either way it is reaped.
TEST_F(ChildProcess, StopChildEndsEvenAChildThatIgnoresTheRequest) {
  // exec puts sleep in the shell's place under the same pid. An ignored signal stays ignored
  // across exec, so the second sleep ignores SIGTERM too.
  for (const char* script : {"echo ready; exec sleep 30", "trap '' TERM; echo ready; exec sleep 30"}) {
    SCOPED_TRACE(script);
    const PipedChild child = StartPiped({"sh", "-c", script});
    ASSERT_GT(child.pid, 0);
    char c = 0;
    // The trap is set before the line is printed, so once the newline is read the request cannot
    // come too early. End of file also ends the loop.
    while (read(child.output, &c, 1) == 1 && c != '\n') {
    }
    close(child.output);
    StopChild(child.pid);
    errno = 0;
    // A child still running would give 0 and an unreaped one its pid; only a reaped child gives -1
    // with ECHILD.
    EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
}

// The time of a busy child grows; a name with spaces and parentheses does not move the fields.
TEST_F(ChildProcess, CpuSecondsOfReadsTheUserAndSystemTime) {
  const fs::path shell = folder / "busy) (x y";
  fs::create_symlink("/bin/sh", shell);
  const pid_t pid = StartChild({shell.string(), "-c", "while :; do :; done"});
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  double seconds = 0;
  while (seconds < 0.2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    seconds = CpuSecondsOf(pid);
  }
  EXPECT_GE(seconds, 0.2);
  EXPECT_LT(seconds, 30);
  StopChild(pid);
  EXPECT_EQ(CpuSecondsOf(pid), 0);
}

TEST_F(ChildProcess, RunInChildGivesTheStatusTheTimeAndTheChildsOwnPeakMemory) {
  EXPECT_EQ(RunInChild([] { return 3; }).status, 3);
  EXPECT_EQ(RunInChild([]() -> int { raise(SIGKILL); return 0; }).status, -1);
  const ChildRun idle = RunInChild([] {
    std::this_thread::sleep_for(100ms);
    return 0;
  });
  EXPECT_GE(idle.seconds, 0.1);
  // 64 MiB touched in the child: its peak, and none of it this process's.
  const ChildRun holding = RunInChild([] {
    // Filling with ones writes to each page, so the whole 64 MiB counts as resident memory.
    std::vector<char> held(64 << 20, 1);
    return held[12345] == 1 ? 0 : 1;
  });
  EXPECT_EQ(holding.status, 0);
  EXPECT_GT(holding.peakKilobytes, idle.peakKilobytes + 60 * 1024);
}

// What this process wrote before is out before the child starts: a child that writes and
// flushes does not write it again.
TEST_F(ChildProcess, RunInChildWritesNothingOfThisProcessTwice) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Empties the buffer first, so that earlier test output goes to the real stdout and not into the
  // pipe.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fds[1], STDOUT_FILENO);
  close(fds[1]);
  std::fputs("parent ", stdout);
  // "parent " is still buffered here. Without a flush before the fork the child would inherit a
  // copy, and the pipe would hold "parent child\nparent ".
  const ChildRun run = RunInChild([] {
    std::fputs("child\n", stdout);
    std::fflush(stdout);
    return 0;
  });
  std::fflush(stdout);
  // This also closes the pipe's last write end; while it stayed open the read loop below would
  // never see the end.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string written;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    written.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(written, "parent child\n");
}

}  // namespace
