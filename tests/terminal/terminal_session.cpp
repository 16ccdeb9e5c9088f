/*
 * Drives a program inside a private tmux server and turns what tmux and the program's shell report
 * into values that tests can compare. The constructor writes a configuration and a wrapper script
 * into a fresh folder, and the wrapper leaves the process id, exit status and terminal settings
 * there as files. Keys go in and screens come out through one shell command per request, while the
 * waiting methods poll the screen or the status file until a deadline. The free functions at the
 * end bring the driver's snapshot and the pane's text to the same 25-row form, so that the two can
 * be tested for equality.
 */
#include "tests/terminal/terminal_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <thread>

#include "machine/picture.h"
#include "machine/sjis.h"
#include "machine/snapshot.h"

namespace terminal_test {

namespace {

// Tells apart the panes of one process; the process id in the folder name tells apart test
// processes running at once.
std::atomic<int> paneCounter{0};

// Makes one shell word of any text. A single quote closes the quoted part, adds an escaped quote
// and opens it again: don't becomes 'don'\''t'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Returns standard output only. The exit status is dropped, so a command that fails silently looks
// like one that printed nothing.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 65536> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// A file that does not exist reads as empty, which callers take to mean that the wrapper has not
// written it yet.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string TrimmedRight(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The UTF-8 sequence at text[i] as one character; i moves past it.
char32_t NextCharacter(const std::string& text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  int length = 1;
  char32_t c = lead;
  if (lead >= 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xC0) {
    length = 2;
    c = lead & 0x1F;
  }
  // Each further byte adds six bits: E4 B8 80 starts as 4, becomes 0x138 and then 0x4E00. The size
  // check stops a sequence cut off at the end of the text from being read past it.
  for (int k = 1; k < length && i + k < text.size(); ++k) {
    c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  i += length;
  return c;
}

// The inverse of NextCharacter. U+842C takes the three-byte branch and gives E8 90 AC.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool Graphics(char32_t c) {
  return c >= 0x2500 && c <= 0x259F;  // box drawing and block elements
}

// The tmux server's configuration: no status line, so that the pane is the whole window.
constexpr const char* kConfig =
    "set -g status off\n"
    "set -g default-terminal tmux-256color\n"
    "set -g escape-time 0\n"
    "set -g history-limit 0\n";

// Runs the program as the pane's shell would, keeping what the shell sees of it.
constexpr const char* kWrapper =
    "stty -g > \"$DIR/before\"\n"
    "sh -c 'echo $$ > \"$DIR/pid\"; exec \"$@\"' tenpaku \"$@\"\n"
    "echo $? > \"$DIR/status.tmp\"\n"
    "stty -g > \"$DIR/after\"\n"
    "mv \"$DIR/status.tmp\" \"$DIR/status\"\n"
    "exec sleep 600\n";

}  // namespace

TmuxPane::TmuxPane(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   int columns, int rows) {
  folder_ =
      std::filesystem::temp_directory_path() /
      ("tenpaku-terminal-test-" + std::to_string(getpid()) + "-" + std::to_string(paneCounter++));
  // Files left under the same name would be taken for this pane's own, above all an old status,
  // which would read as a program already ended.
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  // Both streams are temporaries, closed at the end of their statements, so the files are complete
  // before tmux reads them.
  std::ofstream(folder_ / "tmux.conf") << kConfig;
  std::ofstream(folder_ / "wrapper.sh") << kWrapper;
  tmux_ = "LC_ALL=C.UTF-8 tmux -u -S " + Quoted((folder_ / "socket").string()) + " -f " +
          Quoted((folder_ / "tmux.conf").string());
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LC_ALL=C.UTF-8";
  command += " DIR=" + Quoted(folder_.string());
  // The additions come after the fixed settings, so they can override LC_ALL or set a display
  // variable again.
  for (const std::string& add : env) command += " " + Quoted(add);
  command += " sh " + Quoted((folder_ / "wrapper.sh").string());
  for (std::size_t i = 0; i < args.size(); ++i) {
    command += " " + Quoted(i == 0 ? BuiltProgram(args[i]).string() : args[i]);
  }
  // The command is quoted a second time because two shells parse it: the one that runs tmux, and
  // the one that tmux starts in the pane.
  Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
       Quoted(command));
}

TmuxPane::~TmuxPane() {
  // A program that is still running goes first: the pane's shell has not reaped it.
  const std::optional<pid_t> pid = ProgramPid();
  if (pid && FileText(folder_ / "status").empty()) kill(*pid, SIGKILL);
  Tmux("kill-server");
  std::error_code ignored;
  // The overload with an error code reports failure without throwing, as a destructor must not let
  // an exception escape.
  std::filesystem::remove_all(folder_, ignored);
}

std::string TmuxPane::Tmux(const std::string& arguments) const {
  return RunCommand(tmux_ + " " + arguments + " 2>/dev/null");
}

// Each key is a tmux command of its own. The names reach the shell unquoted, so they must hold no
// shell syntax.
void TmuxPane::Keys(const std::string& keys) const {
  std::istringstream in(keys);
  for (std::string key; in >> key;) Tmux("send-keys " + key);
}

// All bytes go in a single tmux command, so an escape sequence is not spread over several calls.
void TmuxPane::Bytes(const std::string& hex) const {
  Tmux("send-keys -H " + hex);
}

std::vector<std::string> TmuxPane::Text() const {
  std::vector<std::string> rows = Lines(Tmux("capture-pane -p"));
  for (std::string& row : rows) row = TrimmedRight(row);
  return rows;
}

std::vector<std::vector<PaneCell>> TmuxPane::Cells() const {
  // capture-pane -e writes only the changes of colour, carried on from row to row.
  std::vector<std::vector<PaneCell>> cells;
  int foreground = -1;
  int background = -1;
  // With -N the trailing blanks stay, so coloured blanks at the end of a row still have cells.
  for (const std::string& line : Lines(Tmux("capture-pane -p -e -N"))) {
    std::vector<PaneCell>& row = cells.emplace_back();
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find('m', i);
        if (end == std::string::npos) break;
        std::vector<int> codes;
        std::istringstream in(line.substr(i + 2, end - i - 2));
        for (std::string code; std::getline(in, code, ';');) {
          codes.push_back(code.empty() ? 0 : std::stoi(code));
        }
        // A bare ESC [ m has no parameters and means a full reset, the same as 0.
        if (codes.empty()) codes.push_back(0);
        for (std::size_t k = 0; k < codes.size(); ++k) {
          // Handles 38;5;n and 48;5;n and skips their two operands, so that a colour number such
          // as 0 or 39 is not read as a code itself. Codes not handled in this chain, such as
          // bold, leave the colours alone.
          if ((codes[k] == 38 || codes[k] == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            (codes[k] == 38 ? foreground : background) = codes[k + 2];
            k += 2;
          } else if (codes[k] == 0) {
            foreground = background = -1;
          } else if (codes[k] == 39) {
            foreground = -1;
          } else if (codes[k] == 49) {
            background = -1;
          }
        }
        i = end + 1;
        continue;
      }
      const char32_t c = NextCharacter(line, i);
      row.push_back({c, foreground, background});
      // A double-width character gets a second cell with character 0, which keeps the index in the
      // row equal to the screen column. The width depends on the process's LC_CTYPE locale, which
      // must be set beforehand.
      if (wcwidth(static_cast<wchar_t>(c)) == 2) row.push_back({0, foreground, background});
    }
  }
  return cells;
}

std::string TmuxPane::Format(const std::string& format) const {
  // Takes the first line of the answer, so the server must still be running and print one.
  return TrimmedRight(Lines(Tmux("display -p " + Quoted(format))).front());
}

void TmuxPane::Resize(int columns, int rows) const {
  Tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void TmuxPane::Close() const {
  Tmux("kill-pane");
}

bool TmuxPane::WaitForText(const std::function<bool(const std::vector<std::string>&)>& done,
                           std::chrono::milliseconds limit, std::vector<std::string>& last) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The text is read and tested before the deadline is looked at, so even a limit of zero gives
    // one attempt and fills `last`.
    last = Text();
    if (done(last)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// The wrapper's inner shell writes its own id and then replaces itself by exec, so the number
// stays valid for the program.
std::optional<pid_t> TmuxPane::ProgramPid() const {
  const std::string text = FileText(folder_ / "pid");
  if (text.empty()) return std::nullopt;
  return static_cast<pid_t>(std::stol(text));
}

std::optional<int> TmuxPane::WaitForStatus(std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The wrapper renames the finished file into place, so a partly written number is never seen
    // here. It does so after saving the later settings, so SettingsAfter is complete once this
    // returns a value.
    const std::string text = FileText(folder_ / "status");
    if (!text.empty()) return std::stoi(text);
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string TmuxPane::SettingsBefore() const {
  return FileText(folder_ / "before");
}

std::string TmuxPane::SettingsAfter() const {
  return FileText(folder_ / "after");
}

std::vector<std::string> ExpectedRows(const std::string& snapshot) {
  std::vector<std::string> rows = Lines(snapshot);
  // Pads or cuts to 25 rows, as TextOfPane does, since the two results are compared whole.
  rows.resize(25);
  for (std::string& row : rows) {
    std::string shown;
    for (std::size_t i = 0; i < row.size();) {
      const std::size_t start = i;
      const char32_t c = NextCharacter(row, i);
      const std::string piece = row.substr(start, i - start);
      if (c == U'　') {
        shown += "  ";  // shows the graphics under it
      } else if (c >= 0x80 && Sjis(piece).size() == 2 && wcwidth(static_cast<wchar_t>(c)) != 2) {
        shown += piece + " ";
      } else {
        shown += piece;
      }
    }
    row = TrimmedRight(shown);
  }
  return rows;
}

std::vector<std::string> TextOfPane(const std::vector<std::string>& pane) {
  std::vector<std::string> rows;
  for (const std::string& line : pane) {
    std::string text;
    for (std::size_t i = 0; i < line.size();) {
      const char32_t c = NextCharacter(line, i);
      text += Graphics(c) ? std::string(" ") : Utf8(c);
    }
    // Trimming comes after the replacement, so graphics at the end of a row vanish like ordinary
    // blanks.
    rows.push_back(TrimmedRight(text));
  }
  rows.resize(25);
  return rows;
}

std::string DriverText(const std::string& script, const std::string& commandLine,
                       const std::function<void(Machine&)>& finish) {
  std::string text;
  front_end_runs::RunOnDriver(script, {.commandLine = commandLine, .atEnd = [&](Machine& machine) {
                                         // Runs before the snapshot is taken, so whatever it draws
                                         // is part of the returned text.
                                         if (finish) finish(machine);
                                         text = TextSnapshot(machine);
                                       }});
  return text;
}

int PaletteNumber(int colour) {
  const std::array<std::uint8_t, 3> rgb = ColourRgb(colour);
  // The 6 x 6 x 6 colour cube starts at 16, and dividing by 51 maps 0..255 to the levels 0..5.
  // White (255, 255, 255) gives 16 + 180 + 30 + 5 = 231, and black gives 16.
  return 16 + 36 * (rgb[0] / 51) + 6 * (rgb[1] / 51) + rgb[2] / 51;
}

}  // namespace terminal_test
