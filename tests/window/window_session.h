// Running the real window under a virtual X server: the server, the tenpaku process, keys sent
// with xdotool, screenshots of the window, and the audio the disk driver recorded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/picture.h"
#include "tests/support/front_end_runs.h"

namespace window_test {

// A command's standard output and exit status (run through the shell).
struct CommandResult {
  int status = -1;
  std::string out;
};
CommandResult RunCommand(const std::string& command);

// A child process with its own environment additions.
class Process {
 public:
  Process(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
          const std::filesystem::path& stderrFile = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status (a signal n gives 128 + n), or nullopt when it is still running after
  // `limit`.
  std::optional<int> WaitFor(std::chrono::milliseconds limit);
  void Signal(int signal) const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// An X server of its own (Xvfb) for the tests of one suite.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  const std::string& name() const { return name_; }  // ":N"
  bool ok() const { return !name_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A screenshot, one RGB triple a pixel.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// tenpaku in a window on `display`, its sound recorded into a file of the work folder.
class Window {
 public:
  Window(const VirtualDisplay& display, const std::vector<std::string>& args,
         const std::vector<std::string>& extraEnv = {});
  ~Window();

  bool ok() const { return !windowId_.empty(); }
  Process& process() { return *process_; }
  const std::filesystem::path& audioFile() const { return audioFile_; }
  std::string stderrText() const;

  // xdotool key names, pressed one after the other.
  void Keys(const std::string& keys);
  Shot Screenshot() const;
  // Asks the window to close as a window manager's close button does.
  bool SendClose() const;
  // Resizes the window as a window manager may, whatever its size hints say.
  void Resize(int width, int height) const;

 private:
  std::string display_;
  std::filesystem::path folder_;
  std::filesystem::path audioFile_;
  std::unique_ptr<Process> process_;
  std::string windowId_;
};

// The screenshot divided by the scale: nullopt unless every scale x scale block holds one of
// the eight colours throughout.
std::optional<Picture> PictureOfShot(const Shot& shot, int scale);

// Pixels where two pictures differ.
int Differences(const Picture& a, const Picture& b);

// The picture with these text rows (1..25) blanked.
Picture Masked(Picture picture, std::initializer_list<int> rows);

// Takes screenshots until one shows `expected`, both with `maskedRows` blanked, or `limit`
// passes; the last picture is kept as it was shot.
bool WaitForPicture(const Window& window, int scale, const Picture& expected,
                    std::chrono::milliseconds limit, Picture& last,
                    std::initializer_list<int> maskedRows = {});

// The headless machine's picture after the keys of a tenpaku-drive script, with `finish`
// (may be empty) run on the machine at the end.
Picture HeadlessPicture(const std::string& script, const std::string& commandLine = "",
                        const std::function<void(Machine&)>& finish = {});

// The recorded audio (signed 16-bit mono samples at 48 kHz) and the programs.
using front_end_runs::BuiltProgram;
using front_end_runs::ReadSamples;

}  // namespace window_test
