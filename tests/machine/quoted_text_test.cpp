// Texts from outside written back out: JSON strings and the quoted text of error messages.
#include "machine/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedText, JsonStringEscapesQuotesBackslashesAndControlBytes) {
  struct Case {
    std::string text, json;
  };
  // The explicit length 4 keeps the zero byte in the text. Byte 0x7F and the bytes of UTF-8
  // characters pass unchanged.
  for (const Case& c :
       {Case{"", R"("")"}, Case{"plain", R"("plain")"}, Case{"a\"b\\c", R"("a\"b\\c")"},
        Case{std::string("\0\x01\n\x1f", 4), R"("\u0000\u0001\u000a\u001f")"},
        Case{" ~\x7f", "\" ~\x7f\""}, Case{"萬 →", "\"萬 →\""}}) {
    EXPECT_EQ(JsonString(c.text), c.json) << c.json;
  }
}

TEST(QuotedText, MessageTextEscapesWhatCouldUpsetATerminalAndCutsLongTexts) {
  struct Case {
    std::string text, shown;
  };
  // The backslash is escaped too, so a shown \x1B can only stand for the byte itself. The default
  // limit is 40: a text of 40 stays whole, one of 41 is cut.
  for (const Case& c : {Case{"", ""}, Case{"2344m", "2344m"}, Case{"a\\b", R"(a\x5Cb)"},
                        Case{"\x1b[2J\n\x7f", R"(\x1B[2J\x0A\x7F)"}, Case{"萬", R"(\xE8\x90\xAC)"},
                        Case{std::string(40, 'x'), std::string(40, 'x')},
                        Case{std::string(41, 'x'), std::string(40, 'x') + "..."}}) {
    EXPECT_EQ(MessageText(c.text), c.shown) << c.shown;
  }
  // The limit counts only the kept text; the dots come on top.
  EXPECT_EQ(MessageText("abcdef", 3), "abc...");
}

}  // namespace
