// Figures of a program that waits: starts tenpaku in a window (on an Xvfb display of its own)
// and in a terminal (a tmux session of its own), muted unless --sound, and prints for the idle menu, the idle
// problem screen and the problem screen with the timer running how often the whole process
// wakes (context switches of all its threads, voluntary and not, a second) and how much of one
// core it takes (user and system time), for this build and, side by side, a baseline build.
//   idle_figures [--seconds=S] [--sound] TENPAKU [BASELINE-TENPAKU]
// Needs Xvfb, xdotool and tmux on the PATH.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "machine/quoted_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool withSound = false;  // --sound: the program opens its audio device

// Runs `args` (searched on the PATH) with its output dropped; its pid, or -1.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
  std::freopen("/dev/null", "w", stdout);
  std::freopen("/dev/null", "w", stderr);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Runs `args` to its end; what it wrote on standard output.
std::string Output(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  waitpid(pid, nullptr, 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct Counts {
  long long switches = 0;  // context switches of every thread
  double cpuSeconds = 0;   // user and system time of the process
};

long long StatusField(const std::filesystem::path& status, const std::string& name) {
  std::ifstream in(status);
  long long sum = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name, 0) == 0) sum += std::atoll(line.c_str() + name.size());
  }
  return sum;
}

Counts CountsOf(pid_t pid) {
  Counts counts;
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  std::error_code error;
  for (const auto& thread : std::filesystem::directory_iterator(proc / "task", error)) {
    counts.switches += StatusField(thread.path() / "status", "voluntary_ctxt_switches:") +
                       StatusField(thread.path() / "status", "nonvoluntary_ctxt_switches:");
  }
  std::ifstream in(proc / "stat");
  std::string line;
  std::getline(in, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return counts;
  std::istringstream fields(line.substr(close + 2));
  const std::vector<std::string> f((std::istream_iterator<std::string>(fields)),
                                   std::istream_iterator<std::string>());
  // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
  if (f.size() >= 13) {
    counts.cpuSeconds = static_cast<double>(std::stoll(f[11]) + std::stoll(f[12])) /
                        static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return counts;
}

struct Figure {
  double wakeups = -1;  // a second
  double cpuPercent = -1;
};

Figure Measure(pid_t pid, std::chrono::seconds span) {
  const Counts before = CountsOf(pid);
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(span);
  const Counts after = CountsOf(pid);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {static_cast<double>(after.switches - before.switches) / seconds,
          (after.cpuSeconds - before.cpuSeconds) / seconds * 100};
}

// The three scenes, as each front end presses its keys.
enum Scene { kIdleMenu, kIdleProblem, kTimerRunning, kScenes };
constexpr const char* kSceneNames[kScenes] = {"idle menu", "idle problem screen",
                                               "problem screen, timer running"};

struct Session {
  pid_t pid = -1;  // the program's process
  std::function<void(const char* key)> press;
  std::function<void()> end;
};

// The opening plays before the menu; Return's band and the problem screen before its key loop.
constexpr auto kOpeningSettles = 8s;
constexpr auto kProblemSettles = 5s;
constexpr auto kTimerSettles = 1500ms;

using Row = std::array<Figure, kScenes>;

Row MeasureSession(Session session, std::chrono::seconds span, const char* returnKey,
                   const char* rollUpKey) {
  Row row{};
  if (session.pid <= 0) return row;
  std::this_thread::sleep_for(kOpeningSettles);
  row[kIdleMenu] = Measure(session.pid, span);
  session.press(returnKey);
  std::this_thread::sleep_for(kProblemSettles);
  row[kIdleProblem] = Measure(session.pid, span);
  session.press(rollUpKey);
  std::this_thread::sleep_for(kTimerSettles);
  row[kTimerRunning] = Measure(session.pid, span);
  session.end();
  return row;
}

// An Xvfb display of this tool's own; its number, or nullopt.
struct Display {
  pid_t pid = -1;
  std::string name;
};

std::optional<Display> StartDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::freopen("/dev/null", "w", stderr);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
           "1024x768x24", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    Stop(pid);
    return std::nullopt;
  }
  return Display{pid, ":" + number};
}

Row MeasureWindow(const std::string& program, const Display& display, std::chrono::seconds span) {
  const std::string displayEntry = "DISPLAY=" + display.name;
  Session session;
  std::vector<std::string> args{program, "--scale=1"};
  if (!withSound) args.emplace_back("--mute");
  session.pid = Start(args, {displayEntry});
  const std::string pid = std::to_string(session.pid);
  session.press = [&display, pid](const char* key) {
    setenv("DISPLAY", display.name.c_str(), 1);
    const std::string window = Output({"xdotool", "search", "--sync", "--pid", pid});
    const std::string first = window.substr(0, window.find('\n'));
    Output({"xdotool", "windowfocus", "--sync", first, "key", "--clearmodifiers", key});
  };
  session.end = [&session] { Stop(session.pid); };
  return MeasureSession(session, span, "Return", "Next");
}

Row MeasureTerminal(const std::string& program, std::chrono::seconds span) {
  const std::string server = "idle-figures-" + std::to_string(getpid());
  Output({"tmux", "-L", server, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
          "-s", "figures", "exec env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color '" +
                               program + "' --terminal" + (withSound ? "" : " --mute")});
  Session session;
  const std::string pane =
      Output({"tmux", "-L", server, "display-message", "-p", "-t", "figures", "#{pane_pid}"});
  session.pid = pane.empty() ? -1 : std::atoi(pane.c_str());
  session.press = [server](const char* key) {
    Output({"tmux", "-L", server, "send-keys", "-t", "figures", key});
  };
  session.end = [server] { Output({"tmux", "-L", server, "kill-server"}); };
  return MeasureSession(session, span, "Enter", "NPage");
}

std::string Cell(const Figure& f) {
  if (f.wakeups < 0) return "           -";
  char text[32];
  std::snprintf(text, sizeof text, "%6.1f %5.2f", f.wakeups, f.cpuPercent);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  static const char* const kUsage =
      "usage: idle_figures [--seconds=S] [--sound] TENPAKU [BASELINE-TENPAKU]\n";
  std::chrono::seconds span = 10s;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
      span = std::chrono::seconds(std::atoi(argv[i] + 10));
    } else if (std::strcmp(argv[i], "--sound") == 0) {
      withSound = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "idle_figures: unknown option %s\n%s", MessageText(argv[i]).c_str(),
                   kUsage);
      return 2;
    } else {
      programs.emplace_back(argv[i]);
    }
  }
  if (programs.empty() || programs.size() > 2 || span.count() <= 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::optional<Display> display = StartDisplay();
  if (!display) std::fputs("idle_figures: Xvfb did not start; no window figures\n", stderr);

  // rows[front end][program]
  std::array<std::vector<Row>, 2> rows;
  for (const std::string& program : programs) {
    rows[0].push_back(display ? MeasureWindow(program, *display, span) : Row{});
    rows[1].push_back(MeasureTerminal(program, span));
  }
  if (display) Stop(display->pid);

  std::printf("wake-ups a second and %% of one core over %lld s, %s\n",
              static_cast<long long>(span.count()), withSound ? "with sound" : "muted");
  std::printf("%-40s %-18s%s\n", "", "this build", programs.size() > 1 ? "baseline" : "");
  const char* frontNames[2] = {"window", "terminal"};
  for (int front = 0; front < 2; ++front) {
    for (int scene = 0; scene < kScenes; ++scene) {
      const std::string what = std::string(frontNames[front]) + ", " + kSceneNames[scene];
      std::printf("%-40s %s", what.c_str(), Cell(rows[front][0][scene]).c_str());
      if (programs.size() > 1) std::printf("      %s", Cell(rows[front][1][scene]).c_str());
      std::printf("\n");
    }
  }
  return 0;
}
