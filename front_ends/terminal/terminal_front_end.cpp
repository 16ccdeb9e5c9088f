#include "front_ends/terminal/terminal_front_end.h"

#include "front_ends/seam/beeper_audio.h"

#include <SDL.h>
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/console.h"
#include "machine/key_table.h"
#include "machine/picture.h"
#include "machine/sjis.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// How often a program that never waits still looks at the terminal's input.
constexpr auto kInputCheckPeriod = std::chrono::milliseconds(10);
// Escape on its own reaches the program after this long, unless ESCDELAY says otherwise.
constexpr int kEscapeDelayMs = 25;

// ---------------------------------------------------------------------------------------------
// Cells

// The pixels of one cell as bits: row y in byte y % 8 of `top` (rows 0..7) or `bottom` (8..15),
// column x in bit x of that byte.
struct Bits {
  std::uint64_t top = 0;
  std::uint64_t bottom = 0;
  friend constexpr Bits operator|(Bits a, Bits b) { return {a.top | b.top, a.bottom | b.bottom}; }
  friend constexpr Bits operator^(Bits a, Bits b) { return {a.top ^ b.top, a.bottom ^ b.bottom}; }
  constexpr Bits operator~() const { return {~top, ~bottom}; }
  constexpr bool Has(int x, int y) const {
    return (((y < 8 ? top : bottom) >> ((y % 8) * 8 + x)) & 1) != 0;
  }
};

constexpr Bits Rect(int x0, int x1, int y0, int y1) {
  Bits bits;
  for (int y = y0; y <= y1; ++y) {
    const std::uint64_t row = ((1ull << (x1 + 1)) - 1) & ~((1ull << x0) - 1);
    (y < 8 ? bits.top : bits.bottom) |= row << ((y % 8) * 8);
  }
  return bits;
}

int Count(Bits bits) {
  return std::popcount(bits.top) + std::popcount(bits.bottom);
}

// A block character and the part of the cell that its foreground covers.
struct Shape {
  char32_t character;
  Bits ink;
};

constexpr Bits kUpperLeft = Rect(0, 3, 0, 7);
constexpr Bits kUpperRight = Rect(4, 7, 0, 7);
constexpr Bits kLowerLeft = Rect(0, 3, 8, 15);
constexpr Bits kLowerRight = Rect(4, 7, 8, 15);

// Halves, eighths and quadrants; each also stands for its inverse with the colours swapped.
constexpr std::array<Shape, 28> kShapes{{
    {U'▀', Rect(0, 7, 0, 7)},
    {U'▁', Rect(0, 7, 14, 15)},
    {U'▂', Rect(0, 7, 12, 15)},
    {U'▃', Rect(0, 7, 10, 15)},
    {U'▄', Rect(0, 7, 8, 15)},
    {U'▅', Rect(0, 7, 6, 15)},
    {U'▆', Rect(0, 7, 4, 15)},
    {U'▇', Rect(0, 7, 2, 15)},
    {U'▔', Rect(0, 7, 0, 1)},
    {U'▏', Rect(0, 0, 0, 15)},
    {U'▎', Rect(0, 1, 0, 15)},
    {U'▍', Rect(0, 2, 0, 15)},
    {U'▌', Rect(0, 3, 0, 15)},
    {U'▋', Rect(0, 4, 0, 15)},
    {U'▊', Rect(0, 5, 0, 15)},
    {U'▉', Rect(0, 6, 0, 15)},
    {U'▐', Rect(4, 7, 0, 15)},
    {U'▕', Rect(7, 7, 0, 15)},
    {U'▖', kLowerLeft},
    {U'▗', kLowerRight},
    {U'▘', kUpperLeft},
    {U'▝', kUpperRight},
    {U'▚', kUpperLeft | kLowerRight},
    {U'▞', kUpperRight | kLowerLeft},
    {U'▙', kUpperLeft | kLowerLeft | kLowerRight},
    {U'▛', kUpperLeft | kUpperRight | kLowerLeft},
    {U'▜', kUpperLeft | kUpperRight | kLowerRight},
    {U'▟', kUpperRight | kLowerLeft | kLowerRight},
}};

// The pixels of cell (row, column) in `colour`.
Bits ColourBits(const Frame& frame, int row, int column, int colour) {
  Bits bits;
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint8_t* line =
        &frame
             .pixels[static_cast<std::size_t>((row * kCellHeight + y) * 640 + column * kCellWidth)];
    std::uint64_t byte = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      if (line[x] == colour) byte |= 1u << x;
    }
    (y < 8 ? bits.top : bits.bottom) |= byte << ((y % 8) * 8);
  }
  return bits;
}

using ColourCounts = std::array<int, 8>;

void AddCounts(const Frame& frame, int row, int column, ColourCounts& counts) {
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint8_t* line =
        &frame
             .pixels[static_cast<std::size_t>((row * kCellHeight + y) * 640 + column * kCellWidth)];
    for (int x = 0; x < kCellWidth; ++x) ++counts[line[x] & 7];
  }
}

// The most frequent colour, and the most frequent of the others (the lower number on a tie).
std::pair<int, int> TopTwo(const ColourCounts& counts) {
  int first = 0;
  for (int c = 1; c < 8; ++c) {
    if (counts[c] > counts[first]) first = c;
  }
  int second = first == 0 ? 1 : 0;
  for (int c = 0; c < 8; ++c) {
    if (c != first && counts[c] > counts[second]) second = c;
  }
  return {first, second};
}

// Positions (rows or columns) that are lines: inked at `threshold` or more.
struct Lines {
  int first = -1;  // the run of adjacent lines with the most ink; -1 when there is none
  int last = -1;
  bool thick = false;  // some run is more than two wide: a filled area, not a line
  std::array<bool, kCellHeight> on{};
};

template <std::size_t N>
Lines FindLines(const std::array<int, N>& ink, int threshold) {
  Lines lines;
  int most = 0;
  for (std::size_t i = 0; i < N;) {
    if (ink[i] < threshold) {
      ++i;
      continue;
    }
    std::size_t end = i;
    int sum = 0;
    for (; end < N && ink[end] >= threshold; ++end) {
      sum += ink[end];
      lines.on[end] = true;
    }
    if (end - i > 2) lines.thick = true;
    if (sum > most) {
      most = sum;
      lines.first = static_cast<int>(i);
      lines.last = static_cast<int>(end) - 1;
    }
    i = end;
  }
  return lines;
}

// The box-drawing character of a cell whose ink is thin horizontal and vertical lines, or
// nullopt. A lone line near the cell's edge becomes an eighth block there, so that an outline
// around a text stays close to it.
std::optional<char32_t> LineCharacter(Bits ink) {
  std::array<int, kCellHeight> rowInk{};
  std::array<int, kCellWidth> columnInk{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (ink.Has(x, y)) {
        ++rowInk[y];
        ++columnInk[x];
      }
    }
  }
  // Lines: rows and columns at least half inked. Where two lines run through a cell (the edges
  // of two boxes), the one with more ink stands for both.
  const Lines rows = FindLines(rowInk, kCellWidth / 2);
  const Lines columns = FindLines(columnInk, kCellHeight / 2);
  if (rows.first < 0 && columns.first < 0) return std::nullopt;
  if (rows.thick || columns.thick) return std::nullopt;
  // Almost all the ink must lie on lines.
  int stray = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (ink.Has(x, y) && !rows.on[y] && !columns.on[x]) ++stray;
    }
  }
  if (stray > 4) return std::nullopt;
  const int rowFirst = rows.first;
  const int rowLast = rows.last;
  const int columnFirst = columns.first;
  const int columnLast = columns.last;

  if (columnFirst < 0) {
    if (rowLast <= 3) return U'▔';
    if (rowFirst >= 12) return U'▁';
    return U'─';
  }
  if (rowFirst < 0) {
    if (columnLast <= 1) return U'▏';
    if (columnFirst >= 6) return U'▕';
    return U'│';
  }
  // Both: the arms that leave the crossing.
  const auto inkIn = [&ink](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) n += ink.Has(x, y) ? 1 : 0;
    }
    return n;
  };
  const bool left = inkIn(0, columnFirst - 1, rowFirst, rowLast) >= 2;
  const bool right = inkIn(columnLast + 1, kCellWidth - 1, rowFirst, rowLast) >= 2;
  const bool up = inkIn(columnFirst, columnLast, 0, rowFirst - 1) >= 3;
  const bool down = inkIn(columnFirst, columnLast, rowLast + 1, kCellHeight - 1) >= 3;
  // Indexed by left | right << 1 | up << 2 | down << 3.
  static constexpr std::array<char32_t, 16> kBoxes{
      U' ', U'╴', U'╶', U'─', U'╵', U'┘', U'└', U'┴',
      U'╷', U'┐', U'┌', U'┬', U'│', U'┤', U'├', U'┼',
  };
  const char32_t box = kBoxes[(left ? 1 : 0) | (right ? 2 : 0) | (up ? 4 : 0) | (down ? 8 : 0)];
  if (box == U' ') return std::nullopt;
  return box;
}

// ╲ or ╱ for a cell whose ink is a thin slanting line through its middle rows, or nullopt.
std::optional<char32_t> DiagonalCharacter(Bits ink) {
  double n = 0;
  double sumX = 0;
  double sumY = 0;
  double sumXX = 0;
  double sumYY = 0;
  double sumXY = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    int inRow = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      if (!ink.Has(x, y)) continue;
      ++inRow;
      n += 1;
      sumX += x;
      sumY += y;
      sumXX += x * x;
      sumYY += y * y;
      sumXY += x * y;
    }
    if (inRow > 3) return std::nullopt;
  }
  // A slanting line crosses two or three cells of a row; the one that holds its middle shows it.
  if (n < 4 || sumY / n < 4 || sumY / n >= 12) return std::nullopt;
  const double varX = sumXX - sumX * sumX / n;
  const double varY = sumYY - sumY * sumY / n;
  const double cov = sumXY - sumX * sumY / n;
  if (varX <= 0 || varY <= 0) return std::nullopt;
  const double correlation = cov / std::sqrt(varX * varY);
  if (correlation > 0.8) return U'╲';
  if (correlation < -0.8) return U'╱';
  return std::nullopt;
}

// A cell that shows only graphics: its main colour as the background, and the second colour
// drawn as the line or block character that covers it best.
TerminalCell GraphicsCell(const Frame& frame, int row, int column) {
  ColourCounts counts{};
  AddCounts(frame, row, column, counts);
  const auto [main, second] = TopTwo(counts);
  TerminalCell cell{U' ', 7, static_cast<std::uint8_t>(main)};
  if (counts[second] == 0) return cell;
  const Bits ink = ColourBits(frame, row, column, second);
  const auto inked = [&](char32_t c) {
    return TerminalCell{c, static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(main)};
  };
  if (const std::optional<char32_t> line = LineCharacter(ink)) return inked(*line);
  if (const std::optional<char32_t> slant = DiagonalCharacter(ink)) return inked(*slant);
  int bestError = Count(ink);  // of the blank cell
  for (const Shape& shape : kShapes) {
    const int error = Count(ink ^ shape.ink);
    if (error < bestError) {
      bestError = error;
      cell = inked(shape.character);
    }
    const int inverseError = Count(ink ^ ~shape.ink);
    if (inverseError < bestError) {
      bestError = inverseError;
      cell = TerminalCell{shape.character, static_cast<std::uint8_t>(main),
                          static_cast<std::uint8_t>(second)};
    }
  }
  return cell;
}

// The background of text over cells [column, column + width): the main colour under them,
// unless that is the text's own colour and another colour covers a quarter, which then keeps
// the text readable.
std::uint8_t TextBackground(const Frame& frame, int row, int column, int width, int textColour) {
  ColourCounts counts{};
  for (int c = column; c < column + width; ++c) AddCounts(frame, row, c, counts);
  const auto [main, second] = TopTwo(counts);
  if (main == textColour && counts[second] * 4 >= width * kCellWidth * kCellHeight) {
    return static_cast<std::uint8_t>(second);
  }
  return static_cast<std::uint8_t>(main);
}

// The blank and the full-width blank show the graphics under them.
bool Blank(std::uint16_t code) {
  return code == 0x20 || code == 0x8140 || code == 0;
}

// The first character of a UTF-8 text, or 0.
char32_t DecodeUtf8(std::string_view text) {
  std::size_t i = 0;
  return NextCodePoint(text, i).value_or(0);
}

bool ShownWide(char32_t c) {
  return wcwidth(static_cast<wchar_t>(c)) == 2;
}

}  // namespace

char32_t CellPainter::CharacterOf(std::uint16_t code) {
  if (code < 0x80) return code;
  const auto found = characters_.find(code);
  if (found != characters_.end()) return found->second;
  std::string sjis;
  if (code > 0xFF) sjis += static_cast<char>(code >> 8);
  sjis += static_cast<char>(code & 0xFF);
  char32_t c = DecodeUtf8(Utf8FromSjis(sjis));
  if (c == 0) c = U'?';
  characters_.emplace(code, c);
  return c;
}

TerminalCell CellPainter::Paint(const Frame& frame, int row, int column) {
  const auto text = [&frame, row](int c) -> const TextCell& {
    return frame.text[static_cast<std::size_t>(row * 80 + c)];
  };
  const TextCell& here = text(column);
  // A double-width character shows where both halves stand together.
  const auto pairStarts = [&](int c) {
    return c >= 0 && c + 1 < 80 && text(c).part == TextCell::kLeftHalf &&
           text(c + 1).part == TextCell::kRightHalf && text(c + 1).code == text(c).code &&
           !Blank(text(c).code);
  };
  int start = -1;
  if (here.part == TextCell::kLeftHalf && pairStarts(column)) start = column;
  if (here.part == TextCell::kRightHalf && pairStarts(column - 1)) start = column - 1;
  if (start >= 0) {
    const TextCell& lead = text(start);
    const char32_t c = CharacterOf(lead.code);
    const auto colour = static_cast<std::uint8_t>(lead.colour & 7);
    const std::uint8_t background = TextBackground(frame, row, start, 2, colour);
    if (column == start) return {c, colour, background};
    return {ShownWide(c) ? U'\0' : U' ', colour, background};
  }
  const unsigned code = here.code;
  const bool single = here.part == TextCell::kWhole &&
                      ((code > 0x20 && code < 0x7F) || (code >= 0xA1 && code <= 0xDF));
  if (!single) return GraphicsCell(frame, row, column);
  const auto colour = static_cast<std::uint8_t>(here.colour & 7);
  return {CharacterOf(here.code), colour, TextBackground(frame, row, column, 1, colour)};
}

namespace {

// ---------------------------------------------------------------------------------------------
// The terminal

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

// Colour pair of foreground f on background b; pair 0 is black on black.
int PairOf(int foreground, int background) {
  return foreground * 8 + background;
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
  void YieldUntil(Clock::time_point until) override;
  void End(int status) override {
    (void)status;
    Close();
  }

 private:
  void Service(std::optional<Clock::time_point> until);
  bool ReadKeys();
  void TakeCharacter(wint_t c);
  [[noreturn]] void Quit();
  void Close();

  void Layout();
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

  bool fits_ = false;
  int originRow_ = 0;
  int originColumn_ = 0;
  std::unique_ptr<Frame> drawn_;  // the last frame presented
  std::array<TerminalCell, 80 * 25> cells_{};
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
  assume_default_colors(TerminalColour(kBlack), TerminalColour(kBlack));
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
  keys_.DeliverTo(machine);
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
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) Quit();
  if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) Quit();
  // Resizes reach ncurses as a signal and come out of it as a key, so it is asked every time.
  const bool read = ReadKeys();
  // A terminal at the end of its input stays readable and gives nothing.
  if (read) {
    emptyReads_ = 0;
  } else if (ready > 0 && (fds[0].revents & POLLIN) != 0 && ++emptyReads_ > 100) {
    Quit();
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
  // Escape followed at once by more is a sequence that terminfo does not name (a modified key,
  // keypad keys of another mode) or Alt with a key: not the Escape key. Its CSI or SS3 sequence
  // is dropped; with Alt, the key stays.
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
    if (input.value == 0x1B && i + 1 < inputs.size() && !character(i + 1, 0x1B)) {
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
    if (fits_) DrawAll();
    return;
  }
  // The cells whose text or pixels changed, and the other halves of double-width characters.
  std::array<bool, 80 * 25> dirty{};
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const int i = row * 80 + column;
      bool changed = frame.text[i] != drawn_->text[i];
      for (int y = 0; y < kCellHeight && !changed; ++y) {
        const std::size_t p = static_cast<std::size_t>((row * kCellHeight + y) * 640 + column * 8);
        changed = std::memcmp(&frame.pixels[p], &drawn_->pixels[p], kCellWidth) != 0;
      }
      if (!changed) continue;
      dirty[i] = true;
      const bool half =
          frame.text[i].part != TextCell::kWhole || drawn_->text[i].part != TextCell::kWhole;
      if (half && column > 0) dirty[i - 1] = true;
      if (half && column < 79) dirty[i + 1] = true;
    }
  }
  *drawn_ = frame;
  bool any = false;
  for (int i = 0; i < 80 * 25; ++i) {
    if (!dirty[i]) continue;
    const TerminalCell cell = painter_.Paint(frame, i / 80, i % 80);
    if (cell == cells_[i]) continue;
    cells_[i] = cell;
    any = true;
    if (fits_) DrawCell(i);
  }
  if (any && fits_) refresh();
}

void TerminalFrontEnd::DrawCell(int index) {
  const TerminalCell& cell = cells_[index];
  if (cell.character == 0) return;  // the double-width character before it covers it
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
  mvadd_wch(originRow_ + index / 80, originColumn_ + index % 80, &c);
}

void TerminalFrontEnd::DrawAll() {
  for (int i = 0; i < 80 * 25; ++i) DrawCell(i);
  refresh();
}

void TerminalFrontEnd::DrawSizeMessage() {
  const std::string lines[] = {
      "TENPAKU needs a terminal of at least 80 x 25 cells;",
      "this one has " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
  };
  if (colours_) attrset(COLOR_PAIR(PairOf(kWhite, kBlack)));
  const int top = std::max(0, (LINES - 2) / 2);
  for (int i = 0; i < 2 && top + i < LINES; ++i) {
    const int width = std::min(static_cast<int>(lines[i].size()), COLS);
    mvaddnstr(top + i, std::max(0, (COLS - width) / 2), lines[i].c_str(), width);
  }
  attrset(A_NORMAL);
  refresh();
}

// The screen's place after a start or a resize: centred when the terminal is large enough,
// else the size message.
void TerminalFrontEnd::Layout() {
  fits_ = COLS >= 80 && LINES >= 25;
  erase();
  if (!fits_) {
    DrawSizeMessage();
    return;
  }
  originRow_ = (LINES - 25) / 2;
  originColumn_ = (COLS - 80) / 2;
  if (drawn_) {
    DrawAll();
  } else {
    refresh();
  }
}

void TerminalFrontEnd::Quit() {
  Close();
  std::fflush(stdout);
  // The program may be anywhere; end the process without unwinding it, as the window does.
  _exit(0);
}

void TerminalFrontEnd::Close() {
  audio_.Close();
  SDL_Quit();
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
}

}  // namespace

int RunTerminal(const HostOptions& options, const std::function<void()>& program) {
  auto front = std::make_unique<TerminalFrontEnd>(options);
  if (!front->Open()) return 1;
  RunOptions run;
  run.commandLine = options.commandLine;
  run.program = options.program;
  run.userHistoryByDefault = true;  // the player's own history, as in the window
  try {
    return RunProgram(*front, run, program);
  } catch (const std::exception& error) {
    front.reset();
    std::fprintf(stderr, "tenpaku: %s\n", error.what());
    return 1;
  }
}
