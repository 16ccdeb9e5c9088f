// The program with --lang=en end to end: every screen in English words, and --lang=ja the same
// as no option at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/program.h"
#include "control/program_options.h"
#include "machine/snapshot.h"
#include "screens/opening.h"
#include "tests/program/harness.h"

namespace program_test {
namespace {

ProgramOptions InLanguage(Language language) {
  ProgramOptions options;
  options.language = language;
  return options;
}

// Every screen of the program once: the menu on both rows, the four help pages, an unsorted
// problem with its hint, sorted view, answer and replay, the timer panel with a recorded time,
// and the menu after the run.
constexpr const char* kTour =
    "snap=menu DOWN snap=menu-sort UP HELP snap=help-0 RIGHT snap=help-1 RIGHT snap=help-2 "
    "RIGHT snap=help-3 ESC snap=menu-after-help RIGHT DOWN RIGHT RET snap=problem HELP snap=hint "
    "HOME snap=sorted SPACE snap=answer SPACE snap=next BS snap=replay ROLLUP wait=4 SPACE "
    "wait=0.1 snap=timer ROLLDOWN snap=timer-off ESC snap=menu-after-run";

// Cells that keep their Japanese characters in every language.
struct Region {
  int row, first, last;
};
const std::vector<Region> kMenuKeeps = {
    {2, 5, 33}, {3, 39, kTextColumns}, {4, 39, kTextColumns}};  // title, banner
const std::vector<Region> kProblemKeeps = {
    {4, 27, 55}, {21, 1, kTextColumns}, {22, 1, kTextColumns}};  // and faces
const std::vector<Region> kTimerKeeps = {{21, 1, kTextColumns},
                                         {22, 1, kTextColumns}};  // the panel hides the title

bool Kept(const std::vector<Region>& keeps, int row, int column) {
  for (const Region& r : keeps) {
    if (r.row == row && column >= r.first && column <= r.last) return true;
  }
  return false;
}

// The arrows and the box-drawing characters.
bool IsArrowOrBox(std::uint16_t code) {
  return (code >= 0x81A8 && code <= 0x81AB) || (code >= 0x849F && code <= 0x84BE);
}

// The characters beyond ASCII that the screen shows outside the kept regions, with their cells.
std::string ForeignCharacters(const Shot& shot, const std::vector<Region>& keeps) {
  std::string foreign;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = CellAt(shot.text, row, column);
      if (!ShowsGlyph(cell) || cell.half == TextCell::kRightHalf || cell.code < 0x80) continue;
      if (IsArrowOrBox(cell.code) || Kept(keeps, row, column)) continue;
      foreign += " (" + std::to_string(row) + ", " + std::to_string(column) + ") " +
                 shot.Text(row, column, cell.half == TextCell::kLeftHalf ? 2 : 1);
    }
  }
  return foreign;
}

TEST(English, NoScreenShowsMoreThanAsciiBesideTheTitleLineTheTileFacesAndArrows) {
  const Outcome outcome = RunScript(kTour, "", 43200, {}, InLanguage(Language::kEnglish));
  const std::vector<std::pair<const char*, const std::vector<Region>*>> shots = {
      {"menu", &kMenuKeeps},
      {"menu-sort", &kMenuKeeps},
      {"menu-after-help", &kMenuKeeps},
      {"menu-after-run", &kMenuKeeps},
      {"problem", &kProblemKeeps},
      {"hint", &kProblemKeeps},
      {"sorted", &kProblemKeeps},
      {"answer", &kProblemKeeps},
      {"next", &kProblemKeeps},
      {"replay", &kProblemKeeps},
      {"timer", &kTimerKeeps},
      {"timer-off", &kProblemKeeps},
  };
  const std::vector<Region> none;
  for (const auto& [name, keeps] : shots) {
    EXPECT_EQ(ForeignCharacters(outcome[name], *keeps), "") << name;
  }
  for (const char* page : {"help-0", "help-1", "help-2", "help-3"}) {
    EXPECT_EQ(ForeignCharacters(outcome[page], none), "") << page;
  }
  // Answer mode with a floor of waits: the floor, the legend of the digit keys, a guess, its
  // judgement with the marks, the verdict, the hint note and the tally, and a replay.
  ProgramOptions answer = InLanguage(Language::kEnglish);
  answer.answer = true;
  answer.minWaits = 3;
  const Outcome judged = RunScript(
      "RIGHT RIGHT DOWN RIGHT RET snap=problem HELP '1' '2' '5' snap=guess SPACE snap=judged "
      "SPACE snap=next BS snap=replay ROLLUP wait=2 SPACE wait=0.1 snap=timer",
      "", 43200, {}, answer);
  for (const char* name : {"problem", "guess", "judged", "next", "replay"}) {
    EXPECT_EQ(ForeignCharacters(judged[name], kProblemKeeps), "") << "answer mode " << name;
  }
  EXPECT_EQ(ForeignCharacters(judged["timer"], kTimerKeeps), "") << "answer mode timer";
  const std::string verdict = judged["judged"].Text(18, 44, 7);
  EXPECT_TRUE(verdict == "Correct" || verdict == "Wrong  ") << verdict;
  EXPECT_NE(judged["judged"].Row(7).find("3 or more waits"), std::string::npos);

  // The screens are the English ones, not blank ones.
  EXPECT_NE(outcome["problem"].Row(11).find("Which tiles win?"), std::string::npos);
  EXPECT_NE(outcome["timer"].Row(4).find("Longest"), std::string::npos);
  EXPECT_NE(outcome["help-3"].Row(23).find("50 problems"), std::string::npos);
}

// The opening shows the title and credit lines only.
TEST(English, TheOpeningEndsWithTheTitleAndCreditLinesOnly) {
  const Outcome outcome = RunScript(
      "", "", 43200, [] { ShowOpening(TitleLine(), CreditLine()); },
      InLanguage(Language::kEnglish));
  EXPECT_EQ(ForeignCharacters(outcome["last"], {{2, 5, 33}}), "");
}

TEST(English, JapaneseIsTheProgramWithoutTheOption) {
  const Outcome plain = RunScript(kTour, "-C");
  const Outcome japanese = RunScript(kTour, "-C", 43200, {}, InLanguage(Language::kJapanese));
  const Outcome english = RunScript(kTour, "-C", 43200, {}, InLanguage(Language::kEnglish));
  ASSERT_EQ(japanese.shots.size(), plain.shots.size());
  for (const auto& [name, shot] : plain.shots) {
    EXPECT_EQ(japanese[name].text, shot.text) << name;
    EXPECT_EQ(japanese[name].pixels, shot.pixels) << name;
    EXPECT_EQ(japanese[name].soundCount, shot.soundCount) << name;
  }
  ASSERT_EQ(japanese.sounds.size(), plain.sounds.size());
  for (std::size_t i = 0; i < plain.sounds.size(); ++i) {
    EXPECT_EQ(SoundLogLine(japanese.sounds[i]), SoundLogLine(plain.sounds[i])) << i;
  }
  EXPECT_NE(english["problem"].text, plain["problem"].text);
}

// The hint and the answer row as the cells show them from column 1 of row 19, over problems
// whose waits the script sets: digits and the suit's name, "wait" for a single one, and each
// text covers the wider one before it.
TEST(English, HintAndAnswerRow) {
  struct Case {
    std::string script;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"waits=258 SPACE", "   → 2 5 8 man"},
      {"waits=123456789 SPACE", "   → 1 2 3 4 5 6 7 8 9 man"},
      {"waits=5 HELP", "   → 1 wait"},
      {"waits=147 HELP", "   → 3 waits"},
      {"waits=123456789 HELP wait=1 waits=5 SPACE", "   → 5 man"},
      {"waits=123456789 SPACE SPACE BS", " * →"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    OwnedRun run;
    const Outcome outcome = RunSteps(StepsWithWaits(c.script + " snap=row", run.hands), "", 43200,
                                     run.Program(13, 0, 1, 4, InLanguage(Language::kEnglish)));
    EXPECT_EQ(ShownText(outcome["row"].text, 19), c.shown);
  }
}

// The last columns of the runs of shown cells of a row that two blank cells or more separate.
std::vector<int> RunEnds(const Shot& shot, int row) {
  std::vector<int> ends;
  int blanks = 2;
  for (int column = 1; column <= kTextColumns; ++column) {
    if (shot.Colour(row, column) == '.') {
      ++blanks;
      continue;
    }
    if (blanks < 2 && !ends.empty()) ends.pop_back();
    ends.push_back(column);
    blanks = 0;
  }
  return ends;
}

TEST(English, EachTimerHeadingEndsWhereItsFigureEnds) {
  for (const Language language : {Language::kJapanese, Language::kEnglish}) {
    const Outcome outcome = RunScript("RET ROLLUP wait=5.4 SPACE wait=0.1 snap=timer", "", 43200,
                                      {}, InLanguage(language));
    const std::vector<int> figures = RunEnds(outcome["timer"], 5);
    EXPECT_EQ(figures, (std::vector<int>{20, 29, 41, 53, 65}));
    EXPECT_EQ(RunEnds(outcome["timer"], 4), figures);
  }
}

}  // namespace
}  // namespace program_test
