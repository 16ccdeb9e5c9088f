#include "tools/gallery/statistics_fixture.h"

#include <array>
#include <ctime>
#include <optional>

#include "hands/hand_modes.h"
#include "hands/ready_hand.h"

namespace {

// A tile count of the fixture: its hands, the share right on the first day in tenths (it rises
// by four tenths to the last day) and the thinking time of the first day in hundredths.
struct FixtureSize {
  int tileCount;
  int firstRightTenths;
  int firstHundredths;
  std::array<const char*, 5> hands;
};
constexpr std::array<FixtureSize, 4> kSizes{{
    {4, 6, 450, {"3334", "1123", "5567", "2345", "4456"}},
    {7, 5, 900, {"1112345", "2223456", "3456777", "2233445", "4445566"}},
    {10, 4, 1700, {"1112345678", "2345556678", "1122334455", "3334445556", "1234567888"}},
    {13,
     3,
     3200,
     {"1112345678999", "2223334445556", "1112223456789", "3334445556677", "1112223334445"}},
}};

// The days of December played; the pages take the last for today.
constexpr std::array<int, 16> kDays{1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 16, 18, 19, 20, 21};
constexpr int kYear = 2026;
constexpr int kMonth = 12;

// The winning numbers of a ready hand, as digits; "" when it is none.
std::string WaitsOf(const std::string& hand) {
  const std::optional<ReadyHand> ready = ReadReadyHand(hand, static_cast<int>(hand.size()));
  return ready ? ready->waits : std::string();
}

// A wrong guess: the waits but the last, or a single wait and the first number that is none.
std::string WrongGuess(const std::string& waits) {
  if (waits.size() > 1) return waits.substr(0, waits.size() - 1);
  const char other = waits == "1" ? '2' : '1';
  return other < waits[0] ? std::string{other} + waits : waits + other;
}

// Local noon of the day plus `minutes`, as the history writes times (UTC): the day a page reads
// back is the same in every time zone.
std::string JudgedAt(int day, int minutes) {
  std::tm local{};
  local.tm_year = kYear - 1900;
  local.tm_mon = kMonth - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_min = minutes;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

DayNumber FixtureToday() {
  return DayOf(kYear, kMonth, kDays.back());
}

std::unique_ptr<History> MakeFixtureHistory(const std::string& path, std::string& error) {
  std::unique_ptr<History> history = History::Open(path, false, error);
  if (!history) return nullptr;
  const int lastDay = static_cast<int>(kDays.size()) - 1;
  for (int d = 0; d <= lastDay; ++d) {
    int minutes = 0;
    for (int s = 0; s < static_cast<int>(kSizes.size()); ++s) {
      // 4 tiles every day, the others two days of three.
      if (s > 0 && (d + s) % 3 == 0) continue;
      const FixtureSize& size = kSizes[static_cast<std::size_t>(s)];
      const int rightTenths = size.firstRightTenths + 4 * d / lastDay;
      const int problems = 4 + (d + s) % 4;
      for (int k = 0; k < problems; ++k) {
        HistoryRow row;
        row.judgedAt = JudgedAt(kDays[static_cast<std::size_t>(d)], minutes++);
        row.tileCount = size.tileCount;
        row.sorted = true;
        row.sortedHand = size.hands[static_cast<std::size_t>((k + 2 * d + s) % 5)];
        row.shownHand = row.sortedHand;
        row.waits = WaitsOf(row.sortedHand);
        if (row.waits.empty()) {
          error = "the fixture's hand " + row.sortedHand + " is not ready";
          return nullptr;
        }
        row.correct = (7 * k + 3 * d + s) % 10 < rightTenths;
        row.guess = row.correct ? row.waits : WrongGuess(row.waits);
        row.thinkingHundredths = size.firstHundredths * (100 - 3 * d) / 100 +
                                 (37 * k + 53 * d) % (size.firstHundredths / 3);
        history->Keep(row);
        // Twice the first miss of a day is put back with BS and got right.
        if (!row.correct && k == 0 && (d == 4 || d == 11)) {
          HistoryRow replay = row;
          replay.judgedAt = JudgedAt(kDays[static_cast<std::size_t>(d)], minutes++);
          replay.guess = row.waits;
          replay.correct = true;
          replay.replay = true;
          history->Keep(replay);
        }
      }
    }
  }
  if (!history->Keeping()) {
    error = "the fixture's rows could not be kept";
    return nullptr;
  }
  return history;
}
