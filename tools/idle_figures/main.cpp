// Figures of a program that waits: starts tenpaku in a window (on an Xvfb display of its own)
// and in a terminal (a tmux session of its own), muted unless --sound, and prints for the idle menu, the idle
// problem screen and the problem screen with the timer running how often the whole process
// wakes (context switches of all its threads, voluntary and not, a second) and how much of one
// core it takes (user and system time), for this build and, side by side, a baseline build.
//   idle_figures [--seconds=S] [--sound] TENPAKU [BASELINE-TENPAKU]
// Needs Xvfb, xdotool and tmux on the PATH.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine/quoted_text.h"
#include "tools/common/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool withSound = false;  // --sound: the program opens its audio device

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
  counts.cpuSeconds = CpuSecondsOf(pid);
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

// An Xvfb display of this tool's own: its name, and the pipe it said its number on.
struct Display {
  pid_t pid = -1;
  int pipe = -1;
  std::string name;
};

std::optional<Display> StartDisplay() {
  const PipedChild xvfb = StartPiped(
      {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
  if (xvfb.pid < 0) return std::nullopt;
  std::string number;
  char c = 0;
  while (read(xvfb.output, &c, 1) == 1 && c != '\n') number += c;
  if (number.empty()) {
    close(xvfb.output);
    StopChild(xvfb.pid);
    return std::nullopt;
  }
  return Display{xvfb.pid, xvfb.output, ":" + number};
}

void StopDisplay(const Display& display) {
  StopChild(display.pid);
  close(display.pipe);
}

Row MeasureWindow(const std::string& program, const Display& display, std::chrono::seconds span) {
  const std::string displayEntry = "DISPLAY=" + display.name;
  Session session;
  std::vector<std::string> args{program, "--scale=1"};
  if (!withSound) args.emplace_back("--mute");
  session.pid = StartChild(args, {.environment = {displayEntry}});
  const std::string pid = std::to_string(session.pid);
  session.press = [&display, pid](const char* key) {
    setenv("DISPLAY", display.name.c_str(), 1);
    const std::string window = OutputOf({"xdotool", "search", "--sync", "--pid", pid});
    const std::string first = window.substr(0, window.find('\n'));
    OutputOf({"xdotool", "windowfocus", "--sync", first, "key", "--clearmodifiers", key});
  };
  session.end = [&session] { StopChild(session.pid); };
  return MeasureSession(session, span, "Return", "Next");
}

Row MeasureTerminal(const std::string& program, std::chrono::seconds span) {
  const std::string server = "idle-figures-" + std::to_string(getpid());
  OutputOf({"tmux", "-L", server, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
          "-s", "figures", "exec env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color '" +
                               program + "' --terminal" + (withSound ? "" : " --mute")});
  Session session;
  const std::string pane =
      OutputOf({"tmux", "-L", server, "display-message", "-p", "-t", "figures", "#{pane_pid}"});
  session.pid = pane.empty() ? -1 : std::atoi(pane.c_str());
  session.press = [server](const char* key) {
    OutputOf({"tmux", "-L", server, "send-keys", "-t", "figures", key});
  };
  session.end = [server] { OutputOf({"tmux", "-L", server, "kill-server"}); };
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
  if (display) StopDisplay(*display);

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
