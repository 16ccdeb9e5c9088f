// tenpaku --terminal in a tmux pane, against the driver's text after the same keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "control/menu.h"
#include "hands/hand_state.h"
#include "hands/wait_finder.h"
#include "control/program_options.h"
#include "machine/console.h"
#include "machine/snapshot.h"
#include "machine/sound.h"
#include "progress/history.h"
#include "screens/tiles.h"
#include "tests/terminal/terminal_session.h"

namespace terminal_test {
namespace {

using namespace std::chrono_literals;

using front_end_runs::kEndLimit;
using front_end_runs::kOpeningLimit;
using front_end_runs::kScreenLimit;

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

// Whether any of SDL's audio threads (the device's, the device polling's) runs in `pid`.
bool AudioThreadsRun(pid_t pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.starts_with("SDLAudio") || name.starts_with("SDLHotplug")) return true;
  }
  return false;
}

// Waits until `done` holds or `limit` passes.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// `samples` from the first that sounds.
std::vector<std::int16_t> FromOnset(const std::vector<std::int16_t>& samples) {
  const auto onset =
      std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
  return {onset, samples.end()};
}

// The driver's text snapshot after `script` in answer mode with the history `file`.
std::string AnswerModeText(const std::filesystem::path& file, const std::string& script) {
  ProgramOptions options;
  options.answer = true;
  options.historyFile = file.string();
  std::string text;
  front_end_runs::RunOnDriver(
      script, {.options = options, .atEnd = [&text](Machine& m) { text = TextSnapshot(m); }});
  return text;
}

class TerminalTest : public ::testing::Test {
 protected:
  // The pane's width of characters follows the same table as the program's.
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }

  // Waits until the pane shows the driver's text for `script`, without the row that gives way
  // (0..24) on a pane of 24 rows; false with a failure otherwise.
  static bool ShowsDriverText(const TmuxPane& pane, const std::string& script,
                              const std::string& commandLine = "",
                              const std::function<void(Machine&)>& finish = {},
                              std::chrono::milliseconds limit = kScreenLimit,
                              std::optional<int> givingWay = std::nullopt) {
    std::vector<std::string> expected = ExpectedRows(DriverText(script, commandLine, finish));
    if (givingWay) {
      expected.erase(expected.begin() + *givingWay);
      expected.emplace_back();
    }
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
        return all.find("80 x 24") != std::string::npos && all.find("70 x 20") != std::string::npos;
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

TEST_F(TerminalTest, TwentyFourRowsShowTheScreensWithoutTheirBlankLastRow) {
  TmuxPane pane({"tenpaku", "--terminal", "--mute"}, {}, 80, 24);
  EXPECT_TRUE(ShowsDriverText(pane, "", "", {}, kOpeningLimit, 24));
  pane.Keys("End");
  EXPECT_TRUE(ShowsDriverText(pane, "HELP", "", {}, kScreenLimit, 24));
  pane.Keys("Right");
  EXPECT_TRUE(ShowsDriverText(pane, "HELP RIGHT", "", {}, kScreenLimit, 24));
  // One row fewer is too small; 25 rows show all of them again.
  pane.Resize(80, 23);
  std::vector<std::string> text;
  EXPECT_TRUE(pane.WaitForText(
      [](const std::vector<std::string>& t) {
        const std::string all = Joined(t);
        return all.find("80 x 24") != std::string::npos && all.find("80 x 23") != std::string::npos;
      },
      kScreenLimit, text))
      << Joined(text);
  pane.Resize(80, 25);
  EXPECT_TRUE(ShowsDriverText(pane, "HELP RIGHT"));
  pane.Resize(80, 24);
  EXPECT_TRUE(ShowsDriverText(pane, "HELP RIGHT", "", {}, kScreenLimit, 24));
  pane.Keys("Escape");
  EXPECT_TRUE(ShowsDriverText(pane, "HELP RIGHT ESC", "", {}, kScreenLimit, 24));
  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForStatus(15s), std::optional<int>(0)) << Joined(pane.Text());
  ExpectTerminalPutBack(pane);
}

TEST_F(TerminalTest, TwentyFourRowsShowTheChartWithoutItsFirstRowAsNoRowIsBlank) {
  const std::filesystem::path history = std::filesystem::temp_directory_path() /
                                        ("tenpaku-terminal-history-" + std::to_string(getpid()));
  std::filesystem::remove(history);
  // Three problems judged, then the chart: its axes and labels reach rows 24 and 25.
  AnswerModeText(history, "RET wait=2 SPACE wait=1 SPACE wait=2 SPACE wait=1 SPACE wait=2 SPACE");
  std::vector<std::string> expected = ExpectedRows(AnswerModeText(history, "TAB"));
  ASSERT_NE(expected[23], "");
  ASSERT_NE(expected[24], "");
  expected.erase(expected.begin());
  expected.emplace_back();

  TmuxPane pane({"tenpaku", "--terminal", "--mute", "--answer", "--history=" + history.string()},
                {}, 80, 24);
  std::vector<std::string> text;
  ASSERT_TRUE(pane.WaitForText(
      [](const std::vector<std::string>& t) { return Joined(t).find("［メニュ－］") != std::string::npos; },
      kOpeningLimit, text))
      << Joined(text);
  pane.Keys("Tab");
  EXPECT_TRUE(pane.WaitForText(
      [&expected](const std::vector<std::string>& t) { return TextOfPane(t) == expected; },
      kScreenLimit, text))
      << Joined(text) << "instead of\n" << Joined(expected);
  pane.Keys("Escape");
  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForStatus(15s), std::optional<int>(0));
  std::filesystem::remove(history);
}

TEST_F(TerminalTest, SignalsAndAClosedTerminalEndItWithTheTerminalPutBack) {
  struct EndCase {
    const char* name;
    int signal;  // 0: the pane is closed
  };
  for (const EndCase& c :
       {EndCase{"SIGINT", SIGINT}, EndCase{"SIGTERM", SIGTERM}, EndCase{"SIGHUP", SIGHUP},
        EndCase{"SIGQUIT", SIGQUIT}, EndCase{"closed pane", 0}}) {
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
    // The status of a program that a signal ended.
    EXPECT_EQ(pane.WaitForStatus(kEndLimit), std::optional<int>(128 + c.signal));
    ExpectTerminalPutBack(pane);
  }
}

TEST_F(TerminalTest, TheAudioDeviceClosesInSilenceAndOpensForTheNextSoundWithItsSamplesWhole) {
  // The click of Down on the menu: the entries it adds to the log of the opening.
  const std::vector<SoundEvent> opening = front_end_runs::DriverSoundLog("wait=1");
  const std::vector<SoundEvent> withClick = front_end_runs::DriverSoundLog("wait=1 DOWN wait=2");
  ASSERT_GT(withClick.size(), opening.size());
  // Its samples as a device that opens for it gets them: from a silent beeper.
  Beeper beeper;
  beeper.SetDevicePlayback(true);
  for (std::size_t i = opening.size(); i < withClick.size(); ++i) {
    ASSERT_NE(withClick[i].kind, SoundEvent::kStop);
    beeper.Enqueue({withClick[i].hz, withClick[i].ticks});
  }
  beeper.Start(0);
  std::vector<std::int16_t> click(static_cast<std::size_t>(Beeper::kSampleRate));
  beeper.RenderSamples(click.data(), static_cast<int>(click.size()));
  ASSERT_TRUE(beeper.Idle());

  const std::filesystem::path audio = std::filesystem::temp_directory_path() /
                                      ("tenpaku-terminal-reopen-" + std::to_string(getpid()));
  TmuxPane pane({"tenpaku", "--terminal"},
                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string()});
  ASSERT_TRUE(ShowsDriverText(pane, "", "", {}, kOpeningLimit));
  const std::optional<pid_t> pid = pane.ProgramPid();
  ASSERT_TRUE(pid.has_value());
  // The opening's sound has ended: after its silence the device and SDL's audio close.
  EXPECT_TRUE(WaitUntil([&pid] { return !AudioThreadsRun(*pid); }, 10s));
  std::filesystem::remove(audio);
  pane.Keys("Down");
  // The device opens (the disk driver makes its file anew), plays and closes again.
  EXPECT_TRUE(WaitUntil([&pid] { return AudioThreadsRun(*pid); }, kEndLimit));
  EXPECT_TRUE(WaitUntil([&pid] { return !AudioThreadsRun(*pid); }, 10s));
  const std::vector<std::int16_t> heard = FromOnset(front_end_runs::ReadSamples(audio));
  const std::vector<std::int16_t> expected = FromOnset(click);
  ASSERT_GE(heard.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForStatus(15s), std::optional<int>(0));
  std::filesystem::remove(audio);
}

TEST_F(TerminalTest, AnUnknownTerminalEndsWithOneLineAndStatusOneLeavingNothingAllocated) {
  // Under the address sanitizer, memory left allocated would be reported and change the status.
  TmuxPane pane({"tenpaku", "--terminal", "--mute"},
                {"TERM=nonesuch", "ASAN_OPTIONS=detect_leaks=1"});
  EXPECT_EQ(pane.WaitForStatus(15s), std::optional<int>(1));
  const std::string after = Joined(pane.Text());
  const std::string message = "tenpaku: terminfo does not know the terminal TERM=nonesuch\n";
  EXPECT_EQ(after.substr(0, after.find_last_not_of('\n') + 1) + "\n", message);
}

TEST_F(TerminalTest, WhatWasJudgedBeforeASignalIsKept) {
  const std::filesystem::path history = std::filesystem::temp_directory_path() /
                                        ("tenpaku-terminal-kept-" + std::to_string(getpid()));
  std::filesystem::remove(history);
  TmuxPane pane({"tenpaku", "--terminal", "--mute", "--answer", "--history=" + history.string()},
                {});
  std::vector<std::string> text;
  const auto shows = [&pane, &text](const std::string& what) {
    return pane.WaitForText(
        [&what](const std::vector<std::string>& t) {
          return Joined(t).find(what) != std::string::npos;
        },
        kOpeningLimit, text);
  };
  ASSERT_TRUE(shows("［メニュ－］")) << Joined(text);
  pane.Keys("Enter");
  ASSERT_TRUE(shows("0／0")) << Joined(text);
  // Space with no waits entered skips the problem: the tally counts it apart, and at once the
  // signal.
  pane.Keys("Space");
  ASSERT_TRUE(shows("見送り 1")) << Joined(text);
  const std::optional<pid_t> pid = pane.ProgramPid();
  ASSERT_TRUE(pid.has_value());
  kill(*pid, SIGTERM);
  EXPECT_EQ(pane.WaitForStatus(kEndLimit), std::optional<int>(128 + SIGTERM));
  ExpectTerminalPutBack(pane);
  std::string error;
  const std::unique_ptr<History> kept = History::OpenForReading(history.string(), error);
  ASSERT_NE(kept, nullptr) << error;
  std::vector<HistoryRow> rows;
  ASSERT_TRUE(kept->ReadRows(rows, error)) << error;
  EXPECT_EQ(rows.size(), 1u);
  std::filesystem::remove(history);
}

TEST_F(TerminalTest, AStalledAudioDeviceNeitherHoldsUpTheProgramNorItsEnd) {
  struct StallCase {
    const char* name;
    bool opened;  // the pipe has a reader that never reads: the device stalls once it is full
    const char* ending;  // tmux key, or empty for the signal
    int signal;          // 0 with no key: the pane is closed
    int status;
  };
  for (const StallCase& c : {StallCase{"never opened, Escape", false, "Escape", 0, 0},
                             StallCase{"never opened, SIGTERM", false, "", SIGTERM, 128 + SIGTERM},
                             StallCase{"never read, Escape", true, "Escape", 0, 0},
                             StallCase{"never read, SIGINT", true, "", SIGINT, 128 + SIGINT},
                             StallCase{"never read, closed pane", true, "", 0, 0}}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path fifo = std::filesystem::temp_directory_path() /
                                       ("tenpaku-terminal-fifo-" + std::to_string(getpid()));
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = c.opened ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    {
      TmuxPane pane({"tenpaku", "--terminal"},
                    {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + fifo.string()});
      EXPECT_TRUE(ShowsDriverText(pane, "", "", {}, kOpeningLimit));
      const std::optional<pid_t> pid = pane.ProgramPid();
      ASSERT_TRUE(pid.has_value());
      if (*c.ending != '\0') {
        pane.Keys(c.ending);
      } else if (c.signal != 0) {
        kill(*pid, c.signal);
      } else {
        pane.Close();
      }
      if (*c.ending == '\0' && c.signal == 0) {
        // No one is left to wait for it: the program must end by itself.
        EXPECT_TRUE(WaitUntil([&pid] { return !Running(*pid); }, kEndLimit));
      } else {
        EXPECT_EQ(pane.WaitForStatus(kEndLimit), std::optional<int>(c.status));
        ExpectTerminalPutBack(pane);
      }
    }
    if (reader >= 0) close(reader);
    std::filesystem::remove(fifo);
  }
}

}  // namespace
}  // namespace terminal_test
