/*
 * Drives the built program on a virtual X server and reads its window back as pictures in the
 * machine's colour numbers. A VirtualDisplay starts the server, and a Window then starts the
 * program on it and looks up its window id once; keys, resizing, screenshots and the close request
 * all use that id. The display must outlive the window, which keeps just its name. Screenshots are
 * polled until they match an expected picture, which can come from a headless run of the same
 * script.
 */
#include "tests/window/window_session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>


extern char** environ;

namespace window_test {

namespace {

// The pointers lead into the strings passed in, so these must stay alive and unchanged until exec.
// The null at the end is what exec needs to find the end of the list.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// fork and exec with the environment plus `extraEnv`; `fdAs3` (if >= 0) becomes descriptor 3.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::filesystem::path& stderrFile, int fdAs3) {
  std::vector<std::string> argStrings = args;
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
  for (const std::string& add : extraEnv) {
    // The key keeps its "=", so "DISPLAY=:1" replaces an entry "DISPLAY=:0" but leaves one whose
    // name merely begins with DISPLAY.
    const std::string key = add.substr(0, add.find('=') + 1);
    std::erase_if(envStrings, [&key](const std::string& s) { return s.starts_with(key); });
    if (add.back() != '=') envStrings.push_back(add);  // "NAME=" removes NAME
  }
  // Everything that allocates is done before the fork: in the child of a process with several
  // threads, another thread's lock on the heap could stay held for ever.
  std::vector<char*> argv = CStrings(argStrings);
  std::vector<char*> envp = CStrings(envStrings);
  const std::string errPath = stderrFile.string();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Child: a default SIGINT and SIGTERM whatever the test runner set.
  signal(SIGINT, SIG_DFL);
  // Needed because an ignored signal stays ignored across exec, and the program would then not
  // react to it.
  signal(SIGTERM, SIG_DFL);
  if (!errPath.empty()) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
  }
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
  }
  // Comes after the other redirections: err or null may itself have received number 3, and by now
  // both have been copied to their places.
  if (fdAs3 >= 0) dup2(fdAs3, 3);
  // Returns only on failure. The name is tried first as a path, then by the search through PATH,
  // which is how a bare "Xvfb" is found.
  execve(argv[0], argv.data(), envp.data());
  execvpe(argv[0], argv.data(), envp.data());
  // _exit leaves the stdio buffers and exit handlers copied from the parent alone; exit would run
  // them a second time.
  _exit(127);
}

// Just the first line is kept, so if a search prints several window ids the first one counts. Text
// without a newline is taken whole.
std::string TrimmedLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// Together with the pid it gives each Window of this process a folder of its own.
std::atomic<int> folderCounter{0};

}  // namespace

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 65536> buffer{};
  std::size_t n = 0;
  // Reads to the end of the output before pclose, so the command is never cut off while still
  // writing.
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Process::Process(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                 const std::filesystem::path& stderrFile)
    : pid_(Spawn(args, extraEnv, stderrFile, -1)) {}

Process::~Process() {
  // Once reaped, the pid may belong to another process, so it must not be signalled again.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Polls every 5 ms and looks at the child before the clock, so even a limit of 0 checks once. An
// exit gives its status and a signal 128 plus its number; no value means the child is still
// running.
std::optional<int> Process::WaitFor(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Process::Signal(int sig) const {
  kill(pid_, sig);
}

VirtualDisplay::VirtualDisplay(int width, int height) {
  std::array<int, 2> fds{};
  if (pipe(fds.data()) != 0) return;
  // The server picks a free display number and writes it on descriptor 3 once it is ready.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const pid_t pid = Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen},
                          {}, {}, fds[1]);
  // The parent's copy of the write end must go first. Otherwise, if the server failed to start,
  // the read below would wait for ever instead of seeing end of file.
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  pid_ = pid;
  // The server writes for example "7" and a newline, which becomes ":7". If it ends without
  // writing, no name is set.
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    // SIGTERM lets the server remove its lock file and socket, which SIGKILL would leave behind.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

Window::Window(const VirtualDisplay& display, const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnv)
    : display_(display.name()) {
  folder_ =
      std::filesystem::temp_directory_path() /
      ("tenpaku-window-test-" + std::to_string(getpid()) + "-" + std::to_string(folderCounter++));
  std::filesystem::create_directories(folder_);
  audioFile_ = folder_ / "audio.raw";
  std::vector<std::string> argv{BuiltProgram("tenpaku").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env{"DISPLAY=" + display_, "SDL_AUDIODRIVER=disk",
                               "SDL_DISKAUDIOFILE=" + audioFile_.string(),
                               "ASAN_OPTIONS=detect_leaks=0", "TSAN_OPTIONS=atexit_sleep_ms=0"};
  // Added last, so a test's own entry wins: Spawn drops an earlier entry of the same name.
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  process_ = std::make_unique<Process>(argv, env, folder_ / "stderr.txt");
  const CommandResult found =
      RunCommand("DISPLAY=" + display_ + " timeout 20 xdotool search --sync --onlyvisible --pid " +
                 std::to_string(process_->pid()) + " 2>/dev/null");
  windowId_ = TrimmedLine(found.out);
}

Window::~Window() {
  // The program is ended before its folder is removed, since it may still be writing its audio and
  // error files there.
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string Window::stderrText() const {
  std::ifstream in(folder_ / "stderr.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Several key names may be given, separated by spaces. The focus is waited for first, because the
// keys go to whichever window holds it.
void Window::Keys(const std::string& keys) {
  RunCommand("DISPLAY=" + display_ + " xdotool windowfocus --sync " + windowId_ +
             " key --delay 40 " + keys);
}

// Does not wait for the new size to take effect, so a screenshot taken right after may still show
// the old one.
void Window::Resize(int width, int height) const {
  RunCommand("DISPLAY=" + display_ + " timeout 5 xdotool windowsize " + windowId_ + " " +
             std::to_string(width) + " " + std::to_string(height) + " 2>/dev/null");
}

Shot Window::Screenshot() const {
  Shot shot;
  const CommandResult ppm = RunCommand("DISPLAY=" + display_ + " import -window " + windowId_ +
                                       " -depth 8 ppm:- 2>/dev/null");
  std::istringstream in(ppm.out);
  std::string magic;
  int maxValue = 0;
  in >> magic >> shot.width >> shot.height >> maxValue;
  // Drops exactly the one whitespace byte after the header. Skipping more would lose pixel bytes
  // that happen to have the value of a space or newline.
  in.get();
  if (magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0) return {};
  shot.rgb.resize(static_cast<std::size_t>(shot.width * shot.height * 3));
  in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
  // A short read gives an empty Shot, not one with missing pixels.
  if (!in) return {};
  return shot;
}

// Sends the message a window manager sends when the user closes a window, so the program can end
// in its own way. True means that the event was sent, not that the program has acted on it.
bool Window::SendClose() const {
  Display* x = XOpenDisplay(display_.c_str());
  if (x == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(windowId_);
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
  XFlush(x);
  XCloseDisplay(x);
  return sent != 0;
}

// Undoes the scaling. At scale 2, picture pixel (3, 1) comes from columns 6 and 7 of rows 2 and 3,
// and all four must be equal. A wrong size, an uneven block or a colour outside the eight gives no
// picture, so a smoothed or shifted image cannot pass as a match.
std::optional<Picture> PictureOfShot(const Shot& shot, int scale) {
  if (shot.width != kScreenWidth * scale || shot.height != kScreenHeight * scale)
    return std::nullopt;
  std::array<std::array<std::uint8_t, 3>, 8> colours{};
  for (int c = 0; c < 8; ++c) colours[static_cast<std::size_t>(c)] = ColourRgb(c);
  auto picture = std::make_optional<Picture>();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t* first =
          &shot.rgb[static_cast<std::size_t>(((y * scale) * shot.width + x * scale) * 3)];
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const std::uint8_t* p = &shot.rgb[static_cast<std::size_t>(
              ((y * scale + dy) * shot.width + x * scale + dx) * 3)];
          if (std::memcmp(p, first, 3) != 0) return std::nullopt;
        }
      }
      int colour = -1;
      for (int c = 0; c < 8; ++c) {
        if (std::memcmp(colours[static_cast<std::size_t>(c)].data(), first, 3) == 0) colour = c;
      }
      if (colour < 0) return std::nullopt;
      (*picture)[static_cast<std::size_t>(y * kScreenWidth + x)] =
          static_cast<std::uint8_t>(colour);
    }
  }
  return picture;
}

int Differences(const Picture& a, const Picture& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

Picture Masked(Picture picture, std::initializer_list<int> rows) {
  for (int row : rows) {
    for (int y = (row - 1) * 16; y < row * 16; ++y) {
      for (int x = 0; x < kScreenWidth; ++x)
        picture[static_cast<std::size_t>(y * kScreenWidth + x)] = 0;
    }
  }
  return picture;
}

bool WaitForPicture(const Window& window, int scale, const Picture& expected,
                    std::chrono::milliseconds limit, Picture& last,
                    std::initializer_list<int> maskedRows) {
  // Both sides are masked alike, so the named rows cannot cause a difference.
  const Picture want = Masked(expected, maskedRows);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::optional<Picture> now = PictureOfShot(window.Screenshot(), scale);
    if (now) {
      // Stored unmasked and even without a match, so that after a timeout the caller can show what
      // was last seen. It is left as it was if no screenshot could be converted.
      last = *now;
      if (Masked(*now, maskedRows) == want) return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
}

Picture HeadlessPicture(const std::string& script, const std::string& commandLine,
                        const std::function<void(Machine&)>& finish) {
  Picture picture;
  // The picture is composed inside atEnd, while the machine is at hand, and after finish, so that
  // changes finish makes are drawn too.
  front_end_runs::RunOnDriver(script, {.commandLine = commandLine, .atEnd = [&](Machine& machine) {
                                         if (finish) finish(machine);
                                         ComposePicture(machine, picture);
                                       }});
  return picture;
}

}  // namespace window_test
