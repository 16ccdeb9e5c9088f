#include "hands/generators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "hands/wait_finder.h"
#include "machine/headless.h"
#include "tests/hands/complete_hands.h"

namespace {

using hands_test::Counts;

constexpr int kSizes[] = {4, 5, 7, 8, 10, 11, 13};

void SetSize(HandState& hand, int size, int sortChoice = 0) {
  hand.TileCount = size;
  hand.SortChoice = sortChoice;
  hand.PairKind = hands_test::PairKindOf(size);
  hand.MeldCount = hands_test::MeldCountOf(size);
}

std::string Written(const int* tiles, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + tiles[i]);
  return text;
}

std::string Problem(const HandState& hand) {
  return Written(hand.HandTiles.data(), hand.TileCount);
}

Counts CountsOf(const int* tiles, int count) {
  Counts counts{};
  for (int i = 0; i < count; ++i) counts[tiles[i]] += 1;
  return counts;
}

std::string Sorted(std::string tiles) {
  std::sort(tiles.begin(), tiles.end());
  return tiles;
}

int MostCopies(const Counts& counts) {
  return *std::max_element(counts.begin(), counts.end());
}

// The machine with a fixed start time; time moves on between problems by varying amounts from a
// fixed sequence, as a user's thinking time would, so the clock seeds vary deterministically.
class GeneratorsTest : public testing::Test {
 protected:
  GeneratorsTest() { m.host.startSeconds = 36000.0; }

  void ThinkingTime() {
    m.machine.nanos += std::uniform_int_distribution<std::int64_t>(20'000'000, 3'000'000'000)(rng);
  }

  HeadlessMachine m;
  std::mt19937 rng{20240601};
};

TEST(SortTilesTest, SortsPositionsUpToLast) {
  struct Case {
    std::vector<int> tiles;
    int last;
    std::vector<int> sorted;
  };
  const Case cases[] = {
      {{5, 3, 9, 1, 1}, 4, {1, 1, 3, 5, 9}},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5}, 13, {1, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}},
      {{4, 2, 2, 7, 1, 3}, 3, {2, 2, 4, 7, 1, 3}},  // positions after last stay
      {{3, 1}, 0, {3, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int> tiles = c.tiles;
    SortTiles(tiles, c.last);
    EXPECT_EQ(tiles, c.sorted);
  }
}

TEST(TakeOutTileTest, ShiftsLaterTilesDown) {
  struct Case {
    int n;
    std::string before;  // positions 0..n+1; n+1 is a leftover
    int k;
    std::string after;  // positions 0..n
  };
  const Case cases[] = {
      {4, "122347", 0, "22347"},
      {4, "122347", 2, "12347"},
      {4, "122347", 4, "12237"},  // the last tile goes; position 4 keeps the leftover
      {13, "112233445566778", 0, "12233445566778"},  // reads position 14
      {13, "112233445566778", 13, "11223344556678"},
  };
  for (const auto& c : cases) {
    HandState hand;
    hand.TileCount = c.n;
    for (std::size_t i = 0; i < c.before.size(); ++i) hand.HandTiles[i] = c.before[i] - '0';
    TakeOutTile(hand, c.k);
    EXPECT_EQ(Written(hand.HandTiles.data(), c.n + 1), c.after) << c.before << " less " << c.k;
  }
}

// The complete hands in generation order: a pair, then runs s..s+2 or triplets.
TEST_F(GeneratorsTest, PairHandsAreAPairAndMeldsWithinFourCopies) {
  for (int size : {4, 7, 10, 13}) {
    HandState hand;
    SetSize(hand, size);
    for (int problem = 0; problem < 3000; ++problem) {
      ThinkingTime();
      GeneratePairHand(hand);
      const int* t = hand.HandTiles.data();
      const std::string complete = Written(t, size + 1);
      ASSERT_EQ(t[0], t[1]) << complete;
      const Counts counts = CountsOf(t, size + 1);
      ASSERT_LE(MostCopies(counts), 4) << complete;
      std::array<int, 10> triplets{};
      for (int at = 2; at <= size; at += 3) {
        const bool run =
            t[at] >= 1 && t[at] <= 7 && t[at + 1] == t[at] + 1 && t[at + 2] == t[at] + 2;
        const bool triplet = t[at] == t[at + 1] && t[at + 1] == t[at + 2];
        ASSERT_TRUE(run || triplet) << complete;
        if (triplet) {
          ASSERT_NE(t[at], t[0]) << complete << ": a triplet of the pair's number";
          ASSERT_EQ(++triplets[t[at]], 1) << complete << ": two triplets of one number";
        }
      }
      // Whichever tile is taken out, the hand left waits on it.
      HandState less;
      SetSize(less, size);
      for (int r = 0; r <= size; ++r) {
        std::string sorted = Sorted(complete);
        const int out = sorted[r] - '0';
        sorted.erase(static_cast<std::size_t>(r), 1);
        for (int i = 0; i < size; ++i) less.HandTiles[i] = sorted[i] - '0';
        FindWaits(less);
        ASSERT_EQ(less.WaitFlags[out - 1], 1) << sorted << " less " << out;
      }
      if (size >= 10) {  // the four-copies check leaves its counts, t at t - 1
        for (int n = 1; n <= 9; ++n) EXPECT_EQ(hand.TileCounts[n - 1], counts[n]) << complete;
      }
    }
  }
}

// A meld-only problem hand is its first run less one tile beside whole melds.
bool FirstRunLessOne(const Counts& counts, int meldCount, const hands_test::CompleteHands& ref) {
  for (int s = 1; s <= 7; ++s) {
    for (int j = 0; j < 3; ++j) {
      Counts rest = counts;
      rest[s + j] += 1;
      bool fits = true;
      for (int i = 0; i < 3; ++i) fits = fits && --rest[s + i] >= 0;
      if (fits && ref.IsComplete(rest, 2, meldCount - 1)) return true;
    }
  }
  return false;
}

TEST_F(GeneratorsTest, MeldHandsLoseATileOfTheFirstRunOnly) {
  const hands_test::CompleteHands reference;
  for (int size : {5, 8, 11}) {
    HandState hand;
    SetSize(hand, size);
    std::map<std::string, int> seen;
    for (int problem = 0; problem < 4000; ++problem) {
      ThinkingTime();
      GenerateMeldHand(hand);
      const std::string written = Problem(hand);
      ++seen[written];
      EXPECT_TRUE(std::is_sorted(written.begin(), written.end())) << written;
      const Counts counts = CountsOf(hand.HandTiles.data(), size);
      EXPECT_LE(MostCopies(counts), 4) << written;
      EXPECT_TRUE(FirstRunLessOne(counts, hand.MeldCount, reference)) << written;
    }
    if (size == 5) {
      EXPECT_EQ(seen.count("12355"), 0u);  // would need the added 5 in a triplet
      EXPECT_EQ(seen.count("66777"), 0u);
      EXPECT_GT(seen["23444"], 0);  // 234 less its 4, beside 444
    }
  }
}

// Problems one after another as the training loop makes them, each stored as the previous one.
TEST_F(GeneratorsTest, ProblemSequencesKeepTheInvariants) {
  HandState hand;
  for (int size : kSizes) {
    for (int sortChoice : {0, 1}) {
      SetSize(hand, size, sortChoice);
      for (int problem = 0; problem < 1500; ++problem) {
        ThinkingTime();
        const std::string previous = Written(hand.PreviousHand.data(), size);
        GenerateProblem(hand);
        FillShownHand(hand);
        const std::string written = Problem(hand);
        SCOPED_TRACE(written);
        ASSERT_TRUE(std::is_sorted(written.begin(), written.end()));
        ASSERT_NE(written, previous);
        const Counts counts = CountsOf(hand.HandTiles.data(), size);
        ASSERT_LE(MostCopies(counts), 4);
        const std::string shown = Written(hand.ShownHand.data(), size);
        if (sortChoice == 0) {
          ASSERT_EQ(shown, written);
        } else {
          std::string order;
          for (int i = 0; i < size; ++i) order += static_cast<char>('a' + hand.ShuffleOrder[i] - 1);
          std::sort(order.begin(), order.end());
          std::string identity;
          for (int i = 0; i < size; ++i) identity += static_cast<char>('a' + i);
          ASSERT_EQ(order, identity);
          for (int i = 0; i < size; ++i) {
            ASSERT_EQ(hand.ShuffledHand[i], hand.HandTiles[hand.ShuffleOrder[i] - 1]);
          }
          ASSERT_EQ(shown, Written(hand.ShuffledHand.data(), size));
        }
        FindWaits(hand);
        ASSERT_NE(std::count(hand.WaitFlags.begin(), hand.WaitFlags.begin() + 9, 1), 0);
        for (int i = 0; i < size; ++i) hand.PreviousHand[i] = hand.HandTiles[i];
        for (int i = 0; i < size; ++i) hand.PreviousShuffledHand[i] = hand.ShuffledHand[i];
      }
    }
  }
}

// Replaying the machine from the same state makes the same first attempt; the repeat check must
// reject it exactly when it equals PreviousHand 0..N-1, whatever stands beyond N.
TEST_F(GeneratorsTest, RepeatCheckComparesTheFirstNPositions) {
  for (int size : kSizes) {
    SCOPED_TRACE(size);
    ThinkingTime();
    const std::int64_t nanos = m.machine.nanos;
    const std::uint32_t randomState = m.machine.randomState;
    auto replay = [&](HandState& hand) {
      m.machine.nanos = nanos;
      m.machine.randomState = randomState;
      SetSize(hand, size);
      GenerateProblem(hand);
      return Problem(hand);
    };

    HandState fresh;  // the first problem after start meets an all-zero PreviousHand
    const std::string first = replay(fresh);

    HandState other;
    other.PreviousHand.fill(9);
    EXPECT_EQ(replay(other), first);

    HandState same;  // the last hand of a 13-tile run: only its first N positions count
    const std::string longer = first + "9999999999999";
    for (int i = 0; i < 14; ++i) same.PreviousHand[i] = longer[i] - '0';
    const std::string next = replay(same);
    EXPECT_NE(next, first);
    EXPECT_EQ(next.size(), first.size());
  }
}

// Pearson's statistic against expected chances; cells expected below 5 are pooled. Also fails
// when a hand turns up that the chances rule out.
struct Fit {
  double statistic = 0;
  int degrees = 0;
  int impossible = 0;
  // Wilson-Hilferty approximation of the chi-square quantile for p = 1e-4.
  double Critical() const {
    const double k = degrees;
    const double z = 3.719;
    return k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
  }
  bool Fits() const { return impossible == 0 && statistic <= Critical(); }
};

template <typename Key>
Fit ChiSquare(const std::map<Key, int>& observed, const std::map<Key, double>& chances,
              int samples) {
  Fit fit;
  double pooledExpected = 0;
  int pooledObserved = 0;
  int cells = 0;
  for (const auto& [key, chance] : chances) {
    const double expected = chance * samples;
    const auto it = observed.find(key);
    const int seen = it == observed.end() ? 0 : it->second;
    if (expected < 5) {
      pooledExpected += expected;
      pooledObserved += seen;
      continue;
    }
    fit.statistic += (seen - expected) * (seen - expected) / expected;
    ++cells;
  }
  if (pooledExpected > 0) {
    fit.statistic += (pooledObserved - pooledExpected) * (pooledObserved - pooledExpected) /
                     std::max(pooledExpected, 1.0);
    ++cells;
  }
  for (const auto& [key, seen] : observed) fit.impossible += chances.count(key) == 0 ? seen : 0;
  fit.degrees = cells - 1;
  return fit;
}

std::string Without(const std::string& tiles, std::size_t at) {
  return tiles.substr(0, at) + tiles.substr(at + 1);
}

TEST_F(GeneratorsTest, PairHandShapesHaveTheirChances) {
  constexpr int kSamples = 40000;
  std::map<int, int> pair, kinds, runStart, tripletOffset;
  HandState hand;
  SetSize(hand, 13);
  for (int i = 0; i < kSamples; ++i) {
    ThinkingTime();
    GeneratePairHand(hand);
    const auto& t = hand.HandTiles;
    ++pair[t[0]];
    int kind = 0;
    for (int at = 2; at <= 11; at += 3) kind = kind * 2 + (t[at] == t[at + 1] ? 1 : 0);
    ++kinds[kind];
    if (t[2] != t[3]) {
      ++runStart[t[2]];
    } else {
      ++tripletOffset[(t[2] - t[0] + 9) % 9];  // 1..8: any number but the pair's
    }
  }
  auto uniform = [](int from, int to) {
    std::map<int, double> chances;
    for (int v = from; v <= to; ++v) chances[v] = 1.0 / (to - from + 1);
    return chances;
  };
  auto check = [](const char* what, const Fit& fit) {
    EXPECT_TRUE(fit.Fits()) << what << ": chi-square " << fit.statistic << " on " << fit.degrees
                            << " degrees, critical " << fit.Critical();
  };
  check("pair number", ChiSquare(pair, uniform(1, 9), kSamples));
  check("meld kinds", ChiSquare(kinds, uniform(0, 15), kSamples));
  int runs = 0;
  for (const auto& [s, n] : runStart) runs += n;
  check("first run start", ChiSquare(runStart, uniform(1, 7), runs));
  check("first triplet number", ChiSquare(tripletOffset, uniform(1, 8), kSamples - runs));
}

// The chances of every way of making a problem hand of 4 tiles (pair and one meld, any tile
// taken out) and of 5 tiles (a run and one meld, a tile of the run taken out).
std::map<std::string, double> FourTileChances(bool perTile) {
  std::map<std::string, double> chances;
  for (int p = 1; p <= 9; ++p) {
    std::vector<std::pair<std::string, double>> completes;
    const std::string pair(2, char('0' + p));
    for (int s = 1; s <= 7; ++s) {
      const std::string run{char('0' + s), char('0' + s + 1), char('0' + s + 2)};
      completes.push_back({Sorted(pair + run), 1.0 / 9 / 2 / 7});
    }
    for (int x = 1; x <= 9; ++x) {
      if (x != p)
        completes.push_back({Sorted(pair + std::string(3, char('0' + x))), 1.0 / 9 / 2 / 8});
    }
    for (const auto& [complete, chance] : completes) {
      if (perTile) {
        for (std::size_t r = 0; r < 5; ++r) chances[Without(complete, r)] += chance / 5;
      } else {  // each number of the hand alike, however many copies it has
        std::string numbers = complete;
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        for (char n : numbers) {
          chances[Without(complete, complete.find(n))] += chance / double(numbers.size());
        }
      }
    }
  }
  return chances;
}

std::map<std::string, double> FiveTileChances() {
  std::map<std::string, double> chances;
  for (int s = 1; s <= 7; ++s) {
    const std::string first{char('0' + s), char('0' + s + 1), char('0' + s + 2)};
    std::vector<std::pair<std::string, double>> seconds;
    for (int s2 = 1; s2 <= 7; ++s2) {
      seconds.push_back(
          {std::string{char('0' + s2), char('0' + s2 + 1), char('0' + s2 + 2)}, 1.0 / 14});
    }
    for (int x = 1; x <= 9; ++x) seconds.push_back({std::string(3, char('0' + x)), 1.0 / 18});
    for (const auto& [second, chance] : seconds) {
      for (std::size_t k = 0; k < 3; ++k)
        chances[Sorted(Without(first, k) + second)] += chance / 21;
    }
  }
  return chances;
}

// Each problem is made as the first after start (PreviousHand all zero), so that the repeat check
// never interferes with the chances.
std::map<std::string, int> FirstProblems(int size, int samples,
                                         const std::function<void()>& between) {
  std::map<std::string, int> observed;
  for (int i = 0; i < samples; ++i) {
    between();
    HandState hand;
    SetSize(hand, size);
    GenerateProblem(hand);
    ++observed[Problem(hand)];
  }
  return observed;
}

TEST_F(GeneratorsTest, FourTileProblemHandsHaveTheirChances) {
  constexpr int kSamples = 60000;
  const auto observed = FirstProblems(4, kSamples, [this] { ThinkingTime(); });
  const Fit fit = ChiSquare(observed, FourTileChances(true), kSamples);
  EXPECT_TRUE(fit.Fits()) << "chi-square " << fit.statistic << " on " << fit.degrees
                          << " degrees, critical " << fit.Critical() << ", impossible hands "
                          << fit.impossible;
  // The check can tell: taking out each number (rather than each tile) alike is rejected.
  const Fit wrong = ChiSquare(observed, FourTileChances(false), kSamples);
  EXPECT_FALSE(wrong.Fits()) << "chi-square " << wrong.statistic;
}

// A clock that moves on by more than a second at every reading. The two re-seeds of a meld-only
// hand then start fresh sequences; on a clock that has not moved between them, the pick of the
// tile taken out follows from the draws before it, and the chances below do not hold.
class SteppingClockHost : public HeadlessHost {
 public:
  float TimeOfDay(const Machine&) override {
    ++readings_;
    return static_cast<float>(static_cast<double>((3'600'000 + 137 * readings_) % 8'640'000) /
                              100.0);
  }

 private:
  std::int64_t readings_ = 0;
};

TEST(MeldHandChancesTest, FiveTileProblemHandsHaveTheirChances) {
  constexpr int kSamples = 60000;
  SteppingClockHost host;
  Machine machine(host);
  InstallMachine(&machine);
  const auto observed = FirstProblems(5, kSamples, [] {});
  InstallMachine(nullptr);
  const Fit fit = ChiSquare(observed, FiveTileChances(), kSamples);
  EXPECT_TRUE(fit.Fits()) << "chi-square " << fit.statistic << " on " << fit.degrees
                          << " degrees, critical " << fit.Critical() << ", impossible hands "
                          << fit.impossible;
}

TEST_F(GeneratorsTest, ShuffleOrdersAreEquallyLikely) {
  constexpr int kSamples = 24000;
  HandState hand;
  SetSize(hand, 4, 1);
  std::map<std::string, int> orders;
  std::map<std::string, double> chances;
  std::string perm = "1234";
  do {
    chances[perm] = 1.0 / 24;
  } while (std::next_permutation(perm.begin(), perm.end()));
  for (int i = 0; i < kSamples; ++i) {
    ThinkingTime();
    for (int j = 0; j < 4; ++j) hand.PreviousHand[j] = hand.HandTiles[j];
    GenerateProblem(hand);
    ++orders[Written(hand.ShuffleOrder.data(), 4)];
  }
  const Fit fit = ChiSquare(orders, chances, kSamples);
  EXPECT_TRUE(fit.Fits()) << "chi-square " << fit.statistic << " critical " << fit.Critical();
}

}  // namespace
