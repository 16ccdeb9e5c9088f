/*
 * Makes sample rows from the caller's random generator, with the waits taken from ReadReadyHand so
 * that they fit the hand. Each row advances the generator, so its contents depend on the draws
 * before it as well as on its index.
 */
#include "tools/common/sample_history.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "hands/ready_hand.h"

DayNumber SampleFirstDay() {
  return DayOf(2025, 1, 1);
}

HistoryRow SampleHistoryRow(std::mt19937& random, int index, const SampleShape& shape) {
  static constexpr int kSizes[] = {4, 5, 7, 8, 10, 11, 13};
  HistoryRow row;
  row.id = index + 1;
  row.tileCount = shape.onlySize != 0 ? shape.onlySize : kSizes[random() % 7];
  std::string hand;
  std::optional<ReadyHand> ready;
  // Draws whole hands again until one is ready.
  while (!ready) {
    hand.clear();
    for (int i = 0; i < row.tileCount; ++i) hand += static_cast<char>('1' + random() % 9);
    std::sort(hand.begin(), hand.end());
    ready = ReadReadyHand(hand, row.tileCount);
  }
  row.sortedHand = hand;
  std::shuffle(hand.begin(), hand.end(), random);
  row.sorted = random() % 2 == 0;
  row.shownHand = row.sorted ? row.sortedHand : hand;
  row.waits = ready->waits;
  row.skipped = random() % 20 == 0;
  // A wrong guess lacks the first wait: 245 becomes 45, and a single wait becomes an empty guess.
  row.guess = row.skipped ? "" : random() % 4 != 0 ? row.waits : row.waits.substr(1);
  row.correct = row.guess == row.waits;
  row.thinkingHundredths = 200 + static_cast<int>(random() % 3000);
  row.hintUsed = random() % 10 == 0;
  row.replay = !row.skipped && random() % 50 == 0;
  // Row 50,000 of 100,000 over 300 days falls on day 150, the last row on day 299.
  const long day = static_cast<long>(index) * shape.days / std::max(1, shape.rows);
  char clock[16];
  std::snprintf(clock, sizeof clock, "T12:%02d:%02dZ", index / 60 % 60, index % 60);
  row.judgedAt = DayText(SampleFirstDay() + static_cast<DayNumber>(day)) + clock;
  return row;
}
