// tenpaku in a pane of a tmux server of its own: keys sent with send-keys, the pane's text and
// colours read with capture-pane, and what the shell sees when the program has ended (its exit
// status and the terminal's settings before and after).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "tests/support/front_end_runs.h"

namespace terminal_test {

// One cell of a pane: its character and its colours as 256-colour numbers (-1: the default).
struct PaneCell {
  char32_t character = U' ';
  int foreground = -1;
  int background = -1;
};

class TmuxPane {
 public:
  // Starts `args` (built programs by name, then their arguments) in a pane of columns x rows,
  // with these additions to the environment ("NAME=value"); no display is set.
  TmuxPane(const std::vector<std::string>& args, const std::vector<std::string>& env,
           int columns = 80, int rows = 25);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  // tmux key names, blank-separated, sent one after the other.
  void Keys(const std::string& keys) const;
  // Bytes given in hexadecimal ("1b 5b 41"), as the terminal would send them.
  void Bytes(const std::string& hex) const;
  // The pane's rows as text, trailing blanks removed.
  std::vector<std::string> Text() const;
  // The pane's cells with their colours.
  std::vector<std::vector<PaneCell>> Cells() const;
  // A tmux format for the pane, e.g. "#{alternate_on}".
  std::string Format(const std::string& format) const;
  void Resize(int columns, int rows) const;
  // Closes the pane as closing a terminal window does.
  void Close() const;

  // Reads the pane until `done` holds for its text or `limit` passes; the last text is kept.
  bool WaitForText(const std::function<bool(const std::vector<std::string>&)>& done,
                   std::chrono::milliseconds limit, std::vector<std::string>& last) const;

  // The program's process id, once it has started.
  std::optional<pid_t> ProgramPid() const;
  // The program's exit status once the shell has it, or nullopt after `limit`.
  std::optional<int> WaitForStatus(std::chrono::milliseconds limit) const;
  // The terminal's settings (stty -g) before the program started and after it ended.
  std::string SettingsBefore() const;
  std::string SettingsAfter() const;

 private:
  std::string Tmux(const std::string& arguments) const;

  std::filesystem::path folder_;
  std::string tmux_;  // the tmux command line up to its command
};

// The rows a terminal must show for the driver's text snapshot (NAME.txt): blanks as blanks,
// double-width characters that the terminal shows narrow followed by a blank.
std::vector<std::string> ExpectedRows(const std::string& snapshot);
// The pane's text with the block and line characters of the graphics as blanks.
std::vector<std::string> TextOfPane(const std::vector<std::string>& pane);

// The driver's text snapshot after the keys of a tenpaku-drive script, with `finish` (may be
// empty) run on the machine at the end.
std::string DriverText(const std::string& script, const std::string& commandLine = "",
                       const std::function<void(Machine&)>& finish = {});

// The path of a built program.
using front_end_runs::BuiltProgram;

// The 256-colour number the terminal front end gives a machine colour.
int PaletteNumber(int colour);

}  // namespace terminal_test
