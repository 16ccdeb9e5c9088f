// What the history shows of the player's progress: for each tile count the problems, the share
// right and the thinking time, over everything and over the last seven days against the days
// before; the hands most often missed; the same figures day by day for the chart; and the
// hands due for review. Replayed problems (BS, right after the answer was shown) count in none
// of them; skipped ones count apart, and as missed for review.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/history.h"

// A calendar day as a number: days since 1970-01-01.
using DayNumber = int;

DayNumber DayOf(int year, int month, int day);
// The day stands in the calendar (month 1 to 12, day 1 to the month's last).
bool DayExists(int year, int month, int day);
// "YYYY-MM-DD"; nullopt for anything else or a day that does not exist.
std::optional<DayNumber> ParseDay(const std::string& text);
std::string DayText(DayNumber day);
// The fields of a time as the history writes it ("2026-12-21T01:37:16Z"), read by hand
// (tenpaku-stats reads every row's); nullopt when it is not of that shape. The fields are not
// checked against the calendar or the clock.
struct JudgedTime {
  int year, month, day, hour, minute, second;
};
std::optional<JudgedTime> ReadJudgedTime(std::string_view judgedAt);
// The local day of a time the history wrote ("2026-12-21T01:37:16Z"); nullopt when it is none.
std::optional<DayNumber> LocalDayOf(const std::string& judgedAt);
// Today, local.
DayNumber LocalToday();

// Skipped problems are counted apart: they are in none of the other figures.
struct Figures {
  int problems = 0;  // judged, skips left out
  int right = 0;
  int skipped = 0;
  double medianSeconds = 0;
  double meanSeconds = 0;
  double PercentRight() const { return problems == 0 ? 0 : 100.0 * right / problems; }
};

// Figures of these thinking times (hundredths) and count of right ones.
Figures FiguresOf(std::vector<int> hundredths, int right);

struct SizeSummary {
  int tileCount = 0;
  Figures all;
  Figures recent;  // the last seven days, the end day among them
  Figures before;  // the days before those
  // Hands of this size due for review today (ReviewHands): over the whole history, whatever
  // the range.
  std::size_t dueForReview = 0;
};

struct MissedShape {
  int tileCount = 0;
  std::string sortedHand;
  std::string waits;
  int missed = 0;
  int seen = 0;
};

// One tile count's figures on one day.
struct DayFigures {
  DayNumber day = 0;
  int tileCount = 0;
  Figures figures;
};

// Which rows count: judged on `since` or later, on `until` or earlier (local days); the last
// seven days end with `until`, or with `today` when there is none.
struct SummaryRange {
  std::optional<DayNumber> since;
  std::optional<DayNumber> until;
  DayNumber today = 0;
  DayNumber EndDay() const { return until.value_or(today); }
};

// Whether the row was judged within the range's days (a row whose time cannot be read counts
// only when the range has no first day).
bool InRange(const HistoryRow& row, const SummaryRange& range);

struct Summary {
  int replays = 0;                  // replayed problems in the range, counted nowhere else
  std::vector<SizeSummary> sizes;   // tile counts with problems, ascending
  std::vector<MissedShape> missed;  // hands missed at least once: most misses first, then the
                                    // larger share missed, then the most recently missed
  std::vector<DayFigures> days;     // by day, then by tile count
  std::optional<DayNumber> firstDay, lastDay;  // of the problems in the range
  int Problems() const;                        // counted problems (replays left out)
};

inline constexpr std::size_t kMissedShown = 10;

// The summary of the rows in the range, as tenpaku-stats prints it and the statistics pages
// draw it.
Summary Summarise(const std::vector<HistoryRow>& rows, const SummaryRange& range);

// The local days of the times of rows read in the order judged (LocalDayOf): every time zone's
// offset is whole minutes, and a history's rows come some to a minute, so the day is worked out
// once for the rows of one minute.
class LocalDays {
 public:
  std::optional<DayNumber> Of(const std::string& judgedAt);

 private:
  std::string minute_;  // the minute of the last time, whose local day is day_
  std::optional<DayNumber> day_;
};

// A hand of at most 16 digits 1 to 9 as a number, a digit in every four bits from the lowest, so
// that hands are told apart and remembered cheaply; nullopt for any other text. HandDigits
// writes it back.
std::optional<std::uint64_t> HandCode(std::string_view digits);
std::string HandDigits(std::uint64_t code);

// The review schedule: a hand missed or skipped is due at once (in the next run), then, each
// time it is got right when due, again after these days; got right once more after the last,
// it is retired. A miss or a skip puts it back to the start.
inline constexpr std::array<int, 4> kReviewIntervalDays{1, 3, 7, 21};

// Where each hand stands in the review schedule, gathered a row at a time in the order judged
// (ReviewHands).
class ReviewStandings {
 public:
  void Add(const HistoryRow& row);
  // The hands of `tileCount` due on `today` (a local day) whose rows name at least `floor`
  // waits, the most recently missed first.
  std::vector<std::string> Due(int tileCount, DayNumber today, int floor = 1) const;

 private:
  struct Standing {
    int box = -1;  // -1 not due (never missed, or retired); 0 due at once; k due on dueDay
    DayNumber dueDay = 0;
    std::int64_t lastMissed = 0;
    int waits = 0;  // the number of waits its last row names
  };
  // By tile count, then by hand (HandCode).
  std::map<int, std::unordered_map<std::uint64_t, Standing>> hands_;
  LocalDays days_;
};

// Summarise a row at a time, in the order judged, keeping only the figures gathered (never the
// rows): for a history read as it streams.
class Summariser {
 public:
  explicit Summariser(const SummaryRange& range);
  ~Summariser();
  Summariser(const Summariser&) = delete;
  Summariser& operator=(const Summariser&) = delete;
  void Add(const HistoryRow& row);
  // The summary of every row added; once.
  Summary Done();

 private:
  struct Gathering;
  SummaryRange range_;
  Summary summary_;
  std::unique_ptr<Gathering> gathering_;
};

// The hands of `tileCount` due for review on `today` (a local day) whose rows name at least
// `floor` waits, the most recently missed first, each an ascending hand of digits.
std::vector<std::string> ReviewHands(const std::vector<HistoryRow>& rows, int tileCount,
                                     DayNumber today, int floor = 1);

// The figures of every row of `tileCount` (replays left out): the running accuracy of that
// size.
Figures FiguresOfSize(const std::vector<HistoryRow>& rows, int tileCount);

// The figures of one sitting, or of several: the problems judged (skips and replays left out),
// right and skipped, the mean and the best thinking time of those judged, and the longest
// streak of right answers (a skip or a miss ends one).
struct SittingFigures {
  int judged = 0;
  int right = 0;
  int skipped = 0;
  double meanSeconds = 0;
  double bestSeconds = 0;
  int longestStreak = 0;
  double PercentRight() const { return judged == 0 ? 0 : 100.0 * right / judged; }
};

// The figures of `rows`, in the order judged.
SittingFigures SittingFiguresOf(const std::vector<HistoryRow>& rows);

// A size is mastered when its last kMasteryProblems judged problems (skips and replays left
// out) are at least kMasteryPercent right with a mean under kMasterySeconds.
inline constexpr int kMasteryProblems = 30;
inline constexpr int kMasteryPercent = 90;
inline constexpr double kMasterySeconds = 10.0;
bool Mastered(const std::vector<HistoryRow>& rows);
// The last kMasteryProblems judged rows of `rows` (skips and replays left out), in order.
std::vector<HistoryRow> LastJudged(const std::vector<HistoryRow>& rows);
