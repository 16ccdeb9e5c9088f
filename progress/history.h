// The history of answer mode: one row for every judged problem, kept from one start of the
// program to the next in an SQLite file. This is the only code that touches that file. A
// history that cannot be kept (no file, a locked, damaged, read-only or foreign file, a missing
// folder) is said in one line on standard error and the drill goes on without it; a file that is
// not a history of this program is never written to.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

// One judged or skipped problem. Hands and number lists are tile numbers written as digits
// ("3345"); a list of winning numbers or of guessed numbers is ascending, and an empty guess is
// "".
struct HistoryRow {
  std::int64_t id = 0;   // given by the history, ascending in the order judged
  std::string judgedAt;  // UTC, ISO-8601 to the second: "2026-12-21T01:37:16Z"
  int tileCount = 0;
  bool sorted = false;     // the run showed its hands sorted
  std::string shownHand;   // in the order the problem was shown
  std::string sortedHand;  // ascending
  std::string waits;
  std::string guess;
  bool correct = false;        // the guess was exactly the waits
  int thinkingHundredths = 0;  // from the problem shown to the Space that judged it, at most
                               // kMostThinkingHundredths
  bool hintUsed = false;       // the number of waits was shown
  bool replay = false;         // a problem put back with BS
  int minWaits = 1;            // the floor of waits in force (1: none)
  bool review = false;         // a hand brought back by review
  bool skipped = false;        // Space with no number entered: neither right nor wrong
  friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

// A column of the history's table: its name, its SQL type, the schema version that added it and
// the field of a row it holds. A column added after the first has a DEFAULT, which a file of an
// older version is given when it is migrated and which its rows read as until then.
template <typename Field>
struct HistoryColumn {
  const char* name;
  const char* sqlType;
  int version;
  Field HistoryRow::*field;
};
template <typename Field>
HistoryColumn(const char*, const char*, int, Field HistoryRow::*) -> HistoryColumn<Field>;

// The columns in the order of the table, the one list of them: the store's schema, its migration,
// its insert and its reads, the CSV of the history and the page's store are made from it. A new
// column goes at the end with the next version.
inline constexpr std::tuple kHistoryColumns{
    HistoryColumn{"id", "INTEGER PRIMARY KEY", 1, &HistoryRow::id},
    HistoryColumn{"judged_at", "TEXT NOT NULL", 1, &HistoryRow::judgedAt},
    HistoryColumn{"tile_count", "INTEGER NOT NULL", 1, &HistoryRow::tileCount},
    HistoryColumn{"sorted", "INTEGER NOT NULL", 1, &HistoryRow::sorted},
    HistoryColumn{"shown_hand", "TEXT NOT NULL", 1, &HistoryRow::shownHand},
    HistoryColumn{"sorted_hand", "TEXT NOT NULL", 1, &HistoryRow::sortedHand},
    HistoryColumn{"waits", "TEXT NOT NULL", 1, &HistoryRow::waits},
    HistoryColumn{"guess", "TEXT NOT NULL", 1, &HistoryRow::guess},
    HistoryColumn{"correct", "INTEGER NOT NULL", 1, &HistoryRow::correct},
    HistoryColumn{"thinking_hundredths", "INTEGER NOT NULL", 1, &HistoryRow::thinkingHundredths},
    HistoryColumn{"hint_used", "INTEGER NOT NULL", 1, &HistoryRow::hintUsed},
    HistoryColumn{"replay", "INTEGER NOT NULL", 1, &HistoryRow::replay},
    HistoryColumn{"min_waits", "INTEGER NOT NULL", 1, &HistoryRow::minWaits},
    HistoryColumn{"review", "INTEGER NOT NULL DEFAULT 0", 2, &HistoryRow::review},
    HistoryColumn{"skipped", "INTEGER NOT NULL DEFAULT 0", 3, &HistoryRow::skipped},
};

// The schema's version (PRAGMA user_version), that of its newest column: 1 the first, 2 adds
// `review`, 3 `skipped`. An older file is migrated in place when it is opened for keeping, and
// read as it is otherwise.
inline constexpr int kHistorySchemaVersion = std::apply(
    [](const auto&... column) { return std::max({column.version...}); }, kHistoryColumns);

// Every column of the table with the field of `row` it holds, in order: visit(column, field).
template <typename Row, typename Visit>
requires std::same_as<std::remove_const_t<Row>, HistoryRow>
void ForEachHistoryColumn(Row& row, Visit&& visit) {
  std::apply([&](const auto&... column) { (visit(column, row.*column.field), ...); },
             kHistoryColumns);
}

// Every field of a row with the name of its column, in order: visit(name, field).
template <typename Row, typename Visit>
requires std::same_as<std::remove_const_t<Row>, HistoryRow>
void ForEachHistoryField(Row& row, Visit&& visit) {
  ForEachHistoryColumn(row, [&](const auto& column, auto& field) { visit(column.name, field); });
}

// The longest thinking time a row can hold: a day, within which the clock of the problem screen
// counts.
inline constexpr int kMostThinkingHundredths = 24 * 60 * 60 * 100;

// The exit status of a program that judged problems its history could not keep (and would
// otherwise have ended with 0): apart from 1 (a fatal error) and 2 (bad options).
inline constexpr int kUnkeptStatus = 3;

class History {
 public:
  struct Impl;
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Opens `path` for keeping: creates it when missing (and its folder too when `makeFolder`),
  // migrates an older schema. nullptr, with the reason in `error`, when it cannot be kept.
  static std::unique_ptr<History> Open(const std::string& path, bool makeFolder,
                                       std::string& error);
  // Opens an existing history for reading; never writes to it. (In the browser it is Open: the
  // page's store is made when missing.)
  static std::unique_ptr<History> OpenForReading(const std::string& path, std::string& error);

  const std::string& Path() const;
  // False once the file can no longer be written at all (it could not be read, or a transaction
  // left open could not be ended): nothing more is written.
  bool Keeping() const;

  // Keeps one judged problem, committed before it returns; sets row.id, and row.judgedAt when it
  // is empty; false when it could not be kept. A failure is said in one line on standard error
  // (once for a run of them) and the next problem is tried again. (In the browser the row goes
  // to the page's store, which commits it while the program goes on and gives it an id of its
  // own, above every id before it; row.id is its place among the rows read.)
  bool Keep(HistoryRow& row);
  // The problems judged since the history was opened that could not be kept.
  int Unkept() const;
  // Begins to read the rows of every size in the background, so that the first Rows of a size
  // finds them read (the program calls it as it opens the history, before its opening).
  void ReadAhead();
  // The rows of one tile count (0: every row), in the order judged, of the right form
  // (HistoryRowFault): those of the wrong form are left out, their number said in one line on
  // standard error; false with `error` when the file could not be read.
  bool ReadRows(std::vector<HistoryRow>& rows, std::string& error, int tileCount = 0) const;
  // The same for the program: a failure is said in one line on standard error and gives none.
  // The rows stand until the next read or the next problem kept. The rows of one size are held
  // from one read to the next, which reads only the rows kept since.
  const std::vector<HistoryRow>& Rows(int tileCount = 0) const;

  // The store's own part, for what only one store does (progress/history_sqlite.h).
  Impl& StoreImpl() { return *impl_; }
  const Impl& StoreImpl() const { return *impl_; }

 private:
  explicit History(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// $XDG_DATA_HOME/tenpaku/history.sqlite3, or ~/.local/share/tenpaku/history.sqlite3 when
// XDG_DATA_HOME is unset, empty or not an absolute path; "" when there is no home either. In
// the browser, the name of the page's database.
std::string DefaultHistoryPath();

// Where a run keeps its history: the file, and whether it is the default place (whose folder is
// made when missing).
struct HistoryPlace {
  std::string path;  // "" when the default place has no home to be in
  bool defaultPlace = false;
};

// The current time as the history writes it (UTC, ISO-8601 to the second).
std::string HistoryTimeNow();
