#include "screens/opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/program.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/music.h"
#include "machine/sjis.h"
#include "tests/screens/screen_probe.h"
#include "tests/support/text_reader.h"

namespace {

const std::string& kTitle = TitleLine();
const std::string& kCredit = CreditLine();

// Records the screen at every counting pause of the opening, told apart by its length.
class PauseRecorder : public HeadlessHost {
 public:
  struct Shot {
    int steps;
    std::vector<std::string> rows;      // rows 1 ... 25 as they show
    int bandLeft = -1, bandRight = -1;  // magenta extent on y = 62 (middle columns outwards)
  };
  std::vector<Shot> shots;

  void Pace(Machine& m) override {
    const std::int64_t delta = m.nanos - last_;
    last_ = m.nanos;
    for (int steps : {10001, 201, 151, 26}) {
      if (delta != steps * pacing::kIdleStepNanos) continue;
      Shot shot{steps, {}, -1, -1};
      for (int row = 1; row <= kTextRows; ++row) shot.rows.push_back(ShownText(m, row));
      if (PixelAt(m, 318, 62) == kMagenta) {
        shot.bandLeft = 318;
        while (shot.bandLeft > 0 && PixelAt(m, shot.bandLeft - 1, 62) == kMagenta) --shot.bandLeft;
        shot.bandRight = 318;
        while (shot.bandRight < 639 && PixelAt(m, shot.bandRight + 1, 62) == kMagenta) {
          ++shot.bandRight;
        }
      }
      shots.push_back(shot);
    }
  }

 private:
  std::int64_t last_ = 0;
};

// Installed for the object's lifetime, like a headless machine.
struct RecordedMachine {
  PauseRecorder host;
  Machine machine{host};
  ScopedInstall install{machine};
};

// The row shows `text` from `column` and nothing else.
void ExpectLineAt(const std::string& row, const std::string& text, int column, std::size_t at) {
  EXPECT_EQ(row, AsShown(std::string(static_cast<std::size_t>(column - 1), ' ') + text))
      << "at pause " << at;
}

// Every row but the used ones shows nothing.
bool OnlyRows(const std::vector<std::string>& rows, std::initializer_list<int> used) {
  for (int row = 1; row <= kTextRows; ++row) {
    if (std::find(used.begin(), used.end(), row) != used.end()) continue;
    if (!rows[static_cast<std::size_t>(row - 1)].empty()) return false;
  }
  return true;
}

// Centre, rise, slide, band: the lines stand where each step puts them at every pause, and the
// band has grown by four pixels to each side a step.
TEST(Opening, EveryPauseShowsItsStep) {
  RecordedMachine m;
  ClearScreen();
  ShowOpening(kTitle, kCredit);
  const std::vector<PauseRecorder::Shot>& shots = m.host.shots;
  ASSERT_EQ(shots.size(), 1u + 10u + 21u + 79u);
  const std::string title = Utf8FromSjis(kTitle);
  std::size_t at = 0;
  EXPECT_EQ(shots[at].steps, 10001);
  ExpectLineAt(shots[at].rows[11], title, 25, at);
  ExpectLineAt(shots[at].rows[12], kCredit, 25, at);
  EXPECT_TRUE(OnlyRows(shots[at].rows, {12, 13}));
  ++at;
  for (int r = 12; r >= 3; --r, ++at) {
    const auto& shot = shots[at];
    EXPECT_EQ(shot.steps, 201);
    ExpectLineAt(shot.rows[static_cast<std::size_t>(r - 1)], title, 25, at);
    ExpectLineAt(shot.rows[static_cast<std::size_t>(r)], kCredit, 25, at);
    EXPECT_TRUE(OnlyRows(shot.rows, {r, r + 1})) << "rise to row " << r;
  }
  for (int c = 25; c >= 5; --c, ++at) {
    const auto& shot = shots[at];
    EXPECT_EQ(shot.steps, 151);
    ExpectLineAt(shot.rows[1], title, c, at);
    ExpectLineAt(shot.rows[2], kCredit, c, at);
    EXPECT_TRUE(OnlyRows(shot.rows, {2, 3})) << "slide to column " << c;
    EXPECT_EQ(shot.bandLeft, -1);
  }
  for (int w = 0; w <= 312; w += 4, ++at) {
    const auto& shot = shots[at];
    EXPECT_EQ(shot.steps, 26);
    EXPECT_EQ(shot.bandLeft, 318 - w);
    EXPECT_EQ(shot.bandRight, 319 + w);
  }
}

TEST(Opening, EndsWithTheTitleLinesTopLeft) {
  HeadlessMachine m;
  ClearScreen();
  ShowOpening(kTitle, kCredit);
  EXPECT_EQ(RowText(m.machine, 2, 5, 33), Utf8FromSjis(kTitle));
  EXPECT_EQ(RowText(m.machine, 3, 5, 33), kCredit);
  EXPECT_TRUE(RowInColour(m.machine, 2, 1, kTextColumns, kWhite));
  EXPECT_TRUE(RowInColour(m.machine, 3, 1, kTextColumns, kWhite));
  // Nothing is left of the rise and the slide: not to the right of the lines, not below them.
  EXPECT_TRUE(RowBlank(m.machine, 2, 1, 4));
  EXPECT_TRUE(RowBlank(m.machine, 2, 34, kTextColumns));
  EXPECT_TRUE(RowBlank(m.machine, 3, 1, 4));
  EXPECT_TRUE(RowBlank(m.machine, 3, 34, kTextColumns));
  EXPECT_TRUE(RowBlank(m.machine, 1));
  for (int row = 4; row <= kTextRows; ++row) EXPECT_TRUE(RowBlank(m.machine, row)) << "row " << row;
  EXPECT_EQ(m.machine.textColour, kWhite);
}

TEST(Opening, BandGrowsToBothSides) {
  HeadlessMachine m;
  ClearScreen();
  ShowOpening(kTitle, kCredit);
  int magenta = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inBand = x >= 6 && x <= 631 && y >= 62 && y <= 72;
      const int seen = PixelAt(m.machine, x, y);
      if (seen == kMagenta) ++magenta;
      if (inBand != (seen == kMagenta)) {
        ADD_FAILURE() << "(" << x << ", " << y << ") has colour " << seen;
        return;
      }
    }
  }
  EXPECT_EQ(magenta, 626 * 11);
}

// The start-up tone sounds until the slide has ended; then it is stopped and the melody plays.
TEST(Opening, StopsTheStartUpToneThenPlaysTheMelody) {
  HeadlessMachine m;
  std::vector<SoundEvent> log;
  m.machine.beeper.SetLogSink([&log](const SoundEvent& e) { log.push_back(e); });
  ClearScreen();
  PlayTone(131, 1000);
  const std::int64_t start = m.machine.nanos;
  ShowOpening(kTitle, kCredit);
  IdlePause(100000);  // lets the melody play out on machine time

  const int notes[24] = {262,  523, 1047, 2093, 1760, 1568, 1319, 1175, 1047, 1568, 1319, 1175,
                         1047, 880, 784,  1175, 1047, 880,  784,  659,  587,  523,  523,  523};
  ASSERT_EQ(log.size(), 2u + 48u);
  EXPECT_EQ(log[0].kind, SoundEvent::kTone);
  EXPECT_EQ(log[0].hz, 131);
  EXPECT_EQ(log[0].ticks, 33000);
  EXPECT_EQ(log[1].kind, SoundEvent::kStop);
  // The stop comes after the pauses of the rise and the slide.
  EXPECT_GE(log[1].nanos - start, (10001 + 10 * 201 + 21 * 151) * pacing::kIdleStepNanos);
  for (int i = 0; i < 24; ++i) {
    const SoundEvent& tone = log[2 + 2 * i];
    const SoundEvent& gap = log[3 + 2 * i];
    EXPECT_EQ(tone.kind, SoundEvent::kTone) << i;
    EXPECT_EQ(tone.hz, notes[i]) << i;
    EXPECT_EQ(tone.ticks, 31) << i;
    EXPECT_EQ(gap.kind, SoundEvent::kGap) << i;
    EXPECT_EQ(gap.ticks, 4) << i;
  }
  EXPECT_GE(log[2].nanos, log[1].nanos);
}

}  // namespace
