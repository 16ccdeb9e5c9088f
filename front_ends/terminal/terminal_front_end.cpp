#include "front_ends/terminal/terminal_front_end.h"

#include <SDL.h>
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "front_ends/seam/beeper_audio.h"
#include "front_ends/terminal/cell_painter.h"
#include "machine/console.h"
#include "machine/key_table.h"
#include "machine/picture.h"

namespace {

// How often a program that never waits still looks at the terminal's input.
constexpr auto kInputCheckPeriod = std::chrono::milliseconds(10);
// A signal ends the program when it next looks for a key (nothing it has judged is then left
// unkept), or after this long when it does not look for one.
constexpr auto kSignalGrace = std::chrono::milliseconds(500);
// Escape on its own reaches the program after this long, unless ESCDELAY says otherwise.
constexpr int kEscapeDelayMs = 25;

// The terminal's colour number for a machine colour: the exact colour of the 256-colour cube
// or of a direct-colour terminal, else the nearest of the 16 or 8 basic ones.
int TerminalColour(int colour) {
  const std::array<std::uint8_t, 3> rgb = ColourRgb(colour);
  const int r = rgb[0] != 0 ? 1 : 0;
  const int g = rgb[1] != 0 ? 1 : 0;
  const int b = rgb[2] != 0 ? 1 : 0;
  if (COLORS >= 0x1000000) return rgb[0] << 16 | rgb[1] << 8 | rgb[2];
  if (COLORS >= 256) return 16 + 36 * 5 * r + 6 * 5 * g + 5 * b;
  const int basic = r | g << 1 | b << 2;
  if (COLORS >= 16 && basic != 0) return basic + 8;
  return basic;
}

// Colour pair of foreground f on background b. Pair 0, which ncurses puts the terminal back to
// after every refresh, is white on black, the colours of most text: a change to such text (the
// timer's digits) then costs no colour codes before it or after it. Black on black takes the
// number white on black would have had.
int PairOf(int foreground, int background) {
  const int pair = foreground * 8 + background;
  constexpr int kWhiteOnBlack = kWhite * 8 + kBlack;
  if (pair == kWhiteOnBlack) return 0;
  if (pair == 0) return kWhiteOnBlack;
  return pair;
}

class TerminalFrontEnd final : public FrontEnd {
 public:
  explicit TerminalFrontEnd(const HostOptions& options) : options_(options) {}
  ~TerminalFrontEnd() override { Close(); }

  // Takes over the terminal; false, after saying why, when it cannot.
  bool Open();

  void DeliverKeys(Machine& machine) override;
  void Present(const Frame& frame) override;
  bool OpenAudio(Beeper& beeper) override;
  void SoundQueued() override { audio_.SoundQueued(); }
  void YieldUntil(Clock::time_point until) override;
  bool WakesForKeys() const override { return true; }
  bool PresentsFinishedRedraws() const override { return true; }
  void End(int status) override {
    // A device that did not close is left to the end of the process, which must not wait for
    // it by unwinding.
    if (!Close()) ExitNow(status);
  }

 private:
  void Service(std::optional<Clock::time_point> until);
  void TakeSignal(int signal);
  bool ReadKeys();
  void TakeCharacter(wint_t c);
  [[noreturn]] void Quit(int signal);
  // Puts the terminal back, then closes the audio device; false when the device did not close.
  bool Close();
  [[noreturn]] static void ExitNow(int status);

  void Layout();
  bool ChooseRowToGiveWay(const std::array<bool, 25>& changed);
  void DrawCell(int index);
  void DrawAll();
  void DrawSizeMessage();
  void SetUpColours();

  HostOptions options_;
  CellPainter painter_;
  KeyInbox keys_;
  std::vector<std::pair<int, std::string>> keyCodes_;  // ncurses key code, the machine's key

  SCREEN* screen_ = nullptr;
  bool colours_ = false;
  int signalFd_ = -1;
  sigset_t oldMask_{};
  int savedStderr_ = -1;
  std::FILE* stderrCapture_ = nullptr;
  BeeperAudio audio_;

  Clock::time_point nextInputCheck_{};
  int emptyReads_ = 0;
  int pendingSignal_ = 0;  // taken, and ending the program at its next look for a key
  Clock::time_point signalDeadline_{};

  bool fits_ = false;
  // 24 rows: one of the program's 25 rows gives way, and the rows below it move up one.
  bool oneRowShort_ = false;
  int givingWay_ = 24;
  int originRow_ = 0;
  int originColumn_ = 0;
  std::unique_ptr<Frame> drawn_;  // the last frame presented
  ScreenCells cells_{};
};

bool TerminalFrontEnd::Open() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "tenpaku: --terminal needs a terminal on standard input and output\n");
    return false;
  }
  // Only the character type: numbers keep the C locale's decimal point. A locale that is not
  // UTF-8 (none set, as over many ssh connections) gives way to C.UTF-8.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 &&
      std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    std::fprintf(stderr, "tenpaku: the terminal needs a UTF-8 locale (LANG=C.UTF-8, say)\n");
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    std::fprintf(stderr, "tenpaku: TERM does not name a terminal that can place characters\n");
    return false;
  }

  // INT, TERM, QUIT and HUP arrive on a descriptor that the waits look at, on every thread
  // (the audio thread inherits the mask).
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) sigaddset(&ending, s);
  pthread_sigmask(SIG_BLOCK, &ending, &oldMask_);
  signalFd_ = signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signalFd_ < 0) pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);

  // terminfo is asked first on its own: newterm, when it does not know the terminal, keeps
  // memory that nothing frees.
  int known = 0;
  if (setupterm(term, STDOUT_FILENO, &known) != OK) {
    std::fprintf(stderr, "tenpaku: terminfo does not know the terminal TERM=%s\n", term);
    return false;
  }
  del_curterm(cur_term);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    std::fprintf(stderr, "tenpaku: terminfo does not know the terminal TERM=%s\n", term);
    return false;
  }
  set_term(screen_);
  // While the screen is the program's, what goes to a terminal's stderr (ours, the audio
  // libraries') is kept and shown when the terminal is back.
  if (isatty(STDERR_FILENO) != 0) {
    stderrCapture_ = std::tmpfile();
    if (stderrCapture_ != nullptr) {
      std::fflush(stderr);
      savedStderr_ = dup(STDERR_FILENO);
      dup2(fileno(stderrCapture_), STDERR_FILENO);
    }
  }
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMs);
  SetUpColours();

  for (const KeyName& key : kKeyNames) {
    for (const auto& [cap, code] :
         {std::pair{key.terminfo, key.code}, std::pair{key.terminfoShift, key.shiftCode}}) {
      if (cap.empty()) continue;
      const char* sequence = tigetstr(std::string(cap).c_str());
      if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
      const int keyCode = key_defined(sequence);
      if (keyCode > 0) keyCodes_.emplace_back(keyCode, std::string(code));
    }
  }
  // Keypad Enter in the keypad's application mode, for terminals whose terminfo leaves it out.
  const char* enter = tigetstr("kent");
  if (enter == nullptr || enter == reinterpret_cast<char*>(-1)) {
    define_key("\033OM", KEY_ENTER);
    keyCodes_.emplace_back(KEY_ENTER, std::string(kKeyReturn));
  }
  Layout();
  return true;
}

void TerminalFrontEnd::SetUpColours() {
  colours_ = has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 64;
  if (!colours_) return;
  assume_default_colors(TerminalColour(kWhite), TerminalColour(kBlack));
  for (int f = 0; f < 8; ++f) {
    for (int b = 0; b < 8; ++b) {
      if (PairOf(f, b) != 0) init_extended_pair(PairOf(f, b), TerminalColour(f), TerminalColour(b));
    }
  }
}

bool TerminalFrontEnd::OpenAudio(Beeper& beeper) {
  if (options_.mute) return false;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return audio_.Open(beeper);
}

void TerminalFrontEnd::DeliverKeys(Machine& machine) {
  if (Clock::now() >= nextInputCheck_) Service(std::nullopt);
  // The program looks for a key: whatever it was doing for the last one is done.
  if (pendingSignal_ != 0) Quit(pendingSignal_);
  keys_.DeliverTo(machine);
}

void TerminalFrontEnd::TakeSignal(int signal) {
  if (pendingSignal_ != 0) return;
  pendingSignal_ = signal;
  signalDeadline_ = Clock::now() + kSignalGrace;
}

void TerminalFrontEnd::YieldUntil(Clock::time_point until) {
  Service(until);
}

// Waits until `until` (not at all for nullopt) or until input or a signal arrives, then takes
// in what arrived.
void TerminalFrontEnd::Service(std::optional<Clock::time_point> until) {
  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {signalFd_, POLLIN, 0}}};
  timespec wait{0, 0};
  if (until) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*until - Clock::now());
    if (left.count() > 0) {
      wait.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
      wait.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
    }
  }
  const int ready = ppoll(fds.data(), signalFd_ >= 0 ? 2 : 1, &wait, nullptr);
  nextInputCheck_ = Clock::now() + kInputCheckPeriod;
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    signalfd_siginfo taken{};
    if (read(signalFd_, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken)) {
      TakeSignal(static_cast<int>(taken.ssi_signo));
    }
  }
  // A terminal that went away hung up, whether or not its SIGHUP arrived.
  if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    TakeSignal(SIGHUP);
    fds[0].revents = 0;
  }
  if (pendingSignal_ != 0 && Clock::now() >= signalDeadline_) Quit(pendingSignal_);
  // Resizes reach ncurses as a signal and come out of it as a key, so it is asked every time.
  const bool read = ReadKeys();
  // A terminal at the end of its input stays readable and gives nothing.
  if (read) {
    emptyReads_ = 0;
  } else if (ready > 0 && (fds[0].revents & POLLIN) != 0 && ++emptyReads_ > 100) {
    TakeSignal(SIGHUP);
  }
}

// Takes every key that has arrived; false when there was none.
bool TerminalFrontEnd::ReadKeys() {
  struct Input {
    bool code;  // an ncurses key code; otherwise a character
    wint_t value;
  };
  std::vector<Input> inputs;
  for (;;) {
    wint_t c = 0;
    const int kind = wget_wch(stdscr, &c);
    if (kind == ERR) break;
    inputs.push_back({kind == KEY_CODE_YES, c});
  }
  // Escape followed at once by a character is a sequence that terminfo does not name (a
  // modified key, keypad keys of another mode) or Alt with a key: not the Escape key. Its CSI or
  // SS3 sequence is dropped; with Alt, the key stays. A key code after it (a resize that ncurses
  // reports with the next input) leaves it the Escape key.
  const auto character = [&inputs](std::size_t i, wint_t c) {
    return i < inputs.size() && !inputs[i].code && inputs[i].value == c;
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const Input& input = inputs[i];
    if (input.code) {
      if (input.value == KEY_RESIZE) {
        Layout();
        continue;
      }
      for (const auto& [code, key] : keyCodes_) {
        if (static_cast<wint_t>(code) == input.value) {
          keys_.Push(key);
          break;
        }
      }
      continue;
    }
    if (input.value == 0x1B && i + 1 < inputs.size() && !inputs[i + 1].code &&
        !character(i + 1, 0x1B)) {
      if (character(i + 1, L'[')) {
        // Parameters and intermediates up to the final byte.
        for (i += 2; i < inputs.size() && !inputs[i].code && inputs[i].value >= 0x20 &&
                     inputs[i].value < 0x40;
             ++i) {
        }
      } else if (character(i + 1, L'O')) {
        i += 2;
      }
      continue;
    }
    TakeCharacter(input.value);
  }
  return !inputs.empty();
}

// A character typed: a key of the table that arrives as its own character, Backspace and Return
// as terminals also send them, or the character itself as the window takes text.
void TerminalFrontEnd::TakeCharacter(wint_t c) {
  if (c == 0x7F) {
    keys_.Push(std::string(kKeyBs));
    return;
  }
  if (c == L'\n') {
    keys_.Push(std::string(kKeyReturn));
    return;
  }
  if (c < 0x20) {
    for (const KeyName& key : kKeyNames) {
      if (key.code.size() == 1 && static_cast<wint_t>(key.code[0]) == c) {
        keys_.Push(std::string(key.code));
        return;
      }
    }
    return;
  }
  std::array<char, MB_LEN_MAX> utf8{};
  std::mbstate_t state{};
  const std::size_t length = std::wcrtomb(utf8.data(), static_cast<wchar_t>(c), &state);
  if (length == static_cast<std::size_t>(-1)) return;
  for (std::string& key : KeysOfText(std::string_view(utf8.data(), length))) {
    keys_.Push(std::move(key));
  }
}

void TerminalFrontEnd::Present(const Frame& frame) {
  if (!drawn_) {
    drawn_ = std::make_unique<Frame>(frame);
    for (int i = 0; i < 80 * 25; ++i) cells_[i] = painter_.Paint(frame, i / 80, i % 80);
    std::array<bool, 25> all;
    all.fill(true);
    ChooseRowToGiveWay(all);
    if (fits_) DrawAll();
    return;
  }
  const std::array<bool, 80 * 25> dirty = CellsToRepaint(*drawn_, frame);
  *drawn_ = frame;
  std::vector<int> changed;
  std::array<bool, 25> changedRows{};
  for (int i = 0; i < 80 * 25; ++i) {
    if (!dirty[i]) continue;
    const TerminalCell cell = painter_.Paint(frame, i / 80, i % 80);
    if (cell == cells_[i]) continue;
    cells_[i] = cell;
    changed.push_back(i);
    changedRows[static_cast<std::size_t>(i / 80)] = true;
  }
  if (changed.empty() || !fits_) {
    ChooseRowToGiveWay(changedRows);
    return;
  }
  if (ChooseRowToGiveWay(changedRows)) {
    // The rows stand elsewhere now: all of them again.
    erase();
    DrawAll();
    return;
  }
  for (const int i : changed) DrawCell(i);
  refresh();
}

// On a terminal one row short, picks the row that gives way; true when it is another one.
bool TerminalFrontEnd::ChooseRowToGiveWay(const std::array<bool, 25>& changed) {
  if (!oneRowShort_) return false;
  const int row = RowToGiveWay(cells_, givingWay_, changed);
  if (row == givingWay_) return false;
  givingWay_ = row;
  return true;
}

void TerminalFrontEnd::DrawCell(int index) {
  const TerminalCell& cell = cells_[index];
  if (cell.character == 0) return;  // the double-width character before it covers it
  int row = index / 80;
  if (oneRowShort_) {
    if (row == givingWay_) return;
    if (row > givingWay_) --row;
  }
  const std::array<wchar_t, 2> text{static_cast<wchar_t>(cell.character), L'\0'};
  attr_t attributes = A_NORMAL;
  short pair = 0;
  if (colours_) {
    pair = static_cast<short>(PairOf(cell.foreground, cell.background));
  } else if (cell.background != kBlack) {
    attributes = A_REVERSE;
  }
  cchar_t c{};
  setcchar(&c, text.data(), attributes, pair, nullptr);
  // The last cell of the screen moves the cursor past its end: not an error here.
  mvadd_wch(originRow_ + row, originColumn_ + index % 80, &c);
}

void TerminalFrontEnd::DrawAll() {
  for (int i = 0; i < 80 * 25; ++i) DrawCell(i);
  refresh();
}

void TerminalFrontEnd::DrawSizeMessage() {
  const std::string message[] = {
      "TENPAKU needs a terminal of at least 80 x 24 cells;",
      "this one has " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
  };
  if (colours_) attrset(COLOR_PAIR(PairOf(kWhite, kBlack)));
  const int top = std::max(0, (LINES - 2) / 2);
  for (int i = 0; i < 2 && top + i < LINES; ++i) {
    const int width = std::min(static_cast<int>(message[i].size()), COLS);
    mvaddnstr(top + i, std::max(0, (COLS - width) / 2), message[i].c_str(), width);
  }
  attrset(A_NORMAL);
  refresh();
}

// The screen's place after a start or a resize: centred when the terminal is large enough
// (with 24 rows, one row of the program's giving way), else the size message.
void TerminalFrontEnd::Layout() {
  fits_ = COLS >= 80 && LINES >= 24;
  oneRowShort_ = LINES < 25;
  erase();
  if (!fits_) {
    DrawSizeMessage();
    return;
  }
  originRow_ = oneRowShort_ ? 0 : (LINES - 25) / 2;
  originColumn_ = (COLS - 80) / 2;
  if (drawn_) {
    ChooseRowToGiveWay({});
    DrawAll();
  } else {
    refresh();
  }
}

// Ends the process for `signal` as the shell expects of a program that a signal ended, with the
// terminal put back. What the program has judged is kept already: the signal was taken only
// here, between the program's steps.
void TerminalFrontEnd::Quit(int signal) {
  Close();
  ExitNow(128 + signal);
}

// The program may be anywhere; the process ends without unwinding it, as the window does.
void TerminalFrontEnd::ExitNow(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}

bool TerminalFrontEnd::Close() {
  if (screen_ != nullptr) {
    flushinp();  // typed-ahead keys were the program's, not the shell's
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  if (savedStderr_ >= 0) {
    std::fflush(stderr);
    dup2(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
    savedStderr_ = -1;
    std::rewind(stderrCapture_);
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), stderrCapture_)) > 0) {
      std::fwrite(buffer.data(), 1, n, stderr);
    }
  }
  if (stderrCapture_ != nullptr) {
    std::fclose(stderrCapture_);
    stderrCapture_ = nullptr;
  }
  if (signalFd_ >= 0) {
    // Signals taken here must not strike again once unblocked.
    signalfd_siginfo taken{};
    while (read(signalFd_, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken)) {
    }
    close(signalFd_);
    signalFd_ = -1;
    pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }
  const bool audioClosed = audio_.Close();
  if (audioClosed) SDL_Quit();
  return audioClosed;
}

}  // namespace

int RunTerminal(const HostOptions& options, const std::function<void()>& program) {
  auto front = std::make_unique<TerminalFrontEnd>(options);
  if (!front->Open()) return 1;
  RunOptions run;
  run.commandLine = options.commandLine;
  try {
    return RunProgram(*front, run, program);
  } catch (const std::exception& error) {
    front.reset();
    std::fprintf(stderr, "tenpaku: %s\n", error.what());
    return 1;
  }
}
