#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using FormatTest = MachineTest;

TEST_F(FormatTest, FreeFormatNumbers) {
  struct Case {
    float value;
    std::string text;
  } cases[] = {{3, " 3 "},  {13, " 13 "},           {0, " 0 "},
               {-7, "-7 "}, {1000000, " 1000000 "}, {0.5f, " 0.5 "}};
  for (const Case& c : cases) {
    ClearScreen();
    PrintNumber(c.value, false);
    EXPECT_EQ(RowSjis(1), c.text.substr(0, c.text.size() - 1)) << c.value;
    EXPECT_EQ(m.cursorColumn, 1 + static_cast<int>(c.text.size())) << c.value;
  }
}

TEST_F(FormatTest, PrintNumberWithLineFeed) {
  PrintNumber(5);
  EXPECT_EQ(m.cursorRow, 2);
  EXPECT_EQ(Row(1), " 5");
}

// The text of a format and its items as printed, trailing blanks dropped, and the cursor's
// move: PrintFormatted always ends with a line feed.
class FormattedTest : public MachineTest {
 protected:
  std::string Printed(std::string_view format, std::initializer_list<FormatItem> items) {
    ClearScreen();
    MoveCursor(1, 1);
    PrintFormatted(format, items);
    EXPECT_EQ(m.cursorRow, 2);
    return RowSjis(1);
  }
};

TEST_F(FormattedTest, NumericFields) {
  struct Case {
    const char* format;
    float value;
    const char* text;
  } cases[] = {
      {"#####", 12, "   12"},
      {"###", 7.5f, "  8"},
      {"###.#", 2.25f, "  2.3"},
      {"###.#", -2.25f, " -2.3"},
      {"###.##", 2.675f, "  2.67"},  // the stored single lies just below 2.675
      {"#####", 0, "    0"},
      {"###", 0, "  0"},
      {"###.#", 0.5f, "  0.5"},
      {"#.##", 0.125f, "0.13"},
      {"###", -10, "-10"},
      {"###", -100, "%-100"},
      {"##", 999, "%999"},
      {"##.#", 99.96f, "%100.0"},  // rounding carries into a new digit
      {"###", 999, "999"},
      {"###.#", 12.34f, " 12.3"},
      {".##", 0.5f, ". 1"},   // a point before any "#" is a literal
      {"#.", 3, "3."},        // a point not followed by "#" is a literal
      {"#.#", -0.5f, "-.5"},  // the sign takes the only integer position
      {"###", -0.2f, "  0"},  // rounds to zero: no sign
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Printed(c.format, {c.value}), c.text) << c.format << " " << c.value;
  }
}

TEST_F(FormattedTest, FieldsAndLiteralsInOrder) {
  EXPECT_EQ(Printed(" #####     ###@", {12, 7.5, "x"}), "    12       8x");
  EXPECT_EQ(Printed(" #####     ###@", {12, 7.5, "x"}).size(), 15u);
  EXPECT_EQ(Printed("@ and @!", {"a", "bcd"}), "a and bcd!");
  // Literals after the last used field are printed; those after an unused field are not.
  EXPECT_EQ(Printed("## x ## y", {1}), " 1 x");
  // Items beyond the fields use the format again from its start.
  EXPECT_EQ(Printed("[##]", {1, 2}), "[ 1][ 2]");
  // A double-width character whose trail byte is "@" stays a literal.
  const std::string format = Sjis("機") + "@";  // 0x8B 0x40
  EXPECT_EQ(Printed(format, {"z"}), Sjis("機z"));
}

TEST_F(FormattedTest, WrongItemOrNoFieldIsFatal) {
  EXPECT_EQ(EndStatus([] { PrintFormatted("###", {"text"}); }), 1);
  EXPECT_EQ(EndStatus([] { PrintFormatted("@", {3}); }), 1);
  EXPECT_EQ(EndStatus([] { PrintFormatted("none", {3}); }), 1);
}

}  // namespace
