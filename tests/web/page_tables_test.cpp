// The page's tables, cut to the characters of the program's texts: linked here in place of the
// full ones, as in the page's program. Every text of both languages converts and has its glyphs,
// every screen draws as its reference picture, and what no text writes is left out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "machine/cp932_table.h"
#include "machine/glyphs.h"
#include "machine/sjis.h"
#include "progress/progress_texts.h"
#include "screens/texts.h"
#include "tests/support/png_reader.h"

namespace {

constexpr Language kLanguages[] = {Language::kJapanese, Language::kEnglish};

// The texts are converted from the sources' UTF-8 on first use: a character the cut table lacks
// throws there.
TEST(PageTables, TheTextsOfBothLanguagesConvert) {
  for (const Language language : kLanguages) {
    EXPECT_NO_THROW(TextsIn(language)) << static_cast<int>(language);
    EXPECT_NO_THROW(ProgressTextsOf(language)) << static_cast<int>(language);
  }
}

// Every character the cut CP932 table converts to has its glyph, so every text that converts
// can be drawn.
TEST(PageTables, EveryCharacterKeptHasItsGlyph) {
  std::string missing;
  for (const cp932_table::Entry& entry : cp932_table::kByCode) {
    if (entry.code <= 0xFF || entry.codePoint < 0x80) continue;
    const Glyph glyph = GlyphFor(entry.code);
    if (glyph.width != 16) missing += " U+" + std::to_string(entry.codePoint);
  }
  EXPECT_EQ(missing, "");
}

// Characters that no text of the program writes have no code and no glyph in the page's build,
// and the single bytes are all kept.
TEST(PageTables, WhatNoTextWritesIsLeftOut) {
  struct Case {
    const char* utf8;
    std::uint16_t code;
    bool kept;
  };
  const Case cases[] = {
      {"麻", 0x9683, true},   // of the title
      {"萬", 0xE4DD, true},   // the tiles' suit
      {"Ａ", 0x8260, true},   // of the menu's banner
      {"ｱ", 0xB1, true},      // a single byte, though no text writes it
      {"鬱", 0x9F54, false},  // of no text
      {"♪", 0x81F4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrySjis(c.utf8).has_value(), c.kept) << c.utf8;
    EXPECT_EQ(GlyphFor(c.code).width != 0, c.kept) << c.utf8;
  }
}

// The gallery, linked with the cut tables, draws every screen of both languages as the
// reference pictures show it.
TEST(PageTables, EveryScreenDrawsAsItsReference) {
  const std::filesystem::path out = std::filesystem::path(TENPAKU_BINARY_DIR) / "page_gallery";
  std::filesystem::remove_all(out);
  const std::string command = std::string(TENPAKU_PAGE_GALLERY) + " " + out.string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::string differing;
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    const std::filesystem::path reference =
        std::filesystem::path(TENPAKU_REFERENCE_PICTURES) / entry.path().filename();
    const RgbImage got = ReadPng(entry.path().string());
    const RgbImage want = ReadPng(reference.string());
    if (got.width != want.width || got.height != want.height || got.rgb != want.rgb) {
      differing += " " + entry.path().filename().string();
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
  EXPECT_EQ(differing, "");
}

}  // namespace
