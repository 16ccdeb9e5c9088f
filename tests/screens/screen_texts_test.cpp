// The texts of each language in their places: key names in their caps, the question and the tile
// count inside the large arrow, the chosen menu items on their highlights, and help pages that
// fit their rows and cover each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "control/menu.h"
#include "control/program.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/sjis.h"
#include "screens/help_pages.h"
#include "screens/menu_screen.h"
#include "screens/texts.h"
#include "tests/screens/screen_probe.h"
#include "tests/support/text_reader.h"
#include "training/problem_screen.h"

namespace {

constexpr Language kLanguages[] = {Language::kJapanese, Language::kEnglish};

const char* NameOf(Language language) {
  return language == Language::kEnglish ? "en" : "ja";
}

// A headless machine and the texts of one language.
struct LanguageMachine : HeadlessMachine {
  explicit LanguageMachine(Language language) : texts(TextsIn(language)) {}
  const ScreenTexts& texts;
};

// The first and last columns of a row that show a glyph within first..last; {0, 0} if none.
std::pair<int, int> GlyphSpan(const Machine& m, int row, int first, int last) {
  std::pair<int, int> span{0, 0};
  for (int column = first; column <= last; ++column) {
    if (!ShowsGlyph(CellAt(m, row, column))) continue;
    if (span.first == 0) span.first = column;
    span.second = column;
  }
  return span;
}

enum class Screen { kMenu, kHelp, kProblem };

void Draw(const ScreenTexts& texts, Screen screen) {
  switch (screen) {
    case Screen::kMenu:
      DrawMenuScreen(texts, TitleLine(), CreditLine());
      break;
    case Screen::kHelp:
      TheMachine().PushKey(kKeyEsc);
      ShowHelpPages(texts);
      break;
    case Screen::kProblem:
      DrawProblemScreen(texts, 13, 1, TitleLine(), CreditLine());
      break;
  }
}

// Each key name fills its cap's columns, and no word of the legend runs into the cap: the cells
// on both sides of it are blank.
TEST(ScreenTexts, KeyNamesStandInTheirCapsWithTheWordsBesideThem) {
  struct Cap {
    Screen screen;
    int row, first, last;
    const char* name;  // as the cells show it; "SPACE" for the Space bar's cap
  };
  const Cap caps[] = {
      {Screen::kMenu, 17, 7, 10, "Retn"},       {Screen::kMenu, 19, 7, 10, "HELP"},
      {Screen::kMenu, 21, 7, 10, "ESC"},        {Screen::kMenu, 17, 43, 44, "↑"},
      {Screen::kMenu, 19, 43, 44, "←"},         {Screen::kMenu, 19, 47, 48, "→"},
      {Screen::kMenu, 21, 43, 44, "↓"},         {Screen::kHelp, 3, 48, 49, "←"},
      {Screen::kHelp, 3, 52, 53, "→"},          {Screen::kHelp, 3, 66, 68, "ESC"},
      {Screen::kProblem, 10, 3, 6, "SPACE"},    {Screen::kProblem, 12, 3, 6, "ESC"},
      {Screen::kProblem, 14, 3, 6, "HELP"},     {Screen::kProblem, 16, 3, 6, "HOME"},
      {Screen::kProblem, 10, 72, 77, "ROLL U"}, {Screen::kProblem, 12, 72, 77, "ROLL D"},
      {Screen::kProblem, 14, 75, 76, "BS"},
  };
  for (const Language language : kLanguages) {
    for (const Cap& cap : caps) {
      LanguageMachine m(language);
      Draw(m.texts, cap.screen);
      std::string name = cap.name;
      // The Japanese cap of the Space bar is empty, as it always was.
      if (name == "SPACE") name = language == Language::kEnglish ? "SPC" : "";
      SCOPED_TRACE(std::string(NameOf(language)) + " " + name + " on row " +
                   std::to_string(cap.row));
      EXPECT_EQ(ShownText(m.machine, cap.row, cap.first, cap.last), name);
      EXPECT_TRUE(RowBlank(m.machine, cap.row, cap.first - 1, cap.first - 1));
      EXPECT_TRUE(RowBlank(m.machine, cap.row, cap.last + 1, cap.last + 1));
    }
  }
}

// The head of the arrow is a triangle from (220, 160)-(420, 160) down to (320, 260): a text row
// lies inside it where its lowest pixel row does.
std::pair<int, int> ColumnsInsideTheHead(int row) {
  const int bottom = 16 * row - 1;
  const int left = 220 + (bottom - 160);
  const int right = 420 - (bottom - 160);
  return {(left + 7) / 8 + 1, (right + 1) / 8};
}

TEST(ScreenTexts, QuestionAndTileCountStandInsideTheArrowHead) {
  for (const Language language : kLanguages) {
    for (const int tileCount : {4, 5, 7, 8, 10, 11, 13}) {
      SCOPED_TRACE(std::string(NameOf(language)) + " " + std::to_string(tileCount));
      LanguageMachine m(language);
      DrawProblemScreen(m.texts, tileCount, 0, TitleLine(), CreditLine());
      for (const int row : {11, 13}) {
        const auto [first, last] = GlyphSpan(m.machine, row, 1, kTextColumns);
        const auto [inFirst, inLast] = ColumnsInsideTheHead(row);
        EXPECT_GE(first, inFirst) << "row " << row;
        EXPECT_LE(last, inLast) << "row " << row;
      }
      if (language == Language::kEnglish) {
        // One blank between the number and its word, whatever the number's width.
        EXPECT_EQ(ShownText(m.machine, 13, 1, kTextColumns),
                  std::string(36, ' ') + std::to_string(tileCount) + " tiles");
      }
    }
  }
}

// The chosen count and sort word are black on their white box, the others white on black.
TEST(ScreenTexts, ChosenMenuItemsStandOnTheirHighlight) {
  const auto expectOn = [](const Machine& m, int row, int first, int last, bool chosen) {
    const auto [from, to] = GlyphSpan(m, row, first, last);
    ASSERT_NE(from, 0) << "row " << row << " column " << first;
    for (int column = from; column <= to; ++column) {
      if (!ShowsGlyph(CellAt(m, row, column))) continue;
      EXPECT_EQ(ColourAt(m, row, column), chosen ? kBlack : kWhite) << column;
      // Both edge pixels of the cell, half way down the row.
      for (const int x : {8 * (column - 1), 8 * column - 1}) {
        EXPECT_EQ(PixelAt(m, x, 16 * row - 8), chosen ? kWhite : kBlack) << column;
      }
    }
  };
  for (const Language language : kLanguages) {
    SCOPED_TRACE(NameOf(language));
    const ScreenTexts& texts = TextsIn(language);
    for (int i = 0; i < 7; ++i) {
      LanguageMachine m(language);
      DrawMenuScreen(texts, TitleLine(), CreditLine());
      MenuState menu;
      menu.TileCountIndex = i;
      RedrawMenuCursor(texts, menu);
      for (int k = std::max(0, i - 1); k <= std::min(6, i + 1); ++k) {
        const int width = static_cast<int>(texts.countLabels[static_cast<std::size_t>(k)].size());
        expectOn(m.machine, 10, 24 + 6 * k, 23 + 6 * k + width, k == i);
      }
    }
    for (int s = 0; s <= 1; ++s) {
      LanguageMachine m(language);
      MenuState menu;
      menu.MenuRow = 1;
      menu.SortChoice = s;
      RedrawMenuCursor(texts, menu);
      expectOn(m.machine, 13, 24, 23 + static_cast<int>(texts.sortedWord.size()), s == 0);
      expectOn(m.machine, 13, 30, 29 + static_cast<int>(texts.unsortedWord.size()), s == 1);
    }
  }
}

TEST(ScreenTexts, HelpLinesFitTheirRowsAndHeadingsEndBeforeTheLegend) {
  for (const Language language : kLanguages) {
    for (const HelpPageText& page : TextsIn(language).helpPages) {
      EXPECT_LE(page.heading.size(), 47u) << NameOf(language);
      for (const std::string& line : page.body) {
        EXPECT_EQ(line.size(), 80u) << NameOf(language) << ": " << line;
      }
    }
  }
}

// Shows the help pages, presses Right `rights` times, then Left `lefts` times.
void ShowHelpAfter(const ScreenTexts& texts, int rights, int lefts) {
  for (int i = 0; i < rights; ++i) TheMachine().PushKey(kKeyRight);
  for (int i = 0; i < lefts; ++i) TheMachine().PushKey(kKeyLeft);
  TheMachine().PushKey(kKeyEsc);
  ShowHelpPages(texts);
}

// Each page, reached from the page before it and from the page after it, shows its own heading
// and lines and nothing of the page it was reached from.
TEST(ScreenTexts, EveryHelpPageCoversItsNeighbours) {
  for (const Language language : kLanguages) {
    for (int page = 0; page < kHelpPageCount; ++page) {
      const HelpPageText& texts = TextsIn(language).helpPages[static_cast<std::size_t>(page)];
      for (const bool fromAfter : {false, true}) {
        if (fromAfter && page == kHelpPageCount - 1) continue;
        SCOPED_TRACE(std::string(NameOf(language)) + " page " + std::to_string(page) +
                     (fromAfter ? " from the page after" : " from the page before"));
        LanguageMachine m(language);
        ShowHelpAfter(m.texts, fromAfter ? page + 1 : page, fromAfter ? 1 : 0);
        EXPECT_EQ(ShownText(m.machine, 3, 1, 47), AsShown(Utf8FromSjis(texts.heading)));
        for (int k = 1; k <= kHelpBodyLines; ++k) {
          EXPECT_EQ(ShownText(m.machine, 3 + 2 * k),
                    AsShown(Utf8FromSjis(texts.body[static_cast<std::size_t>(k - 1)])))
              << "row " << 3 + 2 * k;
        }
        for (const int row : {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25}) {
          EXPECT_TRUE(RowBlank(m.machine, row)) << "row " << row;
        }
      }
    }
  }
}

// Numbered tiles change the winning numbers of the answer and the guess to the faces' digits and
// nothing else; the English texts have digits there already.
TEST(ScreenTexts, NumberedTilesWriteTheWinningNumbersInDigits) {
  EXPECT_EQ(&TextsIn(Language::kEnglish, true), &TextsIn(Language::kEnglish));
  EXPECT_EQ(&TextsIn(Language::kJapanese, false), &TextsIn(Language::kJapanese));
  const ScreenTexts& kanji = TextsIn(Language::kJapanese);
  const ScreenTexts& digits = TextsIn(Language::kJapanese, true);
  for (int t = 1; t <= 9; ++t) {
    EXPECT_EQ(Utf8FromSjis(digits.answerNumerals[static_cast<std::size_t>(t)]),
              std::string("\xEF\xBC") + static_cast<char>(0x90 + t))
        << t;  // U+FF10 + t
    EXPECT_EQ(digits.answer.numerals[static_cast<std::size_t>(t - 1)],
              digits.answerNumerals[static_cast<std::size_t>(t)]);
  }
  EXPECT_EQ(digits.answerTail, kanji.answerTail);
  EXPECT_EQ(digits.question.text, kanji.question.text);
  EXPECT_EQ(digits.answer.guessLabel, kanji.answer.guessLabel);
}

}  // namespace
