/*
 * Starts programs with posix_spawnp and waits for them, turning wait statuses and resource usage
 * into plain figures. StartChild and StartPiped both prepare file actions and pass them to Spawn,
 * which adds the stream redirections and environment; OutputOf and RunChild build on these two.
 * RunInChild forks instead, since it runs a function of this process. A pid from StartChild or
 * StartPiped has to be waited for once, by WaitForChild or StopChild, or the ended child stays a
 * zombie.
 */
#include "tools/common/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// The environment of a child: this process's, each of `entries` replacing its name's entry.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& entries) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The name keeps its '=', so that an entry PATH=/bin replaces PATH but leaves PATHEXT alone.
    const std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& given : entries) replaced = replaced || given.starts_with(name);
    if (!replaced) environment.push_back(text);
  }
  environment.insert(environment.end(), entries.begin(), entries.end());
  return environment;
}

// The pointers borrow the strings' own buffers, so `texts` must outlive them unchanged. The
// closing null is how exec finds the end of argv and envp.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Starts `args` with the file actions already set for it; its pid, or -1.
pid_t Spawn(const std::vector<std::string>& args, const ChildStreams& streams,
            posix_spawn_file_actions_t& actions) {
  if (!streams.input.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.input.c_str(), O_RDONLY, 0);
  }
  if (!streams.output.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (!streams.errors.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, streams.errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  // A named local, because envp points into these strings until the spawn returns.
  const std::vector<std::string> environment = EnvironmentWith(streams.environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(environment);
  pid_t pid = -1;
  const bool started =
      posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  // Destroyed whether or not the spawn succeeded: callers initialise the actions and leave the
  // rest to Spawn.
  posix_spawn_file_actions_destroy(&actions);
  return started ? pid : -1;
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& args, const ChildStreams& streams) {
  // Spawn takes argv[0] as the program, so an empty list has to stop here.
  if (args.empty()) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  return Spawn(args, streams, actions);
}

PipedChild StartPiped(const std::vector<std::string>& args, ChildStreams streams) {
  int fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the copy that dup2 makes on
  // standard output stays open.
  if (args.empty() || pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // Without this the default /dev/null would be opened over the pipe just put on standard output,
  // as file actions run in the order added.
  streams.output.clear();
  const pid_t pid = Spawn(args, streams, actions);
  // While this process held the writing end, a reader would never see the end of the output.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

std::string OutputOf(const std::vector<std::string>& args) {
  const PipedChild child = StartPiped(args);
  if (child.pid < 0) return {};
  std::string text;
  char buffer[4096];
  // Read to the end before waiting: a child that fills the pipe blocks until someone reads, and
  // would never exit.
  for (ssize_t n; (n = read(child.output, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(child.output);
  WaitForChild(child.pid);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

int WaitForChild(pid_t pid) {
  int status = 0;
  // waitpid takes 0 or a negative pid as a group or any child, so a failed start's -1 is turned
  // away first.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  // An exit with 3 gives 3; an end by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void StopChild(pid_t pid) {
  using namespace std::chrono_literals;
  // kill with -1 would signal every process this one may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // 100 polls 20 ms apart make the two seconds; the poll that finds the child ended also reaps it.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

namespace {

// Waits for the child started at `start` to end, with its figures.
ChildRun Finished(pid_t pid, std::chrono::steady_clock::time_point start) {
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child, where getrusage would mix in the other children
  // already waited for.
  wait4(pid, &status, 0, &usage);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKilobytes = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

ChildRun RunInChild(const std::function<int()>& body) {
  // Text still buffered at the fork would exist in both processes and could be written twice.
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  // _exit skips the exit handlers and stdio buffers inherited from the parent, so `body` must
  // flush what it prints.
  if (pid == 0) _exit(body());
  if (pid < 0) return {};
  return Finished(pid, start);
}

ChildRun RunChild(const std::vector<std::string>& args, const ChildStreams& streams) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = StartChild(args, streams);
  if (pid < 0) return {};
  return Finished(pid, start);
}

double CpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The name in parentheses may hold spaces: the fields are counted from its end.
  const std::size_t close = line.rfind(')');
  // An unreadable file leaves the line empty, which ends here with 0.
  if (close == std::string::npos || close + 2 > line.size()) return 0;
  std::istringstream fields(line.substr(close + 2));
  const std::vector<std::string> f((std::istream_iterator<std::string>(fields)),
                                   std::istream_iterator<std::string>());
  // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
  if (f.size() < 13) return 0;
  // Both are in clock ticks: 150 + 50 at 100 ticks a second is 2 seconds.
  return static_cast<double>(std::stoll(f[11]) + std::stoll(f[12])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}
