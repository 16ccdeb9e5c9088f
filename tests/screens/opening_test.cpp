#include "screens/opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/headless.h"
#include "platform/music.h"
#include "platform/sjis.h"
#include "tests/screens/screen_probe.h"

namespace {

const std::string kTitle = Sjis("麻雀待牌鍛錬『テ ン 白』1.10 ");
const std::string kCredit = "(C) 2026 The TENPAKU authors ";  // 29 columns

TEST(Opening, EndsWithTheTitleLinesTopLeft) {
  HeadlessMachine m;
  ClearScreen();
  ShowOpening(kTitle, kCredit);
  EXPECT_EQ(RowText(m.machine, 2, 5, 33), Utf8FromSjis(kTitle));
  EXPECT_EQ(RowText(m.machine, 3, 5, 33), kCredit);
  EXPECT_TRUE(RowInColour(m.machine, 2, 1, 80, kWhite));
  EXPECT_TRUE(RowInColour(m.machine, 3, 1, 80, kWhite));
  // Nothing is left of the rise and the slide: not to the right of the lines, not below them.
  EXPECT_TRUE(RowBlank(m.machine, 2, 1, 4));
  EXPECT_TRUE(RowBlank(m.machine, 2, 34, 80));
  EXPECT_TRUE(RowBlank(m.machine, 3, 1, 4));
  EXPECT_TRUE(RowBlank(m.machine, 3, 34, 80));
  EXPECT_TRUE(RowBlank(m.machine, 1));
  for (int row = 4; row <= 25; ++row) EXPECT_TRUE(RowBlank(m.machine, row)) << "row " << row;
  EXPECT_EQ(m.machine.textColour, kWhite);
}

TEST(Opening, BandGrowsToBothSides) {
  HeadlessMachine m;
  ClearScreen();
  ShowOpening(kTitle, kCredit);
  int magenta = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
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
