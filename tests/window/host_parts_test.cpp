// The window host's parts that need no display: its options, its keys, its layout and its icon.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "front_ends/seam/host_options.h"
#include "front_ends/seam/icon.h"
#include "front_ends/window/key_map.h"
#include "front_ends/window/layout.h"
#include "machine/console.h"
#include "machine/key_table.h"
#include "machine/picture.h"

namespace {

// One command line and what parsing it must give. Where error is true the other expected values
// are not compared. A scale of 0 is what stands when no --scale is given.
struct OptionsCase {
  std::vector<std::string> args;
  int scale;
  bool aspect43;
  bool fullscreen;
  bool mute;
  // The arguments the host does not take, in their order and joined by single spaces.
  std::string commandLine;
  bool error;
};

TEST(HostOptions, TakesItsOwnOptionsAndLeavesTheRestToTheProgram) {
  // The rows fix these rules: a value follows "=" or comes as the next argument, a scale runs from
  // 1 to 16 with nothing after the digits, and a flag such as --mute takes no value. An unknown
  // option with two dashes is an error, while one with a single dash, such as -C, goes on to the
  // program. After "--" everything goes to the program, even --scale=2.
  const std::vector<OptionsCase> cases = {
      {{}, 0, false, false, false, "", false},
      {{"-C"}, 0, false, false, false, "-C", false},
      {{"--scale=3", "-c", "x"}, 3, false, false, false, "-c x", false},
      {{"--aspect=4:3", "--fullscreen", "--mute"}, 0, true, true, true, "", false},
      {{"a", "--mute", "b"}, 0, false, false, true, "a b", false},
      {{"--", "--scale=2", "-C"}, 0, false, false, false, "--scale=2 -C", false},
      {{"--scale=16"}, 16, false, false, false, "", false},
      {{"--scale=0"}, 0, false, false, false, "", true},
      {{"--scale=17"}, 0, false, false, false, "", true},
      {{"--scale=abc"}, 0, false, false, false, "", true},
      {{"--scale=2x"}, 0, false, false, false, "", true},
      {{"--scale="}, 0, false, false, false, "", true},
      {{"--aspect=16:9"}, 0, false, false, false, "", true},
      {{"--colour"}, 0, false, false, false, "", true},
      {{"--scale", "3", "-C"}, 3, false, false, false, "-C", false},
      {{"--aspect", "4:3"}, 0, true, false, false, "", false},
      {{"--scale"}, 0, false, false, false, "", true},
      {{"--mute=yes"}, 0, false, false, false, "", true},
  };
  for (const OptionsCase& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const ParsedOptions parsed = ParseHostOptions(c.args);
    EXPECT_EQ(!parsed.error.empty(), c.error);
    if (c.error) continue;
    EXPECT_EQ(parsed.options.scale, c.scale);
    EXPECT_EQ(parsed.options.aspect43, c.aspect43);
    EXPECT_EQ(parsed.options.fullscreen, c.fullscreen);
    EXPECT_EQ(parsed.options.mute, c.mute);
    EXPECT_EQ(parsed.options.commandLine, c.commandLine);
  }
}

TEST(HostOptions, ErrorNamesTheOffendingTextAndTheAllowedValues) {
  EXPECT_NE(ParseHostOptions({"--scale=abc"}).error.find("abc"), std::string::npos);
  EXPECT_NE(ParseHostOptions({"--scale=abc"}).error.find("from 1 to 16"), std::string::npos);
  EXPECT_NE(ParseHostOptions({"--aspect=16:9"}).error.find("4:3 or 1:1"), std::string::npos);
  // -h is taken by the host itself, unlike -C and -c, which are passed on.
  EXPECT_TRUE(ParseHostOptions({"-h"}).options.help);
  EXPECT_NE(ParseHostOptions({"--frobnicate"}).error.find("--frobnicate"), std::string::npos);
}

// One key press with its modifiers and the expected result. The key is a std::string because a
// code may contain a zero byte; it is empty when the press gives the program nothing.
struct KeyCase {
  SDL_Keycode sym;
  std::uint16_t mod;
  KeyAction action;
  std::string key;
};

TEST(KeyMap, PcKeysGiveTheMachinesCodes) {
  const std::string help(kKeyHelp);
  // Codes that begin with a zero byte are built with an explicit length of 2, since a plain
  // literal would end at that zero and give an empty string. F1 to F10 run from 0x3B to 0x44, and
  // with either Shift from 0x54 to 0x5D. PageDown belongs to kKeyRollUp and PageUp to
  // kKeyRollDown, so the two must not be swapped. Enter with either Alt toggles full screen and
  // gives no key.
  const std::vector<KeyCase> cases = {
      {SDLK_UP, KMOD_NONE, KeyAction::kProgramKey, std::string(kKeyUp)},
      {SDLK_DOWN, KMOD_NONE, KeyAction::kProgramKey, std::string(kKeyDown)},
      {SDLK_LEFT, KMOD_NONE, KeyAction::kProgramKey, std::string(kKeyLeft)},
      {SDLK_RIGHT, KMOD_NONE, KeyAction::kProgramKey, std::string(kKeyRight)},
      {SDLK_END, KMOD_NONE, KeyAction::kProgramKey, help},
      {SDLK_HOME, KMOD_NONE, KeyAction::kProgramKey, std::string(kKeyHome)},
      {SDLK_HOME, KMOD_LSHIFT, KeyAction::kProgramKey, std::string(kKeyHome)},
      {SDLK_PAGEDOWN, KMOD_NONE, KeyAction::kProgramKey, std::string(kKeyRollUp)},
      {SDLK_PAGEUP, KMOD_NONE, KeyAction::kProgramKey, std::string(kKeyRollDown)},
      {SDLK_INSERT, KMOD_NONE, KeyAction::kProgramKey, std::string(kKeyIns)},
      {SDLK_DELETE, KMOD_NONE, KeyAction::kProgramKey, std::string(kKeyDel)},
      {SDLK_ESCAPE, KMOD_NONE, KeyAction::kProgramKey, "\x1B"},
      {SDLK_RETURN, KMOD_NONE, KeyAction::kProgramKey, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, KeyAction::kProgramKey, "\r"},
      {SDLK_BACKSPACE, KMOD_NONE, KeyAction::kProgramKey, "\b"},
      {SDLK_F1, KMOD_NONE, KeyAction::kProgramKey, std::string("\0\x3B", 2)},
      {SDLK_F10, KMOD_NONE, KeyAction::kProgramKey, std::string("\0\x44", 2)},
      {SDLK_F1, KMOD_RSHIFT, KeyAction::kProgramKey, std::string("\0\x54", 2)},
      {SDLK_F10, KMOD_LSHIFT, KeyAction::kProgramKey, std::string("\0\x5D", 2)},
      {SDLK_F11, KMOD_NONE, KeyAction::kToggleFullscreen, ""},
      {SDLK_RETURN, KMOD_LALT, KeyAction::kToggleFullscreen, ""},
      {SDLK_KP_ENTER, KMOD_RALT, KeyAction::kToggleFullscreen, ""},
      // Printable keys come as text input, so that no press gives two keys.
      {SDLK_SPACE, KMOD_NONE, KeyAction::kNone, ""},
      {SDLK_a, KMOD_NONE, KeyAction::kNone, ""},
      {SDLK_F12, KMOD_NONE, KeyAction::kNone, ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    const MappedKey mapped = MapKeyPress(c.sym, c.mod);
    EXPECT_EQ(mapped.action, c.action);
    EXPECT_EQ(mapped.key, c.key);
  }
}

// The result has one string for each character, not for each byte: the row of two full-width
// characters gives two keys of two bytes. What cannot be converted is dropped without losing the
// characters after it.
TEST(KeyMap, TextBecomesOneKeyACharacterInCp932) {
  struct TextCase {
    std::string utf8;
    std::vector<std::string> keys;
  };
  const std::vector<TextCase> cases = {
      {" ", {" "}},
      {"aZ~", {"a", "Z", "~"}},
      {"ｽ", {"\xBD"}},  // half-width katakana: one byte
      {"あ萬", {"\x82\xA0", "\xE4\xDD"}},
      {"😀x", {"x"}},  // no CP932 code: dropped
      {"\xFF"
       "b",
       {"b"}},  // a stray byte is no character
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(KeysOfText(c.utf8), c.keys);
  }
}

// The picture is 640 x 400 at scale 1, or 640 x 480 with the 4:3 aspect, and both sides must fit.
// For 3840 x 2160 the limits are 3072 and 1728: scale 4 gives 2560 x 1600 and fits, scale 5 is
// 3200 wide and does not. With 4:3, scale 4 is 1920 high, so 3 is left. A desktop of size 0 still
// gives 1.
TEST(Layout, DefaultScaleIsTheLargestWithinEightyPercentOfTheDesktop) {
  struct ScaleCase {
    int width, height;
    bool aspect43;
    int scale;
  };
  const std::vector<ScaleCase> cases = {
      {1280, 1024, false, 1},                         // 2 x 640 = 1280 is more than 80 % of 1280
      {1600, 1000, false, 2},                         // 1280 x 800 is exactly 80 %
      {1920, 1080, false, 2}, {1920, 1080, true, 1},  // 960 is more than 864
      {2560, 1440, false, 2},                         // 1200 is more than 1152
      {3840, 2160, false, 4}, {3840, 2160, true, 3}, {640, 400, false, 1},  // never below 1
      {0, 0, false, 1},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(DefaultScale(c.width, c.height, c.aspect43), c.scale);
  }
}

// Here the whole window may be used, not 80 % of it, and the space left over is halved on each
// side. A width of 1279 is one short of 1280, so the scale falls to 1 and the offsets are (1279 -
// 640) / 2 = 319 and (800 - 400) / 2 = 200. In a window of 500 x 300 the same sum gives -70 and
// -50.
TEST(Layout, PictureKeepsAWholeScaleCentredOnBlack) {
  struct RectCase {
    int width, height;
    bool aspect43;
    Rect rect;
  };
  const std::vector<RectCase> cases = {
      {640, 400, false, {0, 0, 640, 400}},      {1280, 800, false, {0, 0, 1280, 800}},
      {1279, 800, false, {319, 200, 640, 400}}, {1920, 1080, false, {320, 140, 1280, 800}},
      {1920, 1080, true, {320, 60, 1280, 960}}, {640, 480, true, {0, 0, 640, 480}},
      {500, 300, false, {-70, -50, 640, 400}},  // too small: scale 1, cropped evenly
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(PictureRect(c.width, c.height, c.aspect43), c.rect);
  }
}

// The square is cut from the crop origin; the black reached from its edges becomes transparent,
// black enclosed by colour stays.
TEST(Icon, CutFromTheCropOriginWithTheSurroundingBlackTransparent) {
  auto picture = std::make_unique<Picture>();
  picture->fill(kBlack);
  // The two origins differ and neither is 0, so ignoring the origin or exchanging x and y would
  // miss the frame.
  constexpr int kCropX = 100;
  constexpr int kCropY = 200;
  // A white frame at x 5..14, y 20..29 of the square, black inside, and red just outside.
  for (int y = 20; y <= 29; ++y) {
    for (int x = 5; x <= 14; ++x) {
      // The frame is closed and one pixel thick, so clearing that starts at the square's edges
      // cannot get inside it.
      const bool edge = x == 5 || x == 14 || y == 20 || y == 29;
      (*picture)[static_cast<std::size_t>((kCropY + y) * kScreenWidth + kCropX + x)] =
          edge ? kWhite : kBlack;
    }
  }
  (*picture)[static_cast<std::size_t>((kCropY - 1) * kScreenWidth + kCropX)] = kRed;
  // The red pixel lies in picture row 199, directly above the square's (0, 0). An origin one row
  // too high would bring it in and make that corner opaque.
  const std::vector<std::uint8_t> rgba = IconRgba(*picture, kCropX, kCropY);
  ASSERT_EQ(rgba.size(), static_cast<std::size_t>(kIconSize * kIconSize * 4));
  // The four bytes are widened to int so that a failure prints numbers, not characters.
  auto pixel = [&rgba](int x, int y) {
    const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kIconSize + x) * 4)];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(5, 20), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(pixel(14, 29), (std::vector<int>{255, 255, 255, 255}));
  // The same black as the surroundings, so only the alpha of 255 tells that it was kept.
  EXPECT_EQ(pixel(10, 25), (std::vector<int>{0, 0, 0, 255}));  // enclosed
  // One pixel left of the frame. Just the alpha is compared, so the colour under a transparent
  // pixel is left open.
  EXPECT_EQ(pixel(4, 20)[3], 0);
  EXPECT_EQ(pixel(25, 5)[3], 0);
  EXPECT_EQ(pixel(0, 0)[3], 0);  // the red above the square is not in it
  // The corner farthest from the origin, on the other side of the frame, must be cleared as well.
  EXPECT_EQ(pixel(kIconSize - 1, kIconSize - 1)[3], 0);
}

}  // namespace

namespace {

// --answer may stand alone, which means 1, or carry 0 or 1; --min-waits needs a value of at least
// 1. With neither given, answer is false and minWaits is 1, as the rows that set just one of them
// show.
TEST(HostOptions, ProgramOptionsAsTheCommandLineAndAPageQueryWriteThem) {
  struct Case {
    std::vector<std::string> args;
    bool answer;
    int minWaits;
    bool error;
  };
  const std::vector<Case> cases = {
      {{"--answer"}, true, 1, false},
      {{"--answer=1"}, true, 1, false},
      {{"--answer=0"}, false, 1, false},
      {{"--answer=yes"}, false, 1, true},
      {{"--min-waits", "3"}, false, 3, false},
      {{"--min-waits=9", "--answer"}, true, 9, false},
      {{"--min-waits=0"}, false, 1, true},
      {{"--min-waits"}, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ParsedOptions parsed = ParseHostOptions(c.args);
    EXPECT_EQ(!parsed.error.empty(), c.error) << parsed.error;
    if (c.error) continue;
    EXPECT_EQ(parsed.options.program.answer, c.answer);
    EXPECT_EQ(parsed.options.program.minWaits, c.minWaits);
  }
}

}  // namespace
