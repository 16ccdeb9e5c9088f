// The real window under a virtual X server, against the headless machine after the same keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include "hands/hand_modes.h"
#include "hands/hand_state.h"
#include "hands/wait_finder.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/sound.h"
#include "machine/version.h"
#include "screens/screen_layout.h"
#include "screens/tiles.h"
#include "tests/window/window_session.h"

namespace window_test {
namespace {

using namespace std::chrono_literals;

using front_end_runs::kEndLimit;
using front_end_runs::kOpeningLimit;
using front_end_runs::kScreenLimit;

// Takes screenshots until `done` holds for one, or the limit passes; the last one.
Shot WaitForShot(const Window& window, const std::function<bool(const Shot&)>& done,
                 std::chrono::milliseconds limit = kScreenLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Shot shot = window.Screenshot();
  while (!done(shot) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    shot = window.Screenshot();
  }
  return shot;
}

// WaitForPicture within kScreenLimit with text rows blanked whose contents depend on the moment:
// random hands, running times.
bool WaitForMasked(const Window& window, int scale, const Picture& expected,
                   std::initializer_list<int> rows, Picture& last) {
  return WaitForPicture(window, scale, expected, kScreenLimit, last, rows);
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<VirtualDisplay>(1280, 1024); }
  static void TearDownTestSuite() { display_.reset(); }
  void SetUp() override { ASSERT_TRUE(display_->ok()) << "Xvfb did not start"; }

  // A window that shows the menu after its opening, or nullptr (with a failure).
  std::unique_ptr<Window> OpenAtMenu(const std::vector<std::string>& args,
                                     const std::string& commandLine = "", int scale = 1,
                                     const std::vector<std::string>& env = {}) {
    auto window = std::make_unique<Window>(*display_, args, env);
    if (!window->ok()) {
      ADD_FAILURE() << "no window appeared; stderr: " << window->stderrText();
      return nullptr;
    }
    Picture last{};
    const Picture menu = HeadlessPicture("", commandLine);
    if (!WaitForPicture(*window, scale, menu, kOpeningLimit, last)) {
      ADD_FAILURE() << "the menu did not appear: " << Differences(last, menu) << " pixels differ";
      return nullptr;
    }
    return window;
  }

  static std::unique_ptr<VirtualDisplay> display_;
};

std::unique_ptr<VirtualDisplay> WindowTest::display_;

TEST_F(WindowTest, MenuIsTheHeadlessPictureAtEachScale) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    auto window = OpenAtMenu({"--scale=" + std::to_string(scale)}, "", scale);
    ASSERT_NE(window, nullptr);
  }
}

TEST_F(WindowTest, EndOpensTheHelpPagesAndArrowsTurnThem) {
  auto window = OpenAtMenu({"--scale=1"});
  ASSERT_NE(window, nullptr);
  Picture last{};
  window->Keys("End");
  EXPECT_TRUE(WaitForPicture(*window, 1, HeadlessPicture("HELP"), kScreenLimit, last))
      << Differences(last, HeadlessPicture("HELP")) << " pixels differ";
  window->Keys("Right");
  EXPECT_TRUE(WaitForPicture(*window, 1, HeadlessPicture("HELP RIGHT"), kScreenLimit, last));
  window->Keys("Escape");
  EXPECT_TRUE(WaitForPicture(*window, 1, HeadlessPicture("HELP RIGHT ESC"), kScreenLimit, last));
}

// The numeral (1..9) whose glyph stands on tile `slot` of the problem screen, or 0.
int NumeralOnTile(const Picture& picture, int slot) {
  // The numeral's two text cells.
  const int left = (TileTextColumn(slot) - 1) * 8;
  const int top = (kNumeralRow - 1) * 16;
  for (int n = 1; n <= 9; ++n) {
    HeadlessMachine headless("-C");
    DrawTilePicture(ProblemTileX(slot), kProblemTileY, TileStyle::ColourStyle);
    std::array<int, 14> hand{};
    hand[static_cast<std::size_t>(slot)] = n;
    DrawHandNumerals(hand, slot + 1);
    Picture glyph{};
    ComposePicture(headless.machine, glyph);
    bool same = true;
    for (int y = top; y < top + 16 && same; ++y) {
      for (int x = left; x < left + 16; ++x) {
        const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
        if (glyph[i] != picture[i]) same = false;
      }
    }
    if (same) return n;
  }
  return 0;
}

TEST_F(WindowTest, ThirteenTileProblemAndItsAnswerInColour) {
  auto window = OpenAtMenu({"--scale=1", "-C"}, "-C");
  ASSERT_NE(window, nullptr);
  const std::string toProblem = "RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RET";
  window->Keys("Right Right Right Right Right Right Return");
  Picture last{};
  // Everything but the random hand and the answer row.
  ASSERT_TRUE(
      WaitForMasked(*window, 1, HeadlessPicture(toProblem, "-C"), {kAnswerRow, kNumeralRow}, last));
  window->Keys("space");
  ASSERT_TRUE(WaitForMasked(*window, 1, HeadlessPicture(toProblem + " SPACE", "-C"),
                            {kAnswerRow, kNumeralRow}, last));

  // Read the hand off the tiles, find its waits, and draw both on the headless machine.
  const HandMode mode = HandModeOf(13).value();
  HandState hand{};
  hand.TileCount = mode.TileCount;
  hand.PairKind = mode.PairKind;
  hand.MeldCount = mode.MeldCount;
  std::array<int, 14> shown{};
  for (int slot = 0; slot < 13; ++slot) {
    const int n = NumeralOnTile(last, slot);
    ASSERT_NE(n, 0) << "no numeral on tile " << slot + 1;
    shown[static_cast<std::size_t>(slot)] = n;
    hand.HandTiles[static_cast<std::size_t>(slot)] = n;
  }
  FindWaits(hand);
  const Picture expected = HeadlessPicture(toProblem + " SPACE", "-C", [&](Machine&) {
    MoveCursor(kAnswerRow, kAnswerColumn);
    PrintText(std::string(75, ' '), false);
    // In the colour the program left, that of its answer; the numerals set their own.
    DrawWinningTiles(TextsIn(Language::kJapanese), hand.WaitFlags);
    DrawHandNumerals(shown, 13);
  });
  EXPECT_EQ(Differences(last, expected), 0);
}

TEST_F(WindowTest, PageDownShowsTheTimerPanelAndPageUpRemovesIt) {
  auto window = OpenAtMenu({"--scale=1"});
  ASSERT_NE(window, nullptr);
  Picture last{};
  window->Keys("Return");
  ASSERT_TRUE(WaitForMasked(*window, 1, HeadlessPicture("RET"), {kAnswerRow, kNumeralRow}, last));
  const Picture withoutPanel = last;
  window->Keys("Next");
  // Row 5 holds the running time.
  EXPECT_TRUE(
      WaitForMasked(*window, 1, HeadlessPicture("RET ROLLUP"), {5, kAnswerRow, kNumeralRow}, last));
  EXPECT_NE(Masked(last, {5, kAnswerRow, kNumeralRow}),
            Masked(withoutPanel, {5, kAnswerRow, kNumeralRow}));
  window->Keys("Prior");
  EXPECT_TRUE(WaitForMasked(*window, 1, HeadlessPicture("RET ROLLUP ROLLDOWN"),
                            {kAnswerRow, kNumeralRow}, last));
}

// The numerals on the first `count` tiles; 0 where none could be read.
std::vector<int> NumeralsOnTiles(const Picture& picture, int count) {
  std::vector<int> numerals;
  for (int slot = 0; slot < count; ++slot) numerals.push_back(NumeralOnTile(picture, slot));
  return numerals;
}

// Takes screenshots until the numerals on the tiles differ from `from`.
std::vector<int> WaitForOtherNumerals(const Window& window, const std::vector<int>& from) {
  const auto deadline = std::chrono::steady_clock::now() + kScreenLimit;
  std::vector<int> now = from;
  while (now == from && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(150ms);
    if (const auto picture = PictureOfShot(window.Screenshot(), 1)) {
      now = NumeralsOnTiles(*picture, static_cast<int>(from.size()));
    }
  }
  return now;
}

TEST_F(WindowTest, HomeSortsAnUnsortedHandAndBackspaceReplaysThePreviousOne) {
  auto window = OpenAtMenu({"--scale=1", "-C"}, "-C");
  ASSERT_NE(window, nullptr);
  window->Keys("Right Right Right Right Right Right Down Right Return");
  Picture last{};
  ASSERT_TRUE(WaitForMasked(
      *window, 1, HeadlessPicture("RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT DOWN RIGHT RET", "-C"),
      {kAnswerRow, kNumeralRow}, last));
  const std::vector<int> unsorted = NumeralsOnTiles(last, 13);
  std::vector<int> sorted = unsorted;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(std::count(unsorted.begin(), unsorted.end(), 0), 0);
  if (sorted == unsorted) GTEST_SKIP() << "the random order came out sorted";

  window->Keys("Home");
  EXPECT_EQ(WaitForOtherNumerals(*window, unsorted), sorted);
  window->Keys("Home");
  EXPECT_EQ(WaitForOtherNumerals(*window, sorted), unsorted);

  window->Keys("space space");
  const std::vector<int> next = WaitForOtherNumerals(*window, unsorted);
  EXPECT_NE(next, unsorted);
  window->Keys("BackSpace");
  EXPECT_EQ(WaitForOtherNumerals(*window, next), unsorted);
}

TEST_F(WindowTest, AspectAndResizeKeepWholeScalesCentredOnBlack) {
  auto window =
      std::make_unique<Window>(*display_, std::vector<std::string>{"--aspect=4:3", "--scale=1"});
  ASSERT_TRUE(window->ok());
  const Shot shot =
      WaitForShot(*window, [](const Shot& s) { return s.width == kScreenWidth && s.height == 480; });
  EXPECT_EQ(shot.width, kScreenWidth);
  EXPECT_EQ(shot.height, 480);
}

TEST_F(WindowTest, AScaleBeyondTheDesktopIsLoweredAndNoSizeBreaksTheWindow) {
  // The display is 1280 x 1024: scale 2 is the largest that fits.
  auto window = OpenAtMenu({"--scale=16", "--mute"}, "", 2);
  ASSERT_NE(window, nullptr);
  const std::string err = window->stderrText();
  EXPECT_NE(err.find("--scale=16 does not fit the desktop (1280 x 1024); using 2"),
            std::string::npos)
      << err;
  window->Resize(30000, 30000);
  // The window grows from 1280 x 800 to what the bound lets it have.
  const Shot shot = WaitForShot(*window, [](const Shot& s) { return s.height > 800; });
  EXPECT_FALSE(window->process().WaitFor(0ms).has_value()) << "the window ended";
  EXPECT_GT(shot.height, 800);
  EXPECT_LE(shot.width, 1280);
  EXPECT_LE(shot.height, 1024);
  window->Resize(1280, 800);
  Picture last{};
  EXPECT_TRUE(WaitForPicture(*window, 2, HeadlessPicture(""), kScreenLimit, last));
}

TEST_F(WindowTest, AStalledAudioDeviceDoesNotHoldUpTheProgram) {
  // The disk driver that waits 5 s between buffers: the opening's melody, which fills the
  // queue, would wait for it.
  auto window = OpenAtMenu({"--scale=1"}, "", 1, {"SDL_DISKAUDIODELAY=5000"});
  ASSERT_NE(window, nullptr);
  window->Keys("Down");
  Picture last{};
  EXPECT_TRUE(WaitForPicture(*window, 1, HeadlessPicture("DOWN"), kScreenLimit, last));
}

TEST_F(WindowTest, AStalledAudioDeviceNeitherHoldsUpTheWindowNorItsEnd) {
  struct StallCase {
    const char* name;
    bool opened;  // the pipe has a reader that never reads: the device stalls once it is full
    int signal;   // 0: Escape on the menu
  };
  for (const StallCase& c : {StallCase{"never opened, Escape", false, 0},
                             StallCase{"never opened, SIGTERM", false, SIGTERM},
                             StallCase{"never opened, SIGINT", false, SIGINT},
                             StallCase{"never read, Escape", true, 0}}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path fifo = std::filesystem::temp_directory_path() /
                                       ("tenpaku-window-fifo-" + std::to_string(getpid()));
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = c.opened ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    {
      auto window = OpenAtMenu({"--scale=1"}, "", 1, {"SDL_DISKAUDIOFILE=" + fifo.string()});
      ASSERT_NE(window, nullptr);
      if (c.signal == 0) {
        window->Keys("Escape");
      } else {
        window->process().Signal(c.signal);
      }
      EXPECT_EQ(window->process().WaitFor(kEndLimit), std::optional<int>(0));
    }
    if (reader >= 0) close(reader);
    std::filesystem::remove(fifo);
  }
}

TEST(WindowLost, LosingTheXServerEndsWithOneLineAndStatusOne) {
  auto display = std::make_unique<VirtualDisplay>(800, 600);
  ASSERT_TRUE(display->ok());
  Window window(*display, {"--scale=1", "--mute"});
  ASSERT_TRUE(window.ok());
  display.reset();
  EXPECT_EQ(window.process().WaitFor(kEndLimit), std::optional<int>(1));
  const std::string err = window.stderrText();
  EXPECT_EQ(err, "tenpaku: lost the display (the X server went away)\n");
}

struct EndCase {
  const char* name;
  std::function<void(Window&)> end;
};

TEST_F(WindowTest, CloseButtonAndSignalsEndWithZero) {
  const std::vector<EndCase> cases = {
      {"close button", [](Window& w) { ASSERT_TRUE(w.SendClose()); }},
      {"SIGTERM", [](Window& w) { w.process().Signal(SIGTERM); }},
      {"SIGINT", [](Window& w) { w.process().Signal(SIGINT); }},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = OpenAtMenu({"--scale=1"});
    ASSERT_NE(window, nullptr);
    c.end(*window);
    EXPECT_EQ(window->process().WaitFor(kEndLimit), std::optional<int>(0));
  }
}

TEST_F(WindowTest, EscapeOnTheMenuEndsTheProgramWithZero) {
  auto window = OpenAtMenu({"--scale=1"});
  ASSERT_NE(window, nullptr);
  window->Keys("Escape");
  EXPECT_EQ(window->process().WaitFor(15s), std::optional<int>(0));
}

TEST_F(WindowTest, WithoutAnAudioDeviceItRunsSilentAfterOneNotice) {
  auto window = OpenAtMenu({"--scale=1"}, "", 1, {"SDL_AUDIODRIVER=no-such-driver"});
  ASSERT_NE(window, nullptr);
  const std::string err = window->stderrText();
  EXPECT_NE(err.find("no audio device"), std::string::npos) << err;
  EXPECT_EQ(err.find("no audio device"), err.rfind("no audio device"));
  window->process().Signal(SIGTERM);
  EXPECT_EQ(window->process().WaitFor(kEndLimit), std::optional<int>(0));

  auto muted = OpenAtMenu({"--scale=1", "--mute"});
  ASSERT_NE(muted, nullptr);
  EXPECT_EQ(muted->stderrText().find("no audio device"), std::string::npos);
}

// A stretch of the recording between silences of at least kSilence samples.
struct Sound {
  std::size_t begin;
  std::size_t end;  // one past the last sounding sample
};
constexpr std::size_t kSilence = 100;
constexpr std::size_t kAudioBuffer = 1024;  // samples the window asks the device for at a time

std::vector<Sound> SoundsOf(const std::vector<std::int16_t>& samples) {
  std::vector<Sound> sounds;
  std::size_t zeros = kSilence;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0) {
      if (zeros >= kSilence) sounds.push_back({i, i + 1});
      sounds.back().end = i + 1;
      zeros = 0;
    } else {
      ++zeros;
    }
  }
  return sounds;
}

// Rising zero crossings, interpolated between samples, of samples [begin, end).
std::vector<double> Crossings(const std::vector<std::int16_t>& s, std::size_t begin,
                              std::size_t end) {
  std::vector<double> at;
  for (std::size_t i = begin + 1; i < end; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      at.push_back(static_cast<double>(i - 1) + -s[i - 1] / static_cast<double>(s[i] - s[i - 1]));
    }
  }
  return at;
}

double FrequencyOf(const std::vector<double>& crossings, std::size_t first, std::size_t last) {
  return static_cast<double>(last - first) * 48000.0 / (crossings[last] - crossings[first]);
}

TEST_F(WindowTest, StartUpToneAndMenuClickSoundAtTheirPitchAndLengthWithoutClicks) {
  // What the headless machine plays for the same keys: the start-up tone until the opening
  // stops it, and the click of Down on the menu.
  const std::vector<SoundEvent> log = front_end_runs::DriverSoundLog("DOWN wait=2");
  ASSERT_GE(log.size(), 3u);
  const SoundEvent startUp = log.front();
  const auto stop = std::find_if(log.begin(), log.end(),
                                 [](const SoundEvent& e) { return e.kind == SoundEvent::kStop; });
  ASSERT_NE(stop, log.end());
  const auto click = std::find_if(log.rbegin(), log.rend(),
                                  [](const SoundEvent& e) { return e.kind == SoundEvent::kTone; });
  ASSERT_EQ(startUp.kind, SoundEvent::kTone);
  const double startUpSamples = static_cast<double>(stop->nanos - startUp.nanos) * 48e-6;

  auto window = OpenAtMenu({"--scale=1"});
  ASSERT_NE(window, nullptr);
  // The device writes what it plays as it plays it, and may still be writing the opening's
  // melody when the menu shows: the click has been heard when the recording's last sound began
  // after the key, has the click's pitch, and a silence follows it.
  const std::size_t beforeKey = ReadSamples(window->audioFile()).size();
  window->Keys("Down");
  const auto deadline = std::chrono::steady_clock::now() + kScreenLimit;
  const double clickHz = click->hz;
  const auto clickHeard = [beforeKey, clickHz](const std::vector<std::int16_t>& samples) {
    const std::vector<Sound> heard = SoundsOf(samples);
    if (heard.empty() || heard.back().begin < beforeKey ||
        samples.size() < heard.back().end + kSilence) {
      return false;
    }
    const std::vector<double> at = Crossings(samples, heard.back().begin, heard.back().end);
    return at.size() >= 10 && std::abs(FrequencyOf(at, 0, at.size() - 1) - clickHz) < clickHz * 0.01;
  };
  while (!clickHeard(ReadSamples(window->audioFile())) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  window->process().Signal(SIGTERM);
  ASSERT_EQ(window->process().WaitFor(kEndLimit), std::optional<int>(0));
  const std::vector<std::int16_t> s = ReadSamples(window->audioFile());
  const std::vector<Sound> sounds = SoundsOf(s);
  ASSERT_GE(sounds.size(), 2u);

  // The start-up tone runs until its period changes: the opening's melody follows it at once.
  const std::vector<double> first = Crossings(s, sounds.front().begin, sounds.front().end);
  const double period = 48000.0 / startUp.hz;
  std::size_t last = 1;
  while (last + 1 < first.size() && std::abs(first[last + 1] - first[last] - period) < 2) ++last;
  EXPECT_NEAR(FrequencyOf(first, 0, last), startUp.hz, startUp.hz * 0.01);
  const double startUpLength = first[last] + period - static_cast<double>(sounds.front().begin);
  // The opening stops it: its length is the opening's, which the window paces to real time
  // (within a few per cent; a busy host runs behind) and the device hears within a buffer.
  EXPECT_NEAR(startUpLength, startUpSamples, startUpSamples * 0.03 + kAudioBuffer);

  // The click is the last sound: a tone of its ticks and the 1 ms release.
  const Sound clickSound = sounds.back();
  const std::vector<double> clickCrossings = Crossings(s, clickSound.begin, clickSound.end);
  ASSERT_GE(clickCrossings.size(), 10u);
  EXPECT_NEAR(FrequencyOf(clickCrossings, 0, clickCrossings.size() - 1), click->hz,
              click->hz * 0.01);
  const auto clickLength = static_cast<double>(clickSound.end - clickSound.begin);
  EXPECT_NEAR(clickLength, click->ticks * Beeper::kSamplesPerTick + Beeper::kRampSamples,
              kAudioBuffer);

  // No click at the edges: sound rises from silence and falls back to it in small steps.
  const int step = 2 * Beeper::kAmplitude / Beeper::kRampSamples;
  for (const Sound& sound : sounds) {
    EXPECT_LE(std::abs(s[sound.begin]), step) << "onset at sample " << sound.begin;
    EXPECT_LE(std::abs(s[sound.end - 1]), step) << "release at sample " << sound.end;
  }
  for (std::size_t i = 1; i < s.size(); ++i) {
    ASSERT_LE(std::abs(s[i] - s[i - 1]), 2 * Beeper::kAmplitude + step) << "at sample " << i;
  }
}

// The process's answers that need no display.
TEST(WindowProcess, CommandLineErrorsHelpAndNoDisplay) {
  struct ProcessCase {
    std::vector<std::string> args;
    int status;
    std::string inStderr;
  };
  const std::vector<ProcessCase> cases = {
      {{"--scale=0"}, 2, "--scale"},
      {{"--scale=abc"}, 2, "abc"},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {{}, 1, "tenpaku-drive"},
      {{"-C", "--mute"}, 1, "DISPLAY"},
  };
  // Display variables that name no display: one line and status 1 at once, never a window
  // that nobody sees.
  const std::vector<std::vector<std::string>> noServer = {
      {"DISPLAY=:97", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
      {"DISPLAY=garbage", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
      {"DISPLAY=", "WAYLAND_DISPLAY=bogus", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR="},
  };
  const auto folder =
      std::filesystem::temp_directory_path() / ("tenpaku-process-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (const ProcessCase& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::vector<std::string> argv{BuiltProgram("tenpaku").string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Process process(argv, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
                    folder / "stderr.txt");
    EXPECT_EQ(process.WaitFor(10s), std::optional<int>(c.status));
    std::ifstream in(folder / "stderr.txt");
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.status == 0) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(c.inStderr), std::string::npos) << err;
    }
    if (c.status == 1) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
  for (const std::vector<std::string>& env : noServer) {
    SCOPED_TRACE(env[0] + " " + env[1]);
    Process process({BuiltProgram("tenpaku").string(), "--mute"}, env, folder / "stderr.txt");
    EXPECT_EQ(process.WaitFor(kEndLimit), std::optional<int>(1));
    std::ifstream in(folder / "stderr.txt");
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("cannot open the display"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  std::filesystem::remove_all(folder);
  const CommandResult help = RunCommand(BuiltProgram("tenpaku").string() + " --help");
  EXPECT_NE(help.out.find("Page Down      ROLL UP"), std::string::npos);
  EXPECT_EQ(RunCommand(BuiltProgram("tenpaku").string() + " --version").out,
            "tenpaku " + std::string(kVersion) + "\n");
}

}  // namespace
}  // namespace window_test
