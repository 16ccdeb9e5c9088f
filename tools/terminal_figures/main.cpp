// Figures of the terminal host: runs `tenpaku --terminal --mute` on a pseudo-terminal of 80 x 25
// cells (TERM=xterm-256color) and prints the bytes it writes (for the opening, per key on the
// menu, per second with the timer running) and its CPU use on the idle menu and with the timer
// running. Usage: terminal_figures [PATH-OF-TENPAKU]
#include <curses.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "machine/screen.h"
#include "machine/quoted_text.h"
#include "tools/common/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs a program on a pseudo-terminal and acts as the person at it: the constructor starts the
// child, Send types bytes, and the read methods take in and count what it writes. Every read goes
// through ReadOnce. Output has to be drained even when its size is of no interest, because a full
// terminal buffer blocks the child. Wait reaps the child; without it the destructor kills and
// reaps it.
class Terminal {
 public:
  explicit Terminal(const std::string& program) {
    winsize size{};
    size.ws_row = kTextRows;
    size.ws_col = kTextColumns;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(program.c_str(), program.c_str(), "--terminal", "--mute", static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit ends the forked copy without running the parent's
      // destructors or flushing its copied stdio buffers.
      _exit(127);
    }
  }
  ~Terminal() {
    // Once Wait has reaped the child, its process number may belong to another process, so it must
    // not be signalled.
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Tells only that the fork succeeded; a program that could not be executed shows up later as
  // exit status 127.
  bool ok() const { return pid_ > 0; }

  void Send(const std::string& bytes) const {
    if (write(master_, bytes.data(), bytes.size()) < 0) std::perror("write");
  }

  // Reads what the program writes for `span`; the bytes read.
  std::size_t ReadFor(Clock::duration span) {
    const auto until = Clock::now() + span;
    std::size_t total = 0;
    while (Clock::now() < until) total += ReadOnce(until);
    return total;
  }

  // Reads until the program has written nothing for `quiet`; the bytes read.
  std::size_t ReadUntilQuiet(Clock::duration quiet, Clock::duration limit = 30s) {
    const auto deadline = Clock::now() + limit;
    std::size_t total = 0;
    while (Clock::now() < deadline) {
      // Each chunk restarts the quiet period. The limit stops a program that never falls silent,
      // but is checked only between reads, so a call can overrun it by up to `quiet`.
      const std::size_t n = ReadOnce(Clock::now() + quiet);
      if (n == 0) break;
      total += n;
    }
    return total;
  }

  // CPU seconds the program has used so far.
  double CpuSeconds() const { return CpuSecondsOf(pid_); }

  // Reads what the program writes until it ends; its exit status.
  int Wait() {
    // Polling with WNOHANG lets output be drained between checks; a blocking wait could hang on a
    // child that is itself blocked writing.
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) ReadOnce(Clock::now() + 50ms);
    ended_ = true;
    // Death by a signal is reported as shells do: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  std::size_t ReadOnce(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd fd{master_, POLLIN, 0};
    // A deadline already passed is clamped to 0, since a negative timeout would make poll wait
    // forever.
    if (poll(&fd, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return 0;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    // On Linux, reading the master fails once the child's side is closed; that counts as no bytes.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Needs setupterm to have run. An absent capability (null) or a non-string one (-1) becomes an
// empty string, so Send writes nothing.
std::string Key(const char* capability) {
  const char* sequence = tigetstr(capability);
  if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return {};
  return sequence;
}

void PrintKeys(const char* what, const std::vector<std::size_t>& bytes) {
  // `bytes` must not be empty: the mean divides by its size and the maximum is dereferenced.
  const double mean = static_cast<double>(std::accumulate(bytes.begin(), bytes.end(), 0ul)) /
                      static_cast<double>(bytes.size());
  std::printf("%s over %zu keys: mean %.0f bytes, max %zu bytes\n", what, bytes.size(), mean,
              *std::max_element(bytes.begin(), bytes.end()));
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: terminal_figures [PATH-OF-TENPAKU]\n"
      "Runs tenpaku --terminal --mute on an 80 x 25 pseudo-terminal and prints the bytes it\n"
      "writes and its CPU use (PATH-OF-TENPAKU: build/tenpaku by default).\n";
  if (argc > 1 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "terminal_figures: unknown argument %s\n%s",
                 MessageText(argv[argc - 1]).c_str(), kUsage);
    return 2;
  }
  const std::string program = argc > 1 ? argv[1] : "build/tenpaku";
  int error = 0;
  // The same terminal type as the child's TERM, so Key yields the sequences the child expects.
  if (setupterm("xterm-256color", -1, &error) != OK) {
    std::fprintf(stderr, "terminal_figures: no terminfo for xterm-256color\n");
    return 1;
  }
  Terminal terminal(program);
  if (!terminal.ok()) {
    std::perror("forkpty");
    return 1;
  }
  // The opening takes about four seconds, with pauses; then the menu waits.
  const auto start = Clock::now();
  // A fixed span first, because a pause in the opening could pass for the final silence.
  std::size_t opening = terminal.ReadFor(6s);
  opening += terminal.ReadUntilQuiet(1500ms);
  // The 1.5 s of closing silence is taken off; output that stops within the first 6 s still prints
  // about 6.0.
  std::printf("opening and menu: %zu bytes, written within %.1f s of the start\n", opening,
              std::chrono::duration<double>(Clock::now() - start).count() - 1.5);

  double cpu = terminal.CpuSeconds();
  std::size_t idleBytes = terminal.ReadFor(10s);
  // CPU seconds over 10 s, times 100 for percent, leaves a factor of 10: 0.05 s is 0.5 %.
  std::printf("idle menu over 10 s: CPU %.2f %% of one core, %zu bytes written\n",
              (terminal.CpuSeconds() - cpu) * 10, idleBytes);

  std::vector<std::size_t> moves;
  // Each move is paired with its opposite, and three rounds give 18 samples.
  const std::vector<std::string> keys{Key("kcuf1"), Key("kcuf1"), Key("kcub1"),
                                      Key("kcub1"), Key("kcud1"), Key("kcuu1")};
  for (int round = 0; round < 3; ++round) {
    for (const std::string& key : keys) {
      terminal.Send(key);
      moves.push_back(terminal.ReadUntilQuiet(300ms));
    }
  }
  PrintKeys("menu, arrow keys", moves);

  std::vector<std::size_t> pages;
  for (int round = 0; round < 3; ++round) {
    terminal.Send(Key("kend"));
    pages.push_back(terminal.ReadUntilQuiet(500ms));
    terminal.Send("\x1b");
    // Drained but not counted, so the figures cover only the way into the help page.
    terminal.ReadUntilQuiet(500ms);
  }
  PrintKeys("menu to help page (End)", pages);

  terminal.Send("\r");
  const std::size_t problem = terminal.ReadUntilQuiet(1000ms);
  std::printf("menu to problem screen (Return): %zu bytes\n", problem);
  terminal.Send(Key("knp"));
  terminal.ReadFor(1s);
  cpu = terminal.CpuSeconds();
  // A fixed span, since the running timer keeps writing and a wait for quiet could last until the
  // 30 s limit.
  const std::size_t timerBytes = terminal.ReadFor(10s);
  std::printf("timer running over 10 s: CPU %.2f %% of one core, %.0f bytes a second\n",
              (terminal.CpuSeconds() - cpu) * 10, static_cast<double>(timerBytes) / 10);

  // The first Escape leaves the problem screen; the second, on the menu, ends the program, whose
  // status Wait returns.
  terminal.Send("\x1b");
  terminal.ReadUntilQuiet(1000ms);
  terminal.Send("\x1b");
  std::printf("exit status after Escape on the menu: %d\n", terminal.Wait());
  return 0;
}
