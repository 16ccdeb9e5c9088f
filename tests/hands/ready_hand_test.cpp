// Ready hands read back from the digits of their ascending tiles, as the history keeps them.
#include "hands/ready_hand.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The digit string must be in ascending order and match the given size. The waits come back as
// ascending digits, as the comparisons here expect.
TEST(ReadyHand, ReadsTheTilesAndWaitsOfAReadyHand) {
  const std::optional<ReadyHand> ready = ReadReadyHand("1112345678999", 13);
  ASSERT_TRUE(ready.has_value());
  EXPECT_EQ(ready->hand, (ProblemHand{1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}));
  EXPECT_EQ(ready->waits, "123456789");
  // 222 and a lone 3 wait on 3 for the pair, while 22 and 23 wait on 1 or 4 for a run.
  EXPECT_EQ(ReadReadyHand("2223", 4)->waits, "134");
  EXPECT_EQ(ReadReadyHand("1234567", 7)->waits, "147");
}

TEST(ReadyHand, RefusesWhatIsNoReadyHandOfTheSize) {
  struct Case {
    const char* digits;
    int tileCount;
    const char* why;
  };
  // "1113" waits but is not five tiles, and "11111" has a valid size, so only the limit of four
  // refuses it.
  for (const Case& c :
       {Case{"1113", 5, "the size is not the digits'"}, Case{"111", 3, "no hand has three tiles"},
        Case{"1131", 4, "not ascending"}, Case{"0113", 4, "no tile 0"},
        Case{"11a3", 4, "not a digit"}, Case{"11111", 5, "five of one number"},
        Case{"1357", 4, "not ready"}, Case{"", 0, "empty"}}) {
    EXPECT_EQ(ReadReadyHand(c.digits, c.tileCount), std::nullopt) << c.digits << ": " << c.why;
  }
}

}  // namespace
