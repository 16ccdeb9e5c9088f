/*
 * Turns rows of the history into figures of progress: summaries by size, day and hand, a review
 * schedule and a test of mastery. A row given to Summariser::Add goes to the review standings
 * first and then, if its day is in range, into gathered times and counts, which Done turns into a
 * Summary. Rows must come in the order judged, because streaks, review boxes and the latest miss
 * of a hand depend on it. Days are plain integers, so ranges and intervals are simple arithmetic,
 * and judged times become local days before they are compared.
 */
#include "progress/progress.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <map>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace {

bool Counts(const HistoryRow& row) {
  return !row.replay;
}

}  // namespace

// Days from the civil date in the proleptic Gregorian calendar, counted in 400-year eras.
DayNumber DayOf(int year, int month, int day) {
  // The year is taken to begin in March, which puts the leap day at its end; January and February
  // belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted first to land in the era below.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // For 1970-01-01 the year is 1969, the era 4 and the day of the era 135080; 4 * 146097 + 135080
  // - 719468 gives 0.
  return era * 146097 + dayOfEra - 719468;
}

bool DayExists(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
}

std::string DayText(DayNumber days) {
  // The inverse of DayOf: the same shift back to eras that begin on a first of March.
  const int z = days + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int dayOfEra = z - era * 146097;
  // Taking the leap days out first keeps the last day of a leap year in its own year: day 146096
  // becomes 146096 - 100 + 4 - 1 = 145999, and dividing by 365 gives year 399, not 400.
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int mp = (5 * dayOfYear + 2) / 153;
  const int day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int month = mp < 10 ? mp + 3 : mp - 9;
  const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::optional<DayNumber> ParseDay(const std::string& text) {
  int year = 0;
  int month = 0;
  int day = 0;
  char end = 0;
  // The last %c must find nothing: a fourth value read means text left over after the day.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const DayNumber number = DayOf(year, month, day);
  // The round trip also refuses what sscanf lets through, such as "2026- 1-02", where it skips the
  // blank.
  if (DayText(number) != text) return std::nullopt;  // 2026-02-30 and the like
  return number;
}

std::optional<JudgedTime> ReadJudgedTime(std::string_view judgedAt) {
  static constexpr std::string_view kShape = "0000-00-00T00:00:00Z";
  if (judgedAt.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const char c = judgedAt[i];
    // A '0' in the shape stands for any digit; every other character must match exactly.
    if (kShape[i] == '0' ? (c < '0' || c > '9') : c != kShape[i]) return std::nullopt;
  }
  const auto number = [judgedAt](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (judgedAt[i] - '0');
    return value;
  };
  return JudgedTime{number(0, 4),  number(5, 2),  number(8, 2),
                    number(11, 2), number(14, 2), number(17, 2)};
}

std::optional<DayNumber> LocalDayOf(const std::string& judgedAt) {
  const std::optional<JudgedTime> t = ReadJudgedTime(judgedAt);
  if (!t || t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31) return std::nullopt;
  // The fields are UTC, so the seconds are summed by hand; mktime would take them for local time.
  // 1970-01-02T00:00:01Z gives 86401.
  const std::time_t when = static_cast<std::time_t>(DayOf(t->year, t->month, t->day)) * 86400 +
                           t->hour * 3600 + t->minute * 60 + t->second;
  std::tm local{};
  localtime_r(&when, &local);
  return DayOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

DayNumber LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Takes its own copy of the times, since finding the median reorders them. No times leave the
// median and mean at 0 and avoid a division by zero.
Figures FiguresOf(std::vector<int> hundredths, int right) {
  Figures figures;
  figures.problems = static_cast<int>(hundredths.size());
  figures.right = right;
  if (hundredths.empty()) return figures;
  const std::size_t middle = hundredths.size() / 2;
  std::nth_element(hundredths.begin(), hundredths.begin() + static_cast<long>(middle),
                   hundredths.end());
  double median = hundredths[middle];
  // After nth_element everything before the middle is no larger than it, so the other middle value
  // is the largest of that half. For 300, 100, 200, 400 these are 300 and 200, and the median is
  // 2.5 seconds.
  if (hundredths.size() % 2 == 0) {
    median = (median + *std::max_element(hundredths.begin(),
                                         hundredths.begin() + static_cast<long>(middle))) /
             2.0;
  }
  figures.medianSeconds = median / 100.0;
  figures.meanSeconds = std::accumulate(hundredths.begin(), hundredths.end(), 0.0) /
                        static_cast<double>(hundredths.size()) / 100.0;
  return figures;
}

namespace {

// Thinking times and right answers, gathered before they become Figures.
struct Gathered {
  std::vector<int> hundredths;
  int right = 0;
  int skipped = 0;
  void Add(const HistoryRow& row) {
    // A skip leaves its thinking time out, so it moves neither the median nor the mean.
    if (row.skipped) {
      ++skipped;
      return;
    }
    hundredths.push_back(row.thinkingHundredths);
    if (row.correct) ++right;
  }
  // Moves the times out, so it can be called once.
  Figures Done() {
    Figures figures = FiguresOf(std::move(hundredths), right);
    figures.skipped = skipped;
    return figures;
  }
};

// Carries the id of the latest miss beside the shape, needed to break ties in the sort and dropped
// from the summary.
struct ShapeCount {
  MissedShape shape;
  std::int64_t lastMissed = 0;
};

}  // namespace

namespace {

bool DayInRange(const std::optional<DayNumber>& day, const SummaryRange& range) {
  // A row without a day fails any first day but passes a range that has just a last one.
  if (range.since && (!day || *day < *range.since)) return false;
  return !(range.until && day && *day > *range.until);
}

}  // namespace

bool InRange(const HistoryRow& row, const SummaryRange& range) {
  // With no bounds the time is not read at all.
  return (!range.since && !range.until) || DayInRange(LocalDayOf(row.judgedAt), range);
}

int Summary::Problems() const {
  int problems = 0;
  for (const SizeSummary& size : sizes) problems += size.all.problems;
  return problems;
}

std::optional<DayNumber> LocalDays::Of(const std::string& judgedAt) {
  // The first 16 characters run to the minute, as in "2026-12-21T01:37".
  const std::string_view minute = std::string_view(judgedAt).substr(0, 16);
  if (judgedAt.size() != 20 || minute != minute_) {
    // A text of another length empties the key, so its result is never reused for the next time.
    minute_ = judgedAt.size() == 20 ? minute : std::string_view();
    day_ = LocalDayOf(judgedAt);
  }
  return day_;
}

std::optional<std::uint64_t> HandCode(std::string_view digits) {
  // Sixteen digits of four bits fill the 64 bits exactly.
  if (digits.size() > 16) return std::nullopt;
  std::uint64_t code = 0;
  // Read from the last digit back, so the first ends in the lowest bits: "123" becomes 0x321. An
  // empty text gives 0.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] < '1' || digits[i] > '9') return std::nullopt;
    code = code << 4 | static_cast<std::uint64_t>(digits[i] - '0');
  }
  return code;
}

std::string HandDigits(std::uint64_t code) {
  std::string digits;
  // Stopping at zero loses nothing, as no digit of a coded hand is 0.
  for (; code != 0; code >>= 4) digits += static_cast<char>('0' + (code & 0xF));
  return digits;
}

void ReviewStandings::Add(const HistoryRow& row) {
  if (!Counts(row)) return;
  const std::optional<std::uint64_t> hand = HandCode(row.sortedHand);
  if (!hand) return;  // no hand the program could show
  // A hand seen for the first time starts at box -1, so right answers alone never schedule it.
  Standing& standing = hands_[row.tileCount][*hand];
  standing.waits = static_cast<int>(row.waits.size());
  // Tested before the box, so a miss brings back even a retired hand.
  if (!row.correct) {
    standing = {0, 0, row.id, standing.waits};
    return;
  }
  if (standing.box < 0) return;
  const std::optional<DayNumber> day = days_.Of(row.judgedAt);
  // Got right before it was due, it stays where it stands.
  if (standing.box > 0 && (!day || *day < standing.dueDay)) return;
  if (standing.box == static_cast<int>(kReviewIntervalDays.size())) {
    standing.box = -1;
    return;
  }
  // A hand missed and then got right on day 100 is due on 101; right again each time it falls due,
  // it is next due on 104, 111 and 132, and retires after that. An unreadable time gets here only
  // from box 0 and counts as day 0, which makes the hand due again at once.
  standing.dueDay = day.value_or(0) + kReviewIntervalDays[static_cast<std::size_t>(standing.box)];
  ++standing.box;
}

std::vector<std::string> ReviewStandings::Due(int tileCount, DayNumber today, int floor) const {
  std::vector<std::pair<std::int64_t, std::uint64_t>> due;
  if (const auto size = hands_.find(tileCount); size != hands_.end()) {
    for (const auto& [hand, standing] : size->second) {
      const bool isDue = standing.box == 0 || (standing.box > 0 && standing.dueDay <= today);
      if (isDue && standing.waits >= floor) due.emplace_back(standing.lastMissed, hand);
    }
  }
  // The hands come out of an unordered map, so the order rests on this sort by the id of the last
  // miss.
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> review;
  review.reserve(due.size());
  for (const auto& [id, hand] : due) review.push_back(HandDigits(hand));
  return review;
}

// The ordered maps give Done its sizes and days already sorted; the shapes are sorted there.
struct Summariser::Gathering {
  struct SizeGathered {
    Gathered all, recent, before;
  };
  std::map<int, SizeGathered> sizes;
  std::map<std::pair<DayNumber, int>, Gathered> days;
  std::unordered_map<std::string, ShapeCount> shapes;  // by sorted hand
  ReviewStandings review;
  LocalDays localDays;
};

Summariser::Summariser(const SummaryRange& range)
    : range_(range), gathering_(std::make_unique<Gathering>()) {}
// Defined here, where Gathering is complete, as its unique_ptr requires.
Summariser::~Summariser() = default;

void Summariser::Add(const HistoryRow& row) {
  Gathering& g = *gathering_;
  // The review counts stand as the whole history leaves them, whatever the range.
  g.review.Add(row);
  // A row whose time cannot be read counts among the days before, and on no day.
  const std::optional<DayNumber> day = g.localDays.Of(row.judgedAt);
  if (!DayInRange(day, range_)) return;
  if (!Counts(row)) {
    ++summary_.replays;
    return;
  }
  // With 100 as the end day, days 94 to 100 count as recent and 93 goes to the days before.
  Gathering::SizeGathered& size = g.sizes[row.tileCount];
  size.all.Add(row);
  (day && *day > range_.EndDay() - 7 ? size.recent : size.before).Add(row);
  if (day) {
    g.days[{*day, row.tileCount}].Add(row);
    summary_.firstDay = std::min(summary_.firstDay.value_or(*day), *day);
    summary_.lastDay = std::max(summary_.lastDay.value_or(*day), *day);
  }
  ShapeCount& shape = g.shapes[row.sortedHand];
  // Nothing seen yet means a new entry, so the hand and its waits are copied from its first row
  // alone.
  if (shape.shape.seen == 0) {
    shape.shape.tileCount = row.tileCount;
    shape.shape.sortedHand = row.sortedHand;
    shape.shape.waits = row.waits;
  }
  ++shape.shape.seen;
  if (!row.correct) {
    ++shape.shape.missed;
    // Overwritten at each miss, so the last row added wins.
    shape.lastMissed = row.id;
  }
}

// Moves the gathered figures out, which is why it can be called once.
Summary Summariser::Done() {
  Gathering& g = *gathering_;
  Summary summary = std::move(summary_);
  for (auto& [tileCount, size] : g.sizes) {
    // Due is asked for today, not for the end of the range.
    summary.sizes.push_back({tileCount, size.all.Done(), size.recent.Done(), size.before.Done(),
                             g.review.Due(tileCount, range_.today).size()});
  }
  for (auto& [key, gathered] : g.days)
    summary.days.push_back({key.first, key.second, gathered.Done()});
  std::vector<ShapeCount> missed;
  for (auto& [key, shape] : g.shapes) {
    if (shape.shape.missed > 0) missed.push_back(std::move(shape));
  }
  std::sort(missed.begin(), missed.end(), [](const ShapeCount& a, const ShapeCount& b) {
    if (a.shape.missed != b.shape.missed) return a.shape.missed > b.shape.missed;
    // The larger share missed: a.missed / a.seen > b.missed / b.seen.
    const long shareA = static_cast<long>(a.shape.missed) * b.shape.seen;
    const long shareB = static_cast<long>(b.shape.missed) * a.shape.seen;
    if (shareA != shareB) return shareA > shareB;
    return a.lastMissed > b.lastMissed;
  });
  for (ShapeCount& shape : missed) summary.missed.push_back(std::move(shape.shape));
  return summary;
}

Summary Summarise(const std::vector<HistoryRow>& rows, const SummaryRange& range) {
  Summariser summariser(range);
  for (const HistoryRow& row : rows) summariser.Add(row);
  return summariser.Done();
}

std::vector<std::string> ReviewHands(const std::vector<HistoryRow>& rows, int tileCount,
                                     DayNumber today, int floor) {
  ReviewStandings standings;
  for (const HistoryRow& row : rows) {
    // Replays need no test here, since Add leaves them out.
    if (row.tileCount == tileCount) standings.Add(row);
  }
  return standings.Due(tileCount, today, floor);
}

Figures FiguresOfSize(const std::vector<HistoryRow>& rows, int tileCount) {
  Gathered gathered;
  for (const HistoryRow& row : rows) {
    if (row.tileCount == tileCount && Counts(row)) gathered.Add(row);
  }
  return gathered.Done();
}

namespace {

bool Judged(const HistoryRow& row) {
  return Counts(row) && !row.skipped;
}

}  // namespace

SittingFigures SittingFiguresOf(const std::vector<HistoryRow>& rows) {
  SittingFigures figures;
  long hundredths = 0;
  int best = 0;
  int streak = 0;
  for (const HistoryRow& row : rows) {
    // A replay neither lengthens nor ends a streak.
    if (!Counts(row)) continue;
    if (row.skipped) ++figures.skipped;
    // Worked out before skips are left, so that a skip ends the streak too.
    streak = row.correct ? streak + 1 : 0;
    figures.longestStreak = std::max(figures.longestStreak, streak);
    if (row.skipped) continue;
    // The first judged row sets the best time; the initial 0 would otherwise win every comparison.
    best = figures.judged == 0 ? row.thinkingHundredths : std::min(best, row.thinkingHundredths);
    ++figures.judged;
    if (row.correct) ++figures.right;
    hundredths += row.thinkingHundredths;
  }
  if (figures.judged > 0) {
    figures.meanSeconds = static_cast<double>(hundredths) / figures.judged / 100.0;
    figures.bestSeconds = best / 100.0;
  }
  return figures;
}

std::vector<HistoryRow> LastJudged(const std::vector<HistoryRow>& rows) {
  std::vector<HistoryRow> last;
  // Walks back from the newest row and stops once enough are found; the reverse below restores the
  // order judged.
  for (auto row = rows.rbegin(); row != rows.rend() && last.size() < kMasteryProblems; ++row) {
    if (Judged(*row)) last.push_back(*row);
  }
  std::reverse(last.begin(), last.end());
  return last;
}

bool Mastered(const std::vector<HistoryRow>& rows) {
  const std::vector<HistoryRow> last = LastJudged(rows);
  // Too few judged problems never count as mastery, however good they are.
  if (last.size() < kMasteryProblems) return false;
  const SittingFigures figures = SittingFiguresOf(last);
  // In whole numbers, 27 right of 30 passes with 2700 against 2700 and 26 fails; a mean of exactly
  // kMasterySeconds fails as well.
  return figures.right * 100 >= kMasteryPercent * figures.judged &&
         figures.meanSeconds < kMasterySeconds;
}
