// The processes a tool starts and measures: started with their standard streams where the tool
// wants them, read to their end, stopped, and their CPU time read from /proc.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct ChildStreams {
  std::vector<std::string> environment{};  // NAME=VALUE entries over this process's environment
  std::string input{};                     // the file on standard input; "" for this process's
  std::string output = "/dev/null";        // the file on standard output; "" for this process's
  std::string errors = "/dev/null";        // the file on standard error; "" for this process's
};

// Starts `args` (the program searched on the PATH unless it names a path); its pid, or -1.
pid_t StartChild(const std::vector<std::string>& args, const ChildStreams& streams = {});

// A child whose standard output comes through a pipe.
struct PipedChild {
  pid_t pid = -1;
  int output = -1;  // the pipe's reading end, for the caller to close
};
// Starts `args` as StartChild does, with standard output on a pipe; pid -1 when it cannot.
PipedChild StartPiped(const std::vector<std::string>& args, ChildStreams streams = {});

// Runs `args` to its end, standard error dropped; what it wrote on standard output, without the
// newlines and spaces that end it.
std::string OutputOf(const std::vector<std::string>& args);

// Waits for the child to end; its exit status, or 128 + the signal that ended it.
int WaitForChild(pid_t pid);

// Asks the child to end (SIGTERM), and kills it when it has not ended within two seconds.
void StopChild(pid_t pid);

// A function run in a child process of its own, so that what it holds (its memory, a window
// that ends its process) is its own.
struct ChildRun {
  int status = -1;         // the child's exit status; -1 when a signal ended it
  double seconds = 0;      // real time from the start to the end
  long peakKilobytes = 0;  // the most resident memory the child held
};
// Runs `body` in a child process (this process's standard output flushed first), which exits with
// what it returns; waits for it to end.
ChildRun RunInChild(const std::function<int()>& body);
// Runs `args` as StartChild does and waits for it to end.
ChildRun RunChild(const std::vector<std::string>& args, const ChildStreams& streams = {});

// The user and system time the process has taken so far; 0 when /proc has no such process.
double CpuSecondsOf(pid_t pid);
