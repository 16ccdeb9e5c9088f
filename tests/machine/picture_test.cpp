/*
 * Draws text and graphics on the test machine, merges them into one array of colour numbers and
 * compares that array with the glyph bitmaps. The same array then goes to the PNG writer and is
 * read back through the palette. Compose has to follow the last drawing call and come before
 * pixels are read, since later drawing does not reach the array by itself. The glyph and colour
 * tests need no machine and check the tables that the merged picture rests on.
 */
#include "machine/picture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "fixture.h"
#include "machine/glyphs.h"
#include "tests/support/png_reader.h"

namespace {

class PictureTest : public MachineTest {
 protected:
  Picture picture{};
  void Compose() { ComposePicture(m, picture); }
  // Pixels count from 0 and lie row by row. There is no range check, so callers must keep x and y
  // on the screen.
  std::uint8_t At(int x, int y) const {
    return picture[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  // Pixels of the cell (row, column) that show `colour`.
  int CellPixelsOf(int row, int column, int colour) const {
    // Rows and columns count from 1, as for MoveCursor, and a cell is 8 by 16 pixels. Row 2,
    // column 80 covers y 16 to 31 and x 632 to 639. A cell of one colour gives 128.
    int count = 0;
    for (int y = 16 * (row - 1); y < 16 * row; ++y) {
      for (int x = 8 * (column - 1); x < 8 * column; ++x) count += At(x, y) == colour;
    }
    return count;
  }
};

TEST_F(PictureTest, GlyphPixelsShowTextColourOverGraphics) {
  FillBox(0, 0, 639, 399, kBlue);
  SetTextColour(kYellow);
  PrintText("A", false);
  Compose();
  const Glyph a = GlyphFor('A');
  ASSERT_EQ(a.width, 8);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The high bit of a row's byte is the leftmost pixel, so x = 0 tests 0x80 and x = 7 tests
      // 0x01.
      const bool on = a.rows[y] & (0x80 >> x);
      EXPECT_EQ(At(x, y), on ? kYellow : kBlue) << x << "," << y;
    }
  }
}

TEST_F(PictureTest, BlackTextOnWhiteBoxShowsBlackCharacters) {
  FillBox(0, 0, 159, 15, kWhite);
  SetTextColour(kBlack);
  PrintText(Sjis("白い箱"), false);
  Compose();
  const int black = CellPixelsOf(1, 1, kBlack) + CellPixelsOf(1, 2, kBlack);
  EXPECT_GT(black, 20);
  // Two cells hold 2 * 128 = 256 pixels, so this sum leaves no room for a third colour in the
  // first character.
  EXPECT_EQ(black + CellPixelsOf(1, 1, kWhite) + CellPixelsOf(1, 2, kWhite), 256);
}

TEST_F(PictureTest, BlanksOverTextLeaveTheGraphics) {
  FillBox(0, 0, 639, 399, kMagenta);
  PrintText(Sjis("麻雀abc"), false);
  MoveCursor(1, 1);
  PrintText(Sjis("　 "), false);  // full-width blank, then a blank over 雀's left half
  Compose();
  // Column 4 held the right half of 雀 and was not printed over; overwriting the left half must
  // clear it as well.
  for (int column = 1; column <= 4; ++column) {
    EXPECT_EQ(CellPixelsOf(1, column, kMagenta), 128) << column;
  }
  // The "a" in column 5 must survive, which shows that only the touched characters were cleared.
  EXPECT_LT(CellPixelsOf(1, 5, kMagenta), 128);
}

TEST_F(PictureTest, DoubleWidthGlyphSpansTwoCellsAndWrapsWhole) {
  // One cell is left on the row, too few for a double-width character, so the arrow must move
  // whole to row 2, column 1.
  MoveCursor(1, 80);
  SetTextColour(kRed);
  PrintText(Sjis("→"), false);
  Compose();
  EXPECT_EQ(CellPixelsOf(1, 80, kRed), 0);
  const Glyph arrow = GlyphFor(0x81A8);
  ASSERT_EQ(arrow.width, 16);
  int lit = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // A 16-wide glyph has two bytes a row. Pixel x = 11 of row y is in byte 2 * y + 1 under the
      // mask 0x80 >> 3 = 0x10.
      const bool on = arrow.rows[2 * y + x / 8] & (0x80 >> (x % 8));
      lit += on;
      EXPECT_EQ(At(x, 16 + y), on ? kRed : kBlack) << x << "," << y;
    }
  }
  // Without this an empty glyph would pass the comparison above.
  EXPECT_GT(lit, 10);
}

TEST(GlyphTest, ProgramCharactersHaveGlyphsOfTheirWidth) {
  // Every character that the program's screen texts use.
  const std::string singles = Sjis(" #%()*-.012345<=>?@ABCDEFGHIKLMNOPQRSTUW[]acentz･ｰｽﾍﾟ");
  const std::string doubles = Sjis(
      "←↑→↓　、。々『』あいうえおかがきくぐけこごさしじすずせそただちっつてでとなにのはばへべまみ"
      "めもやょよらりるれろわをんイクグゲシジスタチッツテトニパヒプベマムメャュラリルレロン・ー一七"
      "三下並中九了二五人仕付以体何作使例値偏入八六再分切判前力動合同含味問四回囲在均場増変外多大始"
      "実容小少属差平度引形役待後徐得必思惑想意態戸戻手打択押持数整断方早明易時最枚検様標次比法清測"
      "準熟牌状理生用画異白的目直相知確示程突立答範素終練繰習考耐能自良色萬行表複要解計討訓許試認説"
      "読起較返進遅違選錬鍛長間際雀雑難面音頁頭題麻－／０１２３４５６７８９ＡＥＫＮＰＴＵ［］");
  for (const char c : singles) {
    // Half-width katakana have bytes above 0x7F. Where char is signed, widening one directly would
    // give a code such as 0xFFB0 instead of 0xB0.
    const auto code = static_cast<std::uint8_t>(c);
    EXPECT_EQ(GlyphFor(code).width, 8) << std::hex << int{code};
  }
  // An odd length would make the last pair read past the text, and a stray single-byte character
  // would shift the pairs after it.
  ASSERT_EQ(doubles.size() % 2, 0u);
  for (std::size_t i = 0; i < doubles.size(); i += 2) {
    // The lead byte goes in the upper half: 0x81 and 0xA8 give 0x81A8.
    const auto code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(doubles[i]) << 8 |
                                                 static_cast<std::uint8_t>(doubles[i + 1]));
    const Glyph glyph = GlyphFor(code);
    EXPECT_EQ(glyph.width, 16) << Utf8FromSjis(doubles.substr(i, 2));
    // The full-width blank has a width but no lit pixels.
    if (code == 0x8140) continue;
    int lit = 0;
    // Counts bytes that are not zero, 2 for each of 16 rows; one is enough to tell a drawn glyph
    // from an empty one.
    for (int b = 0; b < 32; ++b) lit += glyph.rows[b] != 0;
    EXPECT_GT(lit, 0) << Utf8FromSjis(doubles.substr(i, 2));
  }
}

// Pixels of a double-width glyph in its outer columns: 0..3 and 12..15.
std::pair<int, int> OuterPixels(const char* character) {
  const std::string code = Sjis(character);
  const Glyph glyph = GlyphFor(static_cast<std::uint16_t>(
      static_cast<std::uint8_t>(code[0]) << 8 | static_cast<std::uint8_t>(code[1])));
  EXPECT_EQ(glyph.width, 16) << character;
  int left = 0, right = 0;
  for (int y = 0; y < 16; ++y) {
    // Adds up masked byte values, not single pixels: 0xF0 keeps columns 0 to 3 of the left byte,
    // 0x0F keeps columns 12 to 15 of the right one. Callers only ask whether a sum is zero.
    left += glyph.rows[2 * y] & 0xF0;
    right += glyph.rows[2 * y + 1] & 0x0F;
  }
  return {left, right};
}

TEST(GlyphTest, NarrowUnifontGlyphsFillDoubleWidthCells) {
  // Unifont draws the arrows 8 wide. The vertical ones are centred in the 16-wide cell; the
  // horizontal ones take the long arrows' glyphs and reach across the whole cell.
  for (const char* arrow : {"↑", "↓"}) {
    const auto [left, right] = OuterPixels(arrow);
    EXPECT_EQ(left + right, 0) << arrow;
  }
  for (const char* arrow : {"→", "←"}) {
    const auto [left, right] = OuterPixels(arrow);
    EXPECT_GT(left, 0) << arrow;
    EXPECT_GT(right, 0) << arrow;
  }
}

TEST(GlyphTest, BlanksAndCodesWithoutCharactersShowNothing) {
  for (const std::uint16_t blank : {std::uint16_t{0x20}, std::uint16_t{0x8140}}) {
    const Glyph glyph = GlyphFor(blank);
    // A blank is a character with a width and no pixels, while a code without a character has
    // width 0. The loop below would check nothing at width 0.
    ASSERT_NE(glyph.width, 0);
    for (int b = 0; b < glyph.width * 2; ++b) EXPECT_EQ(glyph.rows[b], 0) << std::hex << blank;
  }
  for (const int none :
       {0x00, 0x0D, 0x7F, 0x80, 0x81, 0xA0, 0xFD, 0xFF, 0x817F, 0x8120, 0x85FF, 0xFFFF, 0x1234}) {
    EXPECT_EQ(GlyphFor(static_cast<std::uint16_t>(none)).width, 0) << std::hex << none;
  }
}

TEST(ColourTest, EightFullIntensityColours) {
  const std::array<std::uint8_t, 3> expected[8] = {{0, 0, 0},     {0, 0, 255},    {0, 255, 0},
                                                   {0, 255, 255}, {255, 0, 0},    {255, 0, 255},
                                                   {255, 255, 0}, {255, 255, 255}};
  // The colour number's bits are blue 1, green 2 and red 4, so 6 is red with green, yellow.
  for (int c = 0; c < 8; ++c) EXPECT_EQ(ColourRgb(c), expected[c]) << c;
}

// The window's texture takes 0xAARRGGBB, the page's canvas the bytes R, G, B, A (0xAABBGGRR).
TEST(ColourTest, PackedPalettesPutRedAndBlueWhereEachFrontEndReadsThem) {
  const std::array<std::uint32_t, 8> argb = PackedPalette(PixelPacking::kArgb);
  const std::array<std::uint32_t, 8> abgr = PackedPalette(PixelPacking::kAbgr);
  struct Case {
    int colour;
    std::uint32_t argb, abgr;
  };
  // Black, green and white look the same in both packings; blue, red and yellow are the ones that
  // reveal swapped channels. Alpha is 0xFF throughout.
  for (const Case& c :
       {Case{kBlack, 0xFF000000u, 0xFF000000u}, Case{kBlue, 0xFF0000FFu, 0xFFFF0000u},
        Case{kGreen, 0xFF00FF00u, 0xFF00FF00u}, Case{kRed, 0xFFFF0000u, 0xFF0000FFu},
        Case{kYellow, 0xFFFFFF00u, 0xFF00FFFFu}, Case{kWhite, 0xFFFFFFFFu, 0xFFFFFFFFu}}) {
    EXPECT_EQ(argb[static_cast<std::size_t>(c.colour)], c.argb) << c.colour;
    EXPECT_EQ(abgr[static_cast<std::size_t>(c.colour)], c.abgr) << c.colour;
  }
}

TEST_F(PictureTest, PngHoldsThePictureAndFailureIsReported) {
  // Text over graphics in several colours, black on white and a character wrapped at column 80.
  FillBox(0, 0, 639, 399, kBlue);
  FillBox(40, 40, 300, 120, kWhite);
  DrawBox(20, 20, 620, 380, kMagenta);
  DrawLine(20, 380, 380, 20, kYellow);
  FillBox(0, 16, 639, 31, kGreen);
  const int colours[] = {kRed, kCyan, kYellow, kWhite, kMagenta, kGreen, kBlack};
  MoveCursor(2, 1);
  for (const int colour : colours) {
    SetTextColour(colour);
    PrintText(Sjis("麻雀待牌 "), false);
  }
  MoveCursor(4, 7);
  SetTextColour(kBlack);
  PrintText(Sjis("黒い文字　ｽﾍﾟｰｽ 2.67"), false);
  MoveCursor(5, 7);
  PrintText(Sjis("一二三四五六七八九萬 →←↑↓"), false);
  MoveCursor(10, 79);
  SetTextColour(kWhite);
  PrintText(Sjis("x萬y"), false);  // 萬 wraps to row 11
  Compose();

  const std::string path = std::string(TENPAKU_BINARY_DIR) + "/machine_picture.png";
  ASSERT_TRUE(WritePng(path, picture));
  const RgbImage image = ReadPng(path);
  ASSERT_EQ(image.width, kScreenWidth);
  ASSERT_EQ(image.height, kScreenHeight);
  const std::vector<std::uint8_t>& rgb = image.rgb;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const auto c = ColourRgb(picture[i]);
    // Each pixel takes three bytes, so pixel i starts at 3 * i. The assertion stops at the first
    // difference instead of reporting a whole screen of them.
    ASSERT_TRUE(rgb[3 * i] == c[0] && rgb[3 * i + 1] == c[1] && rgb[3 * i + 2] == c[2]) << i;
  }
  // A folder that does not exist must give false, not an exception or a silent success.
  EXPECT_FALSE(WritePng(std::string(TENPAKU_BINARY_DIR) + "/no/such/folder/x.png", picture));
}

// A PNG write that fails part-way (here the file size limit stops it) leaves the earlier file
// as it was: the picture is written beside it and put in place only when whole.
TEST_F(PictureTest, AFailedPngWriteKeepsTheEarlierFile) {
  const std::filesystem::path folder =
      std::filesystem::path(TENPAKU_BINARY_DIR) / "machine_picture_failed_write";
  // Clears what an interrupted earlier run may have left, since the file count below expects a
  // single entry.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "chart.png";
  std::ofstream(path, std::ios::binary) << "the earlier chart";
  Compose();
  // The size limit is set in a child process, because it would otherwise also stop the later
  // writes of the test program.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process at the limit. Ignored, it lets the write fail with
    // an error that WritePng can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};  // less than any PNG of the screen
    setrlimit(RLIMIT_FSIZE, &limit);
    // _exit skips the exit handlers and the flushing of stream buffers copied from the parent,
    // which could print test output twice.
    _exit(WritePng(path.string(), picture) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code means something only for a child that ended normally, not for one killed by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the write should have failed";
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "the earlier chart");
  // One entry means that the failed write left no partial file beside the chart.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(folder);
}

}  // namespace
