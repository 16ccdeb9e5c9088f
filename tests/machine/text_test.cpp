/*
 * Drives the text screen through free functions such as MoveCursor and PrintText, then checks the
 * cells, cursor, pixels and clock of the machine behind them. Each test starts on a new machine
 * with the cursor at row 1, column 1, so several print without moving it first. Column 81 is a
 * real cursor state: the row is full, but the wrap has not happened yet. Row() drops trailing
 * blanks, while Cell() exposes the halves of double-width characters.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "machine/machine.h"

namespace {

using TextTest = MachineTest;

TEST_F(TextTest, PrintsAtCursorInTextColourAndMovesOn) {
  MoveCursor(3, 10);
  SetTextColour(4);
  PrintText(Sjis("麻雀 ab"), false);
  // Two double-width characters fill columns 10 to 13, then a blank, a and b fill 14 to 16, which
  // leaves the cursor at 17.
  EXPECT_EQ(Row(3), std::string(9, ' ') + "麻雀 ab");
  EXPECT_EQ(m.cursorRow, 3);
  EXPECT_EQ(m.cursorColumn, 17);
  EXPECT_EQ(Cell(3, 10).half, TextCell::kLeftHalf);
  EXPECT_EQ(Cell(3, 11).half, TextCell::kRightHalf);
  EXPECT_EQ(Cell(3, 11).code, Cell(3, 10).code);
  EXPECT_EQ(Cell(3, 16).colour, 4);
  PrintText("c");  // with a line feed
  EXPECT_EQ(m.cursorRow, 4);
  EXPECT_EQ(m.cursorColumn, 1);
}

TEST_F(TextTest, EightyColumnsThenLineFeedTakesOneRow) {
  PrintText(std::string(kTextColumns, 'x'), false);
  EXPECT_EQ(m.cursorColumn, 81);
  EXPECT_EQ(m.cursorRow, 1);
  // The feed uses up the pending wrap. Had the 80th character wrapped at once, y would land on row
  // 3 below an empty row.
  PrintText("", true);
  EXPECT_EQ(m.cursorRow, 2);
  EXPECT_EQ(m.cursorColumn, 1);
  PrintText("y", false);
  EXPECT_EQ(Row(2), "y");
}

TEST_F(TextTest, RowChangesOnlyWhenNextCharacterArrives) {
  MoveCursor(5, 80);
  PrintText("a", false);
  EXPECT_EQ(m.cursorRow, 5);
  EXPECT_EQ(m.cursorColumn, 81);
  PrintText("b", false);
  EXPECT_EQ(Row(6), "b");
  EXPECT_EQ(m.cursorColumn, 2);
}

TEST_F(TextTest, DoubleWidthAtColumnEightyWrapsWhole) {
  MoveCursor(2, 80);
  // One cell is left on row 2, so it stays blank and both halves go to row 3.
  PrintText(Sjis("萬"), false);
  EXPECT_EQ(Cell(2, 80).code, 0x20);
  EXPECT_EQ(Row(3), "萬");
  EXPECT_EQ(Cell(3, 1).half, TextCell::kLeftHalf);
  EXPECT_EQ(Cell(3, 2).half, TextCell::kRightHalf);
  EXPECT_EQ(m.cursorColumn, 3);
}

TEST_F(TextTest, LineFeedOnRowTwentyFourScrollsWindowButNotRowTwentyFive) {
  for (int row = 1; row <= kTextRows; ++row) {
    MoveCursor(row, 1);
    PrintText(std::to_string(row), false);
  }
  FillBox(0, 0, 639, 399, kBlue);
  MoveCursor(24, 5);
  PrintText("", true);
  EXPECT_EQ(Row(1), "2");
  EXPECT_EQ(Row(23), "24");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "25");
  EXPECT_EQ(m.cursorRow, 24);
  EXPECT_EQ(Pixel(5, 5), kBlue);  // the graphics stay

  MoveCursor(25, 3);
  PrintText("z", true);  // a line feed on row 25 scrolls too and lands on row 24
  EXPECT_EQ(Row(25), "25z");
  EXPECT_EQ(Row(1), "3");
  EXPECT_EQ(m.cursorRow, 24);
  EXPECT_EQ(m.cursorColumn, 1);
}

TEST_F(TextTest, OverwritingHalfOfDoubleWidthCharacterBlanksTheOtherHalf) {
  // The row starts as 麻 (columns 1-2), two blanks, 雀 (columns 5-6).
  struct Case {
    int column;
    const char* text;
    const char* expected;
  } cases[] = {
      {2, "x", " x  雀"},   // 麻's right half
      {5, "y", "麻  y"},    // 雀's left half
      {6, "z", "麻   z"},   // 雀's right half
      {2, "白", " 白 雀"},  // 麻's right half and a blank
      {4, "白", "麻 白"},   // a blank and 雀's left half
      {5, "白", "麻  白"},  // exactly over 雀
  };
  for (const Case& c : cases) {
    MoveCursor(1, 1);
    PrintText(Sjis("麻  雀"), false);
    MoveCursor(1, c.column);
    PrintText(Sjis(c.text), false);
    EXPECT_EQ(Row(1), c.expected) << c.column << " " << c.text;
    // No half may stand alone. Printing 白 at column 4 covers columns 4 and 5, so the rest of 雀 in
    // column 6 must turn blank.
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = Cell(1, column);
      if (cell.half == TextCell::kLeftHalf) {
        EXPECT_EQ(Cell(1, column + 1).half, TextCell::kRightHalf) << column;
      }
      if (cell.half == TextCell::kRightHalf) {
        EXPECT_EQ(Cell(1, column - 1).half, TextCell::kLeftHalf) << column;
      }
    }
    PrintText(Sjis("      "), false);
  }
}

TEST_F(TextTest, ClearScreenBlanksBothLayersAndKeepsColour) {
  SetTextColour(5);
  // The default line feed moves the cursor to row 2, so the return to row 1 below is a real
  // change.
  PrintText("abc");
  FillBox(0, 0, 100, 100, kWhite);
  ClearScreen();
  EXPECT_EQ(m.textColour, 5);
  EXPECT_EQ(m.cursorRow, 1);
  EXPECT_EQ(m.cursorColumn, 1);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Pixel(50, 50), 0);
  PrintText("d", false);
  EXPECT_EQ(Cell(1, 1).colour, 5);
}

TEST_F(TextTest, MalformedShiftJisIsDrawnInsideItsBytes) {
  // A lone lead byte at the end, a lead byte before a byte that cannot trail it, and bytes
  // outside the character table: each takes one cell and nothing reads past the text.
  const std::string text = std::string("a\x81", 2);
  PrintText(std::string_view(text.data(), 2), false);
  EXPECT_EQ(m.cursorColumn, 3);
  EXPECT_EQ(Cell(1, 2).code, 0x81);
  EXPECT_EQ(Cell(1, 2).half, TextCell::kWhole);

  MoveCursor(2, 1);
  // The literal is split because b is a hex digit and would otherwise join the \x0D escape. Six
  // bytes in six cells put the cursor at column 7.
  PrintText(std::string("\x81\x0D"
                        "b\xFD\x80\xA0",
                        6),
            false);
  EXPECT_EQ(m.cursorColumn, 7);
  EXPECT_EQ(Cell(2, 3).code, 'b');
}

TEST_F(TextTest, PrintingChargesTenMicrosecondsACharacter) {
  const std::int64_t before = m.nanos;
  PrintText(Sjis("ab麻"));
  // Four bytes and four cells, but three characters: the charge is per character, and the line
  // feed adds nothing.
  EXPECT_EQ(m.nanos - before, 3 * pacing::kCharNanos);
}

TEST_F(TextTest, ArgumentsOutsideTheRangesEndWithTheMessageAndStatusOne) {
  struct Case {
    const char* name;
    void (*call)();
  } cases[] = {
      {"row 0", [] { MoveCursor(0, 1); }},
      {"row 26", [] { MoveCursor(26, 1); }},
      {"column 0", [] { MoveCursor(1, 0); }},
      {"column 81", [] { MoveCursor(1, 81); }},
      {"colour 32", [] { SetTextColour(32); }},
      {"colour -1", [] { SetTextColour(-1); }},
      {"graphics colour 8", [] { FillBox(0, 0, 1, 1, 8); }},
      {"fill border -1", [] { FillArea(0, 0, 7, -1); }},
  };
  for (const Case& c : cases) {
    // The calls act on the machine created last, so each case starts with its own screen and
    // cursor.
    HeadlessMachine fresh;
    MoveCursor(4, 6);
    PrintText("x", false);  // the message starts on a new line
    EXPECT_EQ(EndStatus(c.call), 1) << c.name;
    EXPECT_EQ(TrimmedRight(RowText(fresh.machine, 5)), "引数が許される範囲ではありません(ERR=5)")
        << c.name;
  }
}

TEST_F(TextTest, TextColoursAboveSevenUseTheLowThreeBits) {
  // 12 is binary 1100, whose low three bits give 4. Values up to 31 are folded like this, while 32
  // ends the program.
  SetTextColour(12);
  EXPECT_EQ(m.textColour, 4);
  SetTextColour(31);
  EXPECT_EQ(m.textColour, 7);
}

}  // namespace
