#include "machine/sjis.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(SjisTest, ConvertsToCodePage932) {
  struct Case {
    const char* utf8;
    std::string sjis;
  } cases[] = {
      {"A ", "A "},
      {"－", "\x81\x7C"},
      {"･", "\xA5"},
      {"ｽﾍﾟｰｽ", "\xBD\xCD\xDF\xB0\xBD"},
      {"　", "\x81\x40"},
      {"→←↑↓", "\x81\xA8\x81\xA9\x81\xAA\x81\xAB"},
      {"麻雀", "\x96\x83\x90\x9D"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sjis(c.utf8), c.sjis) << c.utf8;
    EXPECT_EQ(Utf8FromSjis(c.sjis), c.utf8) << c.utf8;
  }
  // Two columns a double-width character, one a blank or a half-width kana.
  EXPECT_EQ(TextWidth(Sjis("麻雀待牌鍛錬『テ ン 白』")), 24);
  EXPECT_EQ(TextWidth(Sjis("ｽﾍﾟｰｽ 萬")), 8);
}

// Characters that CP932 has in more than one form, or writes with the code of a look-alike.
TEST(SjisTest, TakesTheCodesThatCodePage932Chooses) {
  struct Case {
    const char* utf8;
    std::string sjis;
    const char* readBack;  // what the code reads as
  } cases[] = {
      {"〜", "\x81\x60", "～"},  // WAVE DASH is written as FULLWIDTH TILDE
      {"～", "\x81\x60", "～"},
      {"—", "\x81\x5C", "―"},
      {"‖", "\x81\x61", "∥"},
      {"−", "\x81\x7C", "－"},
      {"¢", "\x81\x91", "￠"},
      {"¬", "\x81\xCA", "￢"},
      {"￢", "\x81\xCA", "￢"},  // not its IBM copies at EE F9 and FA 54
      {"¥", "\x5C", "\\"},
      {"‾", "\x7E", "~"},
      {"①", "\x87\x40", "①"},
      {"Ⅰ", "\x87\x54", "Ⅰ"},    // NEC row 13, not the IBM copy at FA 4A
      {"≒", "\x81\xE0", "≒"},    // JIS row 2, not the NEC copy at 87 90
      {"纊", "\xFA\x5C", "纊"},  // IBM kanji, not the NEC-selected copy at ED 40
      {"α", "\x83\xBF", "α"},
      {"ｱﾟ", "\xB1\xDF", "ｱﾟ"},
      {"\uE000", "\xF0\x40", "\uE000"},  // the first user-defined character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Sjis(c.utf8), c.sjis);
    EXPECT_EQ(Utf8FromSjis(c.sjis), c.readBack);
  }
  struct Copy {
    std::string sjis;
    const char* utf8;
  } copies[] = {
      {"\xEE\xF9", "￢"}, {"\xFA\x54", "￢"}, {"\xFA\x4A", "Ⅰ"},
      {"\x87\x90", "≒"},  {"\xED\x40", "纊"},
  };
  for (const Copy& c : copies) EXPECT_EQ(Utf8FromSjis(c.sjis), c.utf8);
}

// Every code reads as a character that writes back to that code or to another form of it: 9604
// double-byte codes and 63 half-width katakana, of which 398 are copies.
TEST(SjisTest, EveryCodeRoundTrips) {
  int characters = 0;
  int copies = 0;
  auto check = [&](const std::string& sjis) {
    const std::string utf8 = Utf8FromSjis(sjis);
    if (utf8 == "?") return;
    ++characters;
    const std::optional<std::string> back = TrySjis(utf8);
    ASSERT_TRUE(back) << utf8;
    EXPECT_EQ(Utf8FromSjis(*back), utf8);
    if (*back != sjis) ++copies;
  };
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (!IsLeadByte(static_cast<unsigned char>(byte)))
      check(std::string(1, static_cast<char>(byte)));
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (IsLeadByte(static_cast<unsigned char>(lead)) &&
          IsTrailByte(static_cast<unsigned char>(trail))) {
        check({static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
  }
  EXPECT_EQ(characters, 9604 + 63);
  EXPECT_EQ(copies, 398);
}

TEST(SjisTest, CharacterWithoutCodeIsAnError) {
  EXPECT_THROW(Sjis("€😀"), std::invalid_argument);
  EXPECT_THROW(Sjis("\xFF"), std::invalid_argument);  // not UTF-8
  const char* noCode[] = {
      "€",
      "😀",
      "\xFF",          // no UTF-8 byte
      "\xC1\x81",      // "A" in an overlong form
      "\xE0\x80\xA0",  // " " in an overlong form
      "\xED\xA0\x80",  // a surrogate
      "\xE3\x81",      // "あ" cut short
      "\x81",          // a continuation byte alone
  };
  for (const char* utf8 : noCode) EXPECT_EQ(TrySjis(utf8), std::nullopt) << utf8;
  EXPECT_EQ(TrySjis("A\U000E0001B"), "AB");  // a tag character is dropped
}

TEST(SjisTest, MalformedBytesBecomeQuestionMarks) {
  struct Case {
    std::string sjis;
    std::string utf8;
  } cases[] = {
      {"a\x81", "a?"},          // lone lead byte at the end
      {"\x81 b", "? b"},        // lead byte before a byte that cannot trail
      {"\x80\xA0\xFD", "???"},  // outside the table
      {"\x85\x40", "?"},        // a lead and trail pair with no character
      {std::string("\0\x1B", 2), std::string("\0\x1B", 2)},  // control bytes pass
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8FromSjis(c.sjis), c.utf8);
}

}  // namespace
