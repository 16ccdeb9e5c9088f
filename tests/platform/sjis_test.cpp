#include "platform/sjis.h"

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
  EXPECT_EQ(Sjis("麻雀待牌鍛錬『テ ン 白』1.10 ").size(), 29u);
}

TEST(SjisTest, CharacterWithoutCodeIsAnError) {
  EXPECT_THROW(Sjis("€😀"), std::invalid_argument);
  EXPECT_THROW(Sjis("\xFF"), std::invalid_argument);  // not UTF-8
  EXPECT_EQ(TrySjis("€😀"), std::nullopt);
  EXPECT_EQ(TrySjis("\xFF"), std::nullopt);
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
