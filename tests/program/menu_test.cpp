// The menu: the cursor, the highlights and the clicks after each key, and the runs Return starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/program.h"
#include "machine/version.h"
#include "tests/program/harness.h"

namespace program_test {
namespace {

// The cursor row, the highlighted count and the highlighted sort word as the menu shows them.
void ExpectMenu(const Shot& shot, int menuRow, int index, int sort) {
  // The arrow takes two columns, so the row without the cursor must show two blanks there, which
  // also catches an arrow left behind by a move.
  EXPECT_EQ(shot.Text(10, 20, 2), menuRow == 0 ? "→" : "  ");
  EXPECT_EQ(shot.Text(13, 20, 2), menuRow == 1 ? "→" : "  ");
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE("count " + std::to_string(i));
    if (i == index) {
      // The counts lie 6 columns, or 48 pixels, apart: index 2 is read at column 38 and x = 295. A
      // highlight is text in colour 0 on graphics in colour 7.
      EXPECT_EQ(shot.Colour(10, 6 * i + 26), '0');
      EXPECT_EQ(shot.Pixel(48 * i + 199, 151), 7);
    } else if (i == index - 1 || i == index + 1) {
      EXPECT_EQ(shot.Colour(10, 6 * i + 26), '7');
      EXPECT_EQ(shot.Pixel(48 * i + 199, 151), 0);
    }
  }
  EXPECT_EQ(shot.Text(13, 24, 4), "する");
  EXPECT_EQ(shot.Text(13, 30, 6), "しない");
  EXPECT_EQ(shot.Colour(13, 24), sort == 0 ? '0' : '7');
  EXPECT_EQ(shot.Colour(13, 30), sort == 1 ? '0' : '7');
  EXPECT_EQ(shot.Pixel(199, 199), sort == 0 ? 7 : 0);
  EXPECT_EQ(shot.Pixel(255, 199), sort == 1 ? 7 : 0);
}

// One key sequence from the opened menu, the state ExpectMenu should find after it, and the
// frequencies of the clicks in order.
struct MenuCase {
  std::string name;
  std::string keys;
  int menuRow;
  int index;
  int sort;
  std::vector<int> clicks;
};

TEST(Menu, CursorHighlightsAndClicksFollowTheKeys) {
  // A key that can move no further still clicks. Seven RIGHTs stop at index 6, the last count, yet
  // give seven clicks, and UP on the count row gives one. Letters and the ignored keys must leave
  // the list empty.
  const std::vector<MenuCase> cases{
      {"start", "", 0, 0, 0, {}},
      {"right to 13 and beyond", Repeat("RIGHT", 7), 0, 6, 0, std::vector<int>(7, kClickLeftRight)},
      {"left at 4 holds", "LEFT", 0, 0, 0, {kClickLeftRight}},
      {"right then left", "RIGHT RIGHT LEFT", 0, 1, 0, std::vector<int>(3, kClickLeftRight)},
      {"sort row right", "DOWN RIGHT", 1, 0, 1, {kClickUpDown, kClickLeftRight}},
      {"sort row right twice",
       "DOWN RIGHT RIGHT",
       1,
       0,
       1,
       {kClickUpDown, kClickLeftRight, kClickLeftRight}},
      {"sort row back left",
       "DOWN RIGHT LEFT LEFT",
       1,
       0,
       0,
       {kClickUpDown, kClickLeftRight, kClickLeftRight, kClickLeftRight}},
      {"up on the count row", "UP", 0, 0, 0, {kClickUpDown}},
      {"down on the sort row", "DOWN DOWN", 1, 0, 0, {kClickUpDown, kClickUpDown}},
      {"count after sort",
       "DOWN RIGHT UP RIGHT RIGHT",
       0,
       2,
       1,
       {kClickUpDown, kClickLeftRight, kClickUpDown, kClickLeftRight, kClickLeftRight}},
      {"a letter is silent", "'a' 'Z'", 0, 0, 0, {}},
      {"keys the menu ignores", "SPACE BS HOME ROLLUP F2 INS", 0, 0, 0, {}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The wait before a leaves earlier sounds ahead of that snapshot in the log, and the wait
    // before b gives the last clicks time to be logged. The clicks are then what lies between the
    // two.
    const Outcome outcome = RunScript("wait=3 snap=a " + c.keys + " wait=2 snap=b");
    ExpectMenu(outcome["b"], c.menuRow, c.index, c.sort);
    EXPECT_EQ(Frequencies(outcome.TonesBetween("a", "b")), c.clicks);
  }
}

TEST(Menu, ALetterRedrawsWithoutChangingAnything) {
  // The sort row and its second word are chosen first, so a redraw that fell back to the opening
  // state would show up as a difference.
  const Outcome outcome = RunScript("DOWN RIGHT snap=a 'q' snap=b");
  EXPECT_EQ(outcome["a"].Rows(), outcome["b"].Rows());
  EXPECT_EQ(outcome["a"].Colours(), outcome["b"].Colours());
  EXPECT_EQ(outcome["a"].pixels, outcome["b"].pixels);
}

// The keys pressed on the menu, and the tile count and sort choice the run should then have;
// choice 1 leaves the tiles unsorted.
struct ModeCase {
  std::string keys;
  int tileCount;
  int sortChoice;
};

TEST(Menu, ReturnStartsTheRunOfTheChosenMode) {
  const std::vector<ModeCase> cases{
      {"RET", 4, 0},
      {"RIGHT RET", 5, 0},
      {"RIGHT RIGHT RIGHT DOWN RIGHT RET", 8, 1},
      {"RIGHT RIGHT RIGHT RIGHT RET", 10, 0},
      {"RIGHT RIGHT RIGHT RIGHT RIGHT DOWN RIGHT RET", 11, 1},
      {Repeat("RIGHT", 6) + "DOWN RIGHT RET", 13, 1},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.keys);
    // The call steps fill both lists while RunSteps is running, so they hold nothing to check
    // until it has returned.
    std::vector<int> shown;
    std::vector<int> answer;
    std::vector<drive::Step> steps = Script(c.keys + " snap=p");
    // Reads 13 places whatever the mode, so that the places past the hand can be shown to be
    // empty.
    Append(steps, {Call([&](Machine& m) { shown = ShownNumerals(m, 13); })});
    Append(steps, Script("SPACE"));
    Append(steps, {Call([&](Machine& m) { answer = AnswerNumerals(m); })});
    const Outcome outcome = RunSteps(std::move(steps));
    const Shot& p = outcome["p"];
    // Both forms fill five columns: a blank, then either one digit and a blank or two digits, then
    // the wide counter. Four tiles give " 4 枚" and thirteen give " 13枚".
    const std::string count = c.tileCount < 10 ? " " + std::to_string(c.tileCount) + " 枚"
                                               : " " + std::to_string(c.tileCount) + "枚";
    EXPECT_EQ(p.Text(13, 38, 5), count);
    // The HOME label belongs to unsorted problems, so it must be missing when the tiles come
    // sorted.
    EXPECT_EQ(p.Text(16, 3, 4) == "HOME", c.sortChoice == 1);
    const std::vector<int> hand(shown.begin(), shown.begin() + c.tileCount);
    // A zero would mean a place without a readable numeral. It would also spoil the waits worked
    // out from this hand below.
    EXPECT_EQ(std::count(hand.begin(), hand.end(), 0), 0);
    EXPECT_TRUE(
        std::all_of(shown.begin() + c.tileCount, shown.end(), [](int t) { return t == 0; }));
    // Nothing is claimed about the order of an unsorted hand, which may come out sorted by chance.
    if (c.sortChoice == 0) {
      EXPECT_TRUE(std::is_sorted(hand.begin(), hand.end()));
    }
    // Both lists must agree in order too; WaitsOf gives its numbers from low to high.
    EXPECT_EQ(answer, WaitsOf(hand));
  }
}

TEST(Menu, AfterARunTheCursorIsOnTheCountRowAndTheChoicesStay) {
  // The run is started from the sort row, with index 2 and sort 1 chosen. The cursor must
  // therefore have moved back to row 0 by itself while the two choices stay.
  const Outcome outcome = RunScript("RIGHT RIGHT DOWN RIGHT RET SPACE SPACE ESC snap=m");
  ExpectMenu(outcome["m"], 0, 2, 1);
}

TEST(Menu, AfterTheHelpPagesTheCursorRowStays) {
  // DOWN puts the cursor on the sort row before the help opens. The ESC closes the help pages and
  // not the program, and RIGHT turns a page without changing the count, so index 1 remains.
  const Outcome outcome = RunScript("RIGHT DOWN wait=3 snap=a HELP RIGHT ESC wait=2 snap=m");
  ExpectMenu(outcome["m"], 1, 1, 0);
  // Only the help pages' own keys passed; the menu made no click.
  EXPECT_TRUE(outcome.TonesBetween("a", "m").empty());
}

TEST(Menu, TheReturningBandRisesToTheMenuAndWipesItsTrail) {
  const Outcome outcome = RunScript("RET ESC snap=m");
  const Shot& m = outcome["m"];
  // At x = 7 the band covers 11 lines, 62 to 72, in colour 5. The 290 lines below, down to 362,
  // must be back at 0, with nothing left of the band's way up.
  for (int y = 62; y <= 72; ++y) EXPECT_EQ(m.Pixel(7, y), 5) << y;
  for (int y = 73; y <= 362; ++y) EXPECT_EQ(m.Pixel(7, y), 0) << y;
}

TEST(Menu, EscapeClosesTheProgramWithStatusZero) {
  const Outcome outcome = RunScript("wait=3 snap=a ESC");
  EXPECT_EQ(outcome.status, 0);
  // The log from snapshot a to its end, so sounds from before the ESC are left out.
  const std::vector<SoundEvent> closing(outcome.sounds.begin() + outcome["a"].soundCount,
                                        outcome.sounds.end());
  // "MBL24<<EA#>E<A>D#ADG#>C#<G>CF#": 12 notes of length 24, beginning with E of octave 2.
  std::vector<int> tones;
  for (const SoundEvent& e : closing) {
    if (e.kind == SoundEvent::kTone) {
      tones.push_back(e.hz);
      EXPECT_EQ(e.ticks, 42);
    }
  }
  EXPECT_EQ(tones.size(), 12u);
  // The count above is only expected, so this must stop the test before front() is called on an
  // empty list.
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones.front(), 330);
  // The script takes no snapshot of this name; it shows the screen as the program left it, with no
  // glyph in any cell.
  const Shot& last = outcome["last"];
  for (int row = 1; row <= kTextRows; ++row)
    EXPECT_EQ(last.Colours(row), std::string(kTextColumns, '.'));
}

}  // namespace
}  // namespace program_test

namespace program_test {
namespace {

TEST(Menu, RunsAreEnteredAndLeftWithTheirMelodies) {
  // Snapshot b divides the two melodies, so the waits have to outlast them: a note starting after
  // its snapshot would be counted in the next stretch or not at all.
  const Outcome outcome = RunScript("wait=3 snap=a RET wait=3 snap=b ESC wait=3 snap=c");
  // The snapshots a melody lies between, the frequency of its first note and its number of notes.
  struct Melody {
    std::string from, to;
    int firstHz;
    std::size_t notes;
  };
  // "MBL24EC<GF>D<A#FD#>C<GEDA#FDC>" and "MBL24<CEGE DFAF EGBE FA>C<F>", 16 notes each.
  for (const Melody& melody : {Melody{"a", "b", 1319, 16}, Melody{"b", "c", 523, 16}}) {
    SCOPED_TRACE(melody.from);
    const std::vector<SoundEvent> tones = outcome.TonesBetween(melody.from, melody.to);
    // Must hold before front() is read, since an empty list has no first tone.
    ASSERT_EQ(tones.size(), melody.notes);
    EXPECT_EQ(tones.front().hz, melody.firstHz);
    for (const SoundEvent& tone : tones) EXPECT_EQ(tone.ticks, 42);
  }
}

}  // namespace
}  // namespace program_test

namespace program_test {
namespace {

TEST(Menu, TitleAndCreditLinesHaveTheirWidths) {
  // The size counts bytes and equals the width on the screen, as the title's wide characters take
  // two bytes and two columns each: 11 of them and 2 blanks make 24, which leaves 5 for the
  // version and the closing blank.
  EXPECT_EQ(TitleLine().size(), 29u);
  EXPECT_EQ(TitleLine().back(), ' ');
  EXPECT_EQ(CreditLine().size(), 29u);
  EXPECT_EQ(CreditLine().back(), ' ');
  // Printable ASCII alone means the credit line can be compared with the screen's UTF-8 text below
  // without conversion.
  for (const char c : CreditLine()) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << c;
  // As the menu shows them after the opening: rows 2 and 3 from column 5.
  const Outcome outcome = RunScript("snap=m");
  EXPECT_EQ(outcome["m"].Text(2, 5, 29), "麻雀待牌鍛錬『テ ン 白』" + std::string(kVersion) + " ");
  EXPECT_EQ(outcome["m"].Text(3, 5, 29), CreditLine());
}

TEST(Menu, TheTitleLineCarriesTheBuildsVersion) {
  // Held in a std::string so that the comparison is by content and not by pointer, and so that the
  // blank can be appended.
  const std::string version = TENPAKU_PROJECT_VERSION;
  EXPECT_EQ(kVersion, version);
  // The version must be followed by the one blank that closes the title line.
  EXPECT_TRUE(TitleLine().ends_with(version + " ")) << TitleLine();
}

}  // namespace
}  // namespace program_test
