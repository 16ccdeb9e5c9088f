// tenpaku --terminal in a tmux pane, against the driver's text after the same keys.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "control/menu.h"
#include "hands/hand_state.h"
#include "hands/wait_finder.h"
#include "machine/console.h"
#include "screens/tiles.h"
#include "tests/terminal/terminal_session.h"

namespace terminal_test {
namespace {

using namespace std::chrono_literals;

constexpr auto kOpeningLimit = 20s;  // the opening takes about 4 s; a loaded machine is slower
constexpr auto kScreenLimit = 10s;
// A program told to end ends at once; the limit is for a loaded machine, not the program's speed.
constexpr auto kEndLimit = 10s;

// A process that has neither ended nor been left as a zombie.
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t state = line.rfind(')') + 2;
  return state < line.size() && line[state] != 'Z';
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

class TerminalTest : public ::testing::Test {
 protected:
  // The pane's width of characters follows the same table as the program's.
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }

  // Waits until the pane shows the driver's text for `script`; false with a failure otherwise.
  static bool ShowsDriverText(const TmuxPane& pane, const std::string& script,
                              const std::string& commandLine = "",
                              const std::function<void(Machine&)>& finish = {},
                              std::chrono::milliseconds limit = kScreenLimit) {
    const std::vector<std::string> expected = ExpectedRows(DriverText(script, commandLine, finish));
    std::vector<std::string> last;
    const bool shown = pane.WaitForText(
        [&expected](const std::vector<std::string>& text) { return TextOfPane(text) == expected; },
        limit, last);
    if (!shown) {
      ADD_FAILURE() << "after \"" << script << "\" the pane shows\n"
                    << Joined(last) << "instead of\n"
                    << Joined(expected);
    }
    return shown;
  }

  // The shell's view once the program has ended: the terminal as it was before.
  static void ExpectTerminalPutBack(const TmuxPane& pane) {
    EXPECT_FALSE(pane.SettingsBefore().empty());
    EXPECT_EQ(pane.SettingsAfter(), pane.SettingsBefore());
    EXPECT_EQ(pane.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"),
              "0 1 0 0");
  }
};

TEST_F(TerminalTest, MenuAndHelpPagesAreTheDriversTextAndEscapeEndsWithTheTerminalPutBack) {
  // No --terminal: without a display, tenpaku takes the terminal and says so.
  const std::filesystem::path audio = std::filesystem::temp_directory_path() /
                                      ("tenpaku-terminal-audio-" + std::to_string(getpid()));
  TmuxPane pane({"tenpaku"}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string()});
  ASSERT_TRUE(ShowsDriverText(pane, "", "", {}, kOpeningLimit));
  // The chosen count stands on a white highlight.
  const std::vector<std::vector<PaneCell>> cells = pane.Cells();
  ASSERT_GE(cells.size(), 10u);
  ASSERT_GE(cells[9].size(), 25u);
  EXPECT_EQ(cells[9][24].character, U'４');
  EXPECT_EQ(cells[9][24].background, PaletteNumber(kWhite));
  EXPECT_EQ(cells[9][24].foreground, PaletteNumber(kBlack));

  // A sequence that terminfo does not name, and Alt+x, are not Escape: the menu stays.
  pane.Bytes("1b 5b 39 39 7e");
  pane.Keys("M-x");
  pane.Keys("End");
  EXPECT_TRUE(ShowsDriverText(pane, "HELP"));
  pane.Keys("Right");
  EXPECT_TRUE(ShowsDriverText(pane, "HELP RIGHT"));
  pane.Keys("Escape");
  EXPECT_TRUE(ShowsDriverText(pane, "HELP RIGHT ESC"));
  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForStatus(15s), std::optional<int>(0));
  ExpectTerminalPutBack(pane);
  const std::string after = Joined(pane.Text());
  const std::string note = "tenpaku: no display; running in the terminal";
  EXPECT_NE(after.find(note), std::string::npos) << after;
  EXPECT_EQ(after.find(note), after.rfind(note));

  // The start-up tone reached the audio device.
  std::ifstream in(audio, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(audio);
  EXPECT_NE(std::count_if(bytes.begin(), bytes.end(), [](char b) { return b != 0; }), 0);
}

// The numerals (1..9) on the tiles of the problem screen's row 21, read from the pane.
std::vector<int> NumeralsOfPane(const std::vector<std::string>& text) {
  static const std::vector<std::string> kNumerals{"一", "二", "三", "四", "五",
                                                  "六", "七", "八", "九"};
  std::vector<int> numerals;
  const std::string row = TextOfPane(text)[20];
  for (std::size_t at = 0; at < row.size();) {
    bool found = false;
    for (std::size_t n = 0; n < kNumerals.size() && !found; ++n) {
      if (row.compare(at, kNumerals[n].size(), kNumerals[n]) == 0) {
        numerals.push_back(static_cast<int>(n) + 1);
        at += kNumerals[n].size();
        found = true;
      }
    }
    if (!found) ++at;
  }
  return numerals;
}

TEST_F(TerminalTest, ProblemAndAnswerAreTheDriversTextWithTheTilesBehindThem) {
  // Without an audio device: its notice waits until the terminal is back.
  TmuxPane pane({"tenpaku", "--terminal", "-C"}, {"SDL_AUDIODRIVER=no-such-driver"});
  ASSERT_TRUE(ShowsDriverText(pane, "", "-C", {}, kOpeningLimit));
  // Five tiles, sorted; keypad Enter starts the run as Return does.
  pane.Keys("Right KPEnter");
  std::vector<std::string> text;
  ASSERT_TRUE(pane.WaitForText(
      [](const std::vector<std::string>& t) { return NumeralsOfPane(t).size() == 5; }, kScreenLimit,
      text))
      << Joined(text);
  const std::vector<int> numerals = NumeralsOfPane(text);
  const ModeRow mode = ModeTableRow(1);
  ASSERT_EQ(mode.TileCount, 5);
  HandState hand{};
  hand.TileCount = mode.TileCount;
  hand.PairKind = mode.PairKind;
  hand.MeldCount = mode.MeldCount;
  std::array<int, 14> shown{};
  for (std::size_t slot = 0; slot < numerals.size(); ++slot) {
    shown[slot] = numerals[slot];
    hand.HandTiles[slot] = numerals[slot];
  }
  FindWaits(hand);
  const auto problem = [&shown](Machine&) { DrawHandNumerals(shown, 5); };
  EXPECT_TRUE(ShowsDriverText(pane, "RIGHT RET", "-C", problem));

  // Each tile's numeral and 萬 stand on its white face, in black and in red.
  const std::vector<std::vector<PaneCell>> cells = pane.Cells();
  ASSERT_GE(cells.size(), 22u);
  for (int slot = 0; slot < 5; ++slot) {
    SCOPED_TRACE("tile " + std::to_string(slot + 1));
    for (int column : {2 + 6 * slot, 3 + 6 * slot}) {
      ASSERT_GT(cells[20].size(), static_cast<std::size_t>(column));
      EXPECT_EQ(cells[20][column].background, PaletteNumber(kWhite));
      EXPECT_EQ(cells[20][column].foreground, PaletteNumber(kBlack));
      EXPECT_EQ(cells[21][column].background, PaletteNumber(kWhite));
      EXPECT_EQ(cells[21][column].foreground, PaletteNumber(kRed));
    }
    EXPECT_EQ(cells[21][2 + 6 * slot].character, U'萬');
  }

  pane.Keys("Space");
  EXPECT_TRUE(ShowsDriverText(pane, "RIGHT RET SPACE", "-C", [&](Machine& machine) {
    MoveCursor(19, 6);
    PrintText(std::string(75, ' '), false);
    DrawWinningTiles(TextsIn(Language::kJapanese), hand.WaitFlags);
    problem(machine);
  }));

  // Page Down and Page Up are ROLL UP and ROLL DOWN: the timer panel comes and goes.
  const auto timerShown = [](const std::vector<std::string>& t) {
    return TextOfPane(t)[1].find("[ TIMER ]") != std::string::npos;
  };
  pane.Keys("NPage");
  EXPECT_TRUE(pane.WaitForText(timerShown, kScreenLimit, text)) << Joined(text);
  pane.Keys("PPage");
  EXPECT_TRUE(pane.WaitForText([&](const auto& t) { return !timerShown(t); }, kScreenLimit, text))
      << Joined(text);

  pane.Keys("Escape");
  EXPECT_TRUE(pane.WaitForText(
      [](const std::vector<std::string>& t) {
        return TextOfPane(t)[6].find("［メニュ－］") != std::string::npos;
      },
      kScreenLimit, text))
      << Joined(text);
  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForStatus(15s), std::optional<int>(0));
  const std::string after = Joined(pane.Text());
  EXPECT_NE(after.find("tenpaku: no audio device"), std::string::npos) << after;
}

TEST_F(TerminalTest, ASmallPaneShowsTheSizeMessageUntilItIsLargeEnough) {
  const std::filesystem::path audio = std::filesystem::temp_directory_path() /
                                      ("tenpaku-terminal-mute-" + std::to_string(getpid()));
  TmuxPane pane({"tenpaku", "--terminal", "--mute"},
                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string()}, 70, 20);
  std::vector<std::string> text;
  EXPECT_TRUE(pane.WaitForText(
      [](const std::vector<std::string>& t) {
        const std::string all = Joined(t);
        return all.find("80 x 25") != std::string::npos && all.find("70 x 20") != std::string::npos;
      },
      kScreenLimit, text))
      << Joined(text);
  pane.Resize(80, 25);
  EXPECT_TRUE(ShowsDriverText(pane, "", "", {}, kOpeningLimit));

  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForStatus(15s), std::optional<int>(0));
  ExpectTerminalPutBack(pane);
  // --mute: no audio device was opened.
  EXPECT_FALSE(std::filesystem::exists(audio));
}

TEST_F(TerminalTest, SignalsAndAClosedTerminalEndItWithTheTerminalPutBack) {
  struct EndCase {
    const char* name;
    int signal;  // 0: the pane is closed
  };
  for (const EndCase& c : {EndCase{"SIGINT", SIGINT}, EndCase{"SIGTERM", SIGTERM},
                           EndCase{"SIGHUP", SIGHUP}, EndCase{"closed pane", 0}}) {
    SCOPED_TRACE(c.name);
    TmuxPane pane({"tenpaku", "--terminal", "--mute"}, {});
    std::vector<std::string> text;
    // The opening has begun: the title is on the screen.
    ASSERT_TRUE(pane.WaitForText(
        [](const std::vector<std::string>& t) {
          return Joined(t).find("麻雀待牌鍛錬") != std::string::npos;
        },
        kOpeningLimit, text));
    const std::optional<pid_t> pid = pane.ProgramPid();
    ASSERT_TRUE(pid.has_value());
    if (c.signal == 0) {
      pane.Close();
      // Its parent is gone with the pane: the program must end by itself.
      const auto deadline = std::chrono::steady_clock::now() + kEndLimit;
      while (Running(*pid) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
      }
      EXPECT_FALSE(Running(*pid));
      continue;
    }
    kill(*pid, c.signal);
    EXPECT_EQ(pane.WaitForStatus(kEndLimit), std::optional<int>(0));
    ExpectTerminalPutBack(pane);
  }
}

}  // namespace
}  // namespace terminal_test
