// Figures of the window host. Run it on a display (under Xvfb: xvfb-run or DISPLAY=:N):
//   window_figures [--music-seconds=S]
// Each measurement runs in a child process of its own, because a window ends its process.
// Keys are pushed into SDL's event queue, so latencies run from the window's handling of the
// key event to the present of the frame that shows its effect.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/program.h"
#include "front_ends/window/window_app.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/machine.h"
#include "machine/music.h"
#include "machine/quoted_text.h"
#include "tools/common/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string StatusLine(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return line;
  }
  return std::string(key) + " ?";
}

// --- The headless machine: machine time of the opening and of a band fall. ---

struct HeadlessTimes {
  double openingSeconds = 0;
  double bandFallSeconds = 0;  // Return pressed `returnAfter` after the opening
};

// Presses Return `returnAfter` nanoseconds after the menu's first poll, and ends the program at
// the training run's first poll.
class ScriptedHost : public HeadlessHost {
 public:
  explicit ScriptedHost(std::int64_t returnAfter) : returnAfter_(returnAfter) {}
  HeadlessTimes times;
  void KeyQueueEmpty(Machine& m) override {
    if (step_ == 0) {
      times.openingSeconds = static_cast<double>(m.nanos) / 1e9;
      menuAt_ = m.nanos;
      step_ = 1;
    }
    if (step_ == 1 && m.nanos >= menuAt_ + returnAfter_) {
      pressed_ = m.nanos;
      m.PushKey(kKeyReturn);
      step_ = 2;
    } else if (step_ == 2) {
      times.bandFallSeconds = static_cast<double>(m.nanos - pressed_) / 1e9;
      End(m, 0);
    }
  }

 private:
  std::int64_t returnAfter_;
  int step_ = 0;
  std::int64_t menuAt_ = 0;
  std::int64_t pressed_ = 0;
};

HeadlessTimes MeasureHeadless(std::int64_t returnAfter) {
  ScriptedHost host(returnAfter);
  Machine machine(host);
  ScopedInstall installed(machine);
  try {
    ProgramMain({});
  } catch (const ProgramEnd&) {
  }
  return host.times;
}

// --- The window running the program. ---

struct Records {
  std::mutex mutex;
  Clock::time_point start = Clock::now();
  Clock::time_point programStart{};
  std::vector<std::pair<Clock::time_point, std::uint64_t>> presents;
  std::vector<Clock::time_point> keys;
  std::vector<std::pair<Clock::time_point, std::int64_t>> polls;  // real time, machine time
};

void PushKey(SDL_Keycode sym) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    SDL_PushEvent(&event);
  }
}

// The first poll after `after` that follows a pause in polling of more than 100 ms since an
// earlier poll after `after` (a key loop that sleeps while idle polls seldom before the key):
// the program is back in a key loop after drawing.
const std::pair<Clock::time_point, std::int64_t>* PollAfterWork(Records& r,
                                                                Clock::time_point after) {
  for (std::size_t i = 1; i < r.polls.size(); ++i) {
    if (r.polls[i - 1].first > after && r.polls[i].first - r.polls[i - 1].first > 100ms) {
      return &r.polls[i];
    }
  }
  return nullptr;
}

void Controller(Records& r, const HeadlessTimes& headless, bool mute) {
  // The opening ends at the menu's first poll.
  while (true) {
    std::this_thread::sleep_for(5ms);
    std::lock_guard lock(r.mutex);
    if (!r.polls.empty()) break;
  }
  {
    std::lock_guard lock(r.mutex);
    const double real = Ms(r.polls.front().first - r.programStart) / 1000;
    std::printf("%s opening: %.3f s in the window, %.3f s on the headless machine (%+.1f %%)\n",
                mute ? "muted" : "sound", real, headless.openingSeconds,
                (real / headless.openingSeconds - 1) * 100);
    std::printf("%s first frame %.1f ms after start, program started %.1f ms after start\n",
                mute ? "muted" : "sound", Ms(r.presents.front().first - r.start),
                Ms(r.programStart - r.start));
  }
  if (!mute) {
    std::this_thread::sleep_for(1s);
    const double cpu0 = CpuSeconds();
    std::this_thread::sleep_for(10s);
    std::printf("CPU, idle menu over 10 s: %.2f %% of one core\n", (CpuSeconds() - cpu0) * 10);

    for (int i = 0; i < 20; ++i) {
      PushKey(i % 2 == 0 ? SDLK_DOWN : SDLK_UP);
      std::this_thread::sleep_for(250ms);
    }
    std::vector<double> first;
    std::vector<double> settled;
    std::vector<double> framesPerKey;
    {
      std::lock_guard lock(r.mutex);
      for (std::size_t k = r.keys.size() - 20; k < r.keys.size(); ++k) {
        const Clock::time_point key = r.keys[k];
        std::uint64_t before = 0;
        const std::pair<Clock::time_point, std::uint64_t>* firstChange = nullptr;
        const std::pair<Clock::time_point, std::uint64_t>* lastChange = nullptr;
        int frames = 0;
        for (const auto& p : r.presents) {
          if (p.first <= key) {
            before = p.second;
          } else if (p.second != before && p.first < key + 200ms) {
            if (firstChange == nullptr) firstChange = &p;
            lastChange = &p;
            ++frames;
          }
        }
        if (firstChange != nullptr) first.push_back(Ms(firstChange->first - key));
        if (lastChange != nullptr) settled.push_back(Ms(lastChange->first - key));
        framesPerKey.push_back(frames);
      }
    }
    auto report = [](const char* what, std::vector<double> v) {
      if (v.empty()) {
        std::printf("%s: no frames\n", what);
        return;
      }
      std::sort(v.begin(), v.end());
      std::printf("%s over %zu keys: median %.2f ms, max %.2f ms\n", what, v.size(),
                  v[v.size() / 2], v.back());
    };
    report("key to first changed frame", first);
    report("key to finished frame (the last of its redraw)", settled);
    std::sort(framesPerKey.begin(), framesPerKey.end());
    std::printf("frames presented per key over %zu keys: min %.0f, median %.0f, max %.0f\n",
                framesPerKey.size(), framesPerKey.front(), framesPerKey[framesPerKey.size() / 2],
                framesPerKey.back());
  }

  const Clock::time_point returnAt = Clock::now();
  PushKey(SDLK_RETURN);
  std::this_thread::sleep_for(4s);
  {
    std::lock_guard lock(r.mutex);
    const auto* back = PollAfterWork(r, returnAt);
    if (back != nullptr) {
      const double real = Ms(back->first - returnAt) / 1000;
      std::printf(
          "%s band fall (Return to the problem's key loop): %.3f s in the window, %.3f s "
          "on the headless machine (%+.1f %%)\n",
          mute ? "muted" : "sound", real, headless.bandFallSeconds,
          (real / headless.bandFallSeconds - 1) * 100);
    }
    r.polls.clear();
  }
  if (!mute) {
    const auto measure = [&r](const char* what) {
      std::size_t presents0 = 0;
      {
        std::lock_guard lock(r.mutex);
        presents0 = r.presents.size();
      }
      const double cpu0 = CpuSeconds();
      std::this_thread::sleep_for(10s);
      const double cpu = (CpuSeconds() - cpu0) * 10;
      std::lock_guard lock(r.mutex);
      std::printf("CPU, %s over 10 s: %.2f %% of one core, %zu frames presented\n", what, cpu,
                  r.presents.size() - presents0);
    };
    measure("problem waiting for Space");
    PushKey(SDLK_PAGEDOWN);  // ROLL UP: the timer runs and its line is printed on every pass
    std::this_thread::sleep_for(1s);
    measure("problem waiting for Space with the timer running");
    std::printf("memory: %s, %s\n", StatusLine("VmRSS").c_str(), StatusLine("VmHWM").c_str());
  }
  std::fflush(stdout);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

[[noreturn]] void RunProgramFigures(const HeadlessTimes& headless, bool mute) {
  static Records r;
  static WindowProbe probe;
  probe.onProgramStart = [] {
    std::lock_guard lock(r.mutex);
    r.programStart = Clock::now();
  };
  probe.onPresent = [](std::uint64_t version) {
    std::lock_guard lock(r.mutex);
    r.presents.emplace_back(Clock::now(), version);
  };
  probe.onEvent = [](const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) return;
    std::lock_guard lock(r.mutex);
    r.keys.push_back(Clock::now());
  };
  probe.onPoll = [](const Machine& machine) {
    std::lock_guard lock(r.mutex);
    r.polls.emplace_back(Clock::now(), machine.nanos);
  };
  HostOptions options;
  options.scale = 1;
  options.mute = mute;
  std::thread(Controller, std::ref(r), headless, mute).detach();
  _exit(RunWindow(
      options, [] { ProgramMain({}); }, &probe));
}

// --- A stretch of continuous music: the regularity of the audio callbacks. ---

constexpr int kMaxCallbacks = 20000;
std::array<Clock::time_point, kMaxCallbacks> callbackTimes;
std::atomic<int> callbackCount{0};
int musicSeconds = 60;

[[noreturn]] void RunMusicFigures() {
  static WindowProbe probe;
  probe.onAudio = [](int) {
    const int i = callbackCount.load(std::memory_order_relaxed);
    if (i < kMaxCallbacks) {
      callbackTimes[static_cast<std::size_t>(i)] = Clock::now();
      callbackCount.store(i + 1, std::memory_order_release);
    }
  };
  probe.onExit = [](int) {
    const int n = callbackCount.load(std::memory_order_acquire);
    if (n < 3) {
      std::printf("music: no audio callbacks (no device?)\n");
      return;
    }
    const double period = 1024.0 / 48.0;  // ms
    double maxGap = 0;
    int late = 0;
    int underruns = 0;
    const Clock::time_point first = callbackTimes[0];
    for (int i = 1; i < n; ++i) {
      const double gap = Ms(callbackTimes[static_cast<std::size_t>(i)] -
                            callbackTimes[static_cast<std::size_t>(i - 1)]);
      maxGap = std::max(maxGap, gap);
      if (gap > 1.5 * period) ++late;
      // A device that plays from the first buffer on would have run dry before this one.
      const double due = i * period;
      if (Ms(callbackTimes[static_cast<std::size_t>(i)] - first) > due + period) ++underruns;
    }
    std::printf(
        "music for %d s: %d audio callbacks (%.0f expected), largest gap %.2f ms "
        "(period %.2f ms), %d gaps over 1.5 periods, %d underruns\n",
        musicSeconds, n, Ms(callbackTimes[static_cast<std::size_t>(n - 1)] - first) / period + 1,
        maxGap, period, late, underruns);
    std::fflush(stdout);
  };
  HostOptions options;
  options.scale = 1;
  _exit(RunWindow(
      options,
      [] {
        const Clock::time_point until = Clock::now() + std::chrono::seconds(musicSeconds);
        while (Clock::now() < until) {
          PlayMusic("MBL32<<C>C>C>C<AGEDCGEDC<AG>DC<AGEDCCC>");
          (void)ReadKey();
        }
        PlayTone(0, 0);
        EndProgram();
      },
      &probe));
}

// Return comes at once after the opening (its melody still fills the queue) in the muted run,
// and after the other figures (about 17 s, the queue long empty) in the run with sound.
HeadlessTimes headlessBusy;
HeadlessTimes headlessQuiet;

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: window_figures [--music-seconds=S]\n"
      "Measures the window host on a display (under Xvfb: xvfb-run or DISPLAY=:N): key to\n"
      "frame latencies, frame rates and CPU use, and S seconds of music (default 60).\n";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--music-seconds=", 16) == 0) {
      musicSeconds = std::atoi(argv[i] + 16);
    } else {
      std::fprintf(stderr, "window_figures: unknown argument %s\n%s", MessageText(argv[i]).c_str(),
                   kUsage);
      return 2;
    }
  }
  headlessBusy = MeasureHeadless(0);
  headlessQuiet = MeasureHeadless(17'000'000'000);
  int failures = 0;
  failures += RunInChild([]() -> int { RunProgramFigures(headlessQuiet, false); }).status != 0;
  failures += RunInChild([]() -> int { RunProgramFigures(headlessBusy, true); }).status != 0;
  failures += RunInChild([]() -> int { RunMusicFigures(); }).status != 0;
  return failures == 0 ? 0 : 1;
}
