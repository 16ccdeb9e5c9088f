// The history's store: what it writes, read back with SQLite's own library; the first schema
// migrated in place; every file it must not keep, left as it was with the reason said; and where
// the history lives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "control/program_options.h"
#include "progress/history.h"
#include "progress/history_sqlite.h"
#include "tests/history/history_support.h"

namespace history_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

HistoryRow SampleRow() {
  HistoryRow row;
  row.judgedAt = "2026-12-20T08:15:00Z";
  row.tileCount = 10;
  row.sorted = false;
  row.shownHand = "9123456789";
  row.sortedHand = "1234567899";
  row.waits = "369";
  row.guess = "36";
  row.correct = false;
  row.thinkingHundredths = 1234;
  row.hintUsed = true;
  row.replay = true;
  row.minWaits = 3;
  row.review = true;
  return row;
}

// Every row of the right form as the history streams them.
std::vector<HistoryRow> Streamed(const History& history) {
  std::vector<HistoryRow> rows;
  std::size_t skipped = 0;
  std::string error;
  EXPECT_TRUE(VisitHistoryRows(
      history, [&rows](const HistoryRow& row) { rows.push_back(row); }, skipped, error))
      << error;
  return rows;
}

// Keeps three sample rows, thought over for 100, 101 and 102 hundredths, ids 1 to 3 in a new
// file; whether each was kept.
bool KeepThreeRows(History& history) {
  bool kept = true;
  for (int i = 0; i < 3; ++i) {
    HistoryRow row = SampleRow();
    row.thinkingHundredths = 100 + i;
    kept = history.Keep(row) && kept;
  }
  return kept;
}

std::unique_ptr<History> OpenOrFail(const std::string& path) {
  std::string error;
  std::unique_ptr<History> history = History::Open(path, false, error);
  EXPECT_NE(history, nullptr) << error;
  return history;
}

TEST(HistoryStore, KeepsEveryFieldOfARowAndCommitsItBeforeReturning) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  std::unique_ptr<History> history = OpenOrFail(path);
  HistoryRow row = SampleRow();
  history->Keep(row);
  HistoryRow second = SampleRow();
  second.judgedAt.clear();  // the history's own time
  second.guess = second.waits;
  second.correct = true;
  history->Keep(second);
  EXPECT_EQ(row.id, 1);
  EXPECT_EQ(second.id, 2);

  // Another connection sees both while the history is still open: each was committed.
  RawDb raw(path);
  EXPECT_THAT(raw.Query("SELECT * FROM problems ORDER BY id").at(0),
              ElementsAre("1", "2026-12-20T08:15:00Z", "10", "0", "9123456789", "1234567899", "369",
                          "36", "0", "1234", "1", "1", "3", "1", "0"));
  EXPECT_EQ(raw.Value("SELECT correct FROM problems WHERE id = 2"), "1");
  EXPECT_THAT(raw.Value("SELECT judged_at FROM problems WHERE id = 2"),
              ::testing::MatchesRegex(
                  "20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z"));
  EXPECT_EQ(raw.Value("PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
  EXPECT_EQ(raw.Value("PRAGMA journal_mode"), "wal");

  std::vector<HistoryRow> read;
  std::string error;
  ASSERT_TRUE(history->ReadRows(read, error)) << error;
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], row);
  EXPECT_EQ(history->Rows(13).size(), 0u);
  EXPECT_EQ(history->Rows(10).size(), 2u);
}

// The rows of a size are held from one read to the next, which reads only those kept since: after
// each change, by this program or another, they are what a reader opening the file afresh reads.
TEST(HistoryStore, TheRowsOfASizeReadAgainAreTheFilesAfterEveryChange) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  std::unique_ptr<History> history = OpenOrFail(path);
  std::unique_ptr<History> other = OpenOrFail(path);
  const auto keep = [](History& into, int thinking) {
    HistoryRow row = SampleRow();
    row.thinkingHundredths = thinking;
    return into.Keep(row);
  };
  const auto reversed = [](History& in) {
    std::string error;
    return RewriteHistory(
        in,
        [](std::vector<HistoryRow>& rows) {
          std::reverse(rows.begin(), rows.end());
          for (std::size_t i = 0; i < rows.size(); ++i) rows[i].id = std::int64_t(i) + 1;
          return true;
        },
        error);
  };
  const std::vector<std::pair<std::string, std::function<bool()>>> changes{
      {"kept here", [&] { return keep(*history, 1); }},
      {"kept here again", [&] { return keep(*history, 2); }},
      {"kept by another program", [&] { return keep(*other, 3); }},
      {"rewritten by another program", [&] { return reversed(*other); }},
      {"rewritten here", [&] { return reversed(*history); }},
      {"kept here after the rewrite", [&] { return keep(*history, 4); }},
      {"a row changed in place to the wrong form",
       [&] {
         RawDb(path, SQLITE_OPEN_READWRITE).Query("UPDATE problems SET waits = '1' WHERE id = 2");
         return true;
       }},
  };
  EXPECT_TRUE(history->Rows(10).empty());
  for (const auto& [change, make] : changes) {
    ASSERT_TRUE(make()) << change;
    std::string error;
    const std::unique_ptr<History> fresh = History::OpenForReading(path, error);
    ASSERT_NE(fresh, nullptr) << error;
    const std::vector<HistoryRow> expected = fresh->Rows(10);
    EXPECT_EQ(history->Rows(10), expected) << change;
    EXPECT_TRUE(history->Rows(13).empty()) << change;
    EXPECT_EQ(history->Rows(), Streamed(*fresh)) << change;
  }
  EXPECT_EQ(history->Rows(10).size(), 3u);  // four kept, one of the wrong form
}

// The rows of every size read ahead, while the program goes on, are those a reader opening the
// file reads, and the rows kept afterwards follow them; a history closed while it reads ahead
// stops reading.
TEST(HistoryStore, TheRowsReadAheadAreEachSizesRowsAndThoseKeptLaterFollow) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  {
    std::unique_ptr<History> writer = OpenOrFail(path);
    for (int i = 0; i < 200; ++i) {
      HistoryRow row = SampleRow();
      if (i % 3 == 0) {
        row.tileCount = 4;
        row.shownHand = row.sortedHand = "1113";
        row.waits = "23";
      }
      row.thinkingHundredths = i;
      ASSERT_TRUE(writer->Keep(row));
    }
    RawDb(path, SQLITE_OPEN_READWRITE).Query("UPDATE problems SET waits = '9' WHERE id = 5");
  }
  std::string error;
  const std::unique_ptr<History> reader = History::OpenForReading(path, error);
  ASSERT_NE(reader, nullptr) << error;
  const std::vector<HistoryRow> fours = reader->Rows(4);
  const std::vector<HistoryRow> tens = reader->Rows(10);
  ASSERT_EQ(fours.size() + tens.size(), 199u);

  const std::vector<HistoryRow> every = Streamed(*reader);
  ASSERT_EQ(every.size(), 199u);

  std::unique_ptr<History> history = OpenOrFail(path);
  history->ReadAhead();
  EXPECT_EQ(history->Rows(4), fours);
  EXPECT_EQ(history->Rows(10), tens);
  EXPECT_TRUE(history->Rows(13).empty());
  EXPECT_EQ(history->Rows(), every);  // the sizes merged in the order judged
  HistoryRow later = SampleRow();
  ASSERT_TRUE(history->Keep(later));
  ASSERT_EQ(history->Rows(10).size(), tens.size() + 1);
  EXPECT_EQ(history->Rows(10).back(), later);
  EXPECT_EQ(history->Rows().back(), later);

  std::unique_ptr<History> closed = OpenOrFail(path);
  closed->ReadAhead();
  closed.reset();
}

// A rewrite reads and writes in one transaction: what it writes replaces every row, a change
// that declines writes nothing, and one that fails leaves the rows as they were.
TEST(HistoryStore, RewriteReplacesEveryRowAtOnceOrLeavesThemAsTheyWere) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  std::unique_ptr<History> history = OpenOrFail(path);
  ASSERT_TRUE(KeepThreeRows(*history));
  RawDb raw(path);
  const auto thinking = [&raw] {
    return raw.Query("SELECT id, thinking_hundredths FROM problems ORDER BY id");
  };
  const auto before = thinking();

  std::string error;
  std::vector<HistoryRow> seen;
  EXPECT_TRUE(RewriteHistory(
      *history,
      [&](std::vector<HistoryRow>& rows) {
        seen = rows;
        return false;
      },
      error));
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(thinking(), before);

  // Two rows with one id: the insert fails, and the deletion before it is rolled back.
  EXPECT_FALSE(RewriteHistory(
      *history,
      [](std::vector<HistoryRow>& rows) {
        rows[1].id = rows[0].id;
        return true;
      },
      error));
  EXPECT_THAT(error, HasSubstr("UNIQUE"));
  EXPECT_EQ(thinking(), before);

  EXPECT_TRUE(RewriteHistory(
      *history,
      [](std::vector<HistoryRow>& rows) {
        std::swap(rows[0], rows[2]);
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].id = static_cast<std::int64_t>(i + 5);
        rows.pop_back();
        return true;
      },
      error))
      << error;
  using Row = std::vector<std::string>;
  EXPECT_THAT(thinking(), ElementsAre(Row{"5", "102"}, Row{"6", "101"}));
  // Keeping goes on after the rows rewritten.
  HistoryRow next = SampleRow();
  history->Keep(next);
  EXPECT_EQ(next.id, 7);
}

// An import rewrites every row while a running program keeps its problems in the same file:
// each row kept meanwhile is in the file afterwards, and keeping goes on.
TEST(HistoryStore, ARewriteLosesNoRowThatAnotherProgramKeepsMeanwhile) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  std::unique_ptr<History> running = OpenOrFail(path);
  std::unique_ptr<History> importing = OpenOrFail(path);
  constexpr int kRows = 300;
  std::thread keeper([&] {
    for (int i = 0; i < kRows; ++i) {
      HistoryRow row = SampleRow();
      row.thinkingHundredths = i;
      running->Keep(row);
    }
  });
  std::string error;
  for (int i = 0; i < 30; ++i) {
    EXPECT_TRUE(RewriteHistory(
        *importing, [](std::vector<HistoryRow>&) { return true; }, error))
        << error;
  }
  keeper.join();
  EXPECT_TRUE(running->Keeping());
  RawDb raw(path);
  EXPECT_EQ(raw.Value("SELECT count(DISTINCT thinking_hundredths) FROM problems"),
            std::to_string(kRows));
}

// The rows are read and changed without holding the writer: a running program keeps a problem
// then at once, and its row follows the rewritten ones.
TEST(HistoryStore, ARewriteChangesTheRowsWhileAnotherProgramKeepsAndPutsTheirRowsAfter) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  std::unique_ptr<History> running = OpenOrFail(path);
  ASSERT_TRUE(KeepThreeRows(*running));
  std::unique_ptr<History> importing = OpenOrFail(path);
  std::string error;
  bool keptMeanwhile = false;
  EXPECT_TRUE(RewriteHistory(
      *importing,
      [&](std::vector<HistoryRow>& rows) {
        HistoryRow row = SampleRow();
        row.thinkingHundredths = 999;
        keptMeanwhile = running->Keep(row);
        std::reverse(rows.begin(), rows.end());
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].id = static_cast<std::int64_t>(i + 1);
        return true;
      },
      error))
      << error;
  EXPECT_TRUE(keptMeanwhile);
  using Row = std::vector<std::string>;
  EXPECT_THAT(RawDb(path).Query("SELECT id, thinking_hundredths FROM problems ORDER BY id"),
              ElementsAre(Row{"1", "102"}, Row{"2", "101"}, Row{"3", "100"}, Row{"4", "999"}));
  EXPECT_THAT(RawDb(path).Query("SELECT name FROM sqlite_master WHERE type = 'table'"),
              ElementsAre(Row{"problems"}));
  HistoryRow next = SampleRow();
  EXPECT_TRUE(running->Keep(next));
  EXPECT_EQ(next.id, 5);
}

// A history no program keeps is read as it stands; one that a program began keeping and wrote
// into meanwhile says so.
TEST(HistoryStore, AReaderOfAFileNoProgramKeepsKnowsWhenItChangedMeanwhile) {
  TempFolder folder;
  const std::string path = folder.File("h?#%.sqlite3");  // a name a URI escapes
  {
    std::unique_ptr<History> history = OpenOrFail(path);
    HistoryRow row = SampleRow();
    ASSERT_TRUE(history->Keep(row));
  }
  std::string error;
  std::unique_ptr<History> reader = History::OpenForReading(path, error);
  ASSERT_NE(reader, nullptr) << error;
  std::vector<HistoryRow> rows;
  ASSERT_TRUE(reader->ReadRows(rows, error)) << error;
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_TRUE(HistoryStoodStill(*reader));
  EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
  {
    std::unique_ptr<History> history = OpenOrFail(path);
    HistoryRow row = SampleRow();
    ASSERT_TRUE(history->Keep(row));
  }  // closing it moves its log into the file
  EXPECT_FALSE(HistoryStoodStill(*reader));
}

// Through a long run SQLite moves the write-ahead log into the file each time it reaches about
// 1,000 pages and writes it again from its start: the log stays that long, and the rows reach
// the file while the history is open.
TEST(HistoryStore, TheWriteAheadLogStaysBoundedThroughALongRun) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  std::unique_ptr<History> history = OpenOrFail(path);
  for (int i = 0; i < 3000; ++i) {
    HistoryRow row = SampleRow();
    history->Keep(row);
  }
  ASSERT_TRUE(history->Keeping());
  const std::uintmax_t log = std::filesystem::file_size(path + "-wal");
  const std::uintmax_t file = std::filesystem::file_size(path);
  const std::uintmax_t page = std::stoull(RawDb(path).Value("PRAGMA page_size"));
  // 1,000 pages and the commit that went past them, each page with its 24-byte header in the
  // log, after the log's own 32.
  constexpr std::uintmax_t kMostPages = 1100;
  EXPECT_LE(log, 32 + kMostPages * (24 + page));
  EXPECT_GT(file, 10 * page);
}

// A new file's table is the one a file of the first version is migrated to: the column table
// agrees with the files kept before it.
TEST(HistoryStore, ANewFileHasTheTableThatAFirstVersionFileIsMigratedTo) {
  TempFolder folder;
  const std::string made = folder.File("new.sqlite3");
  const std::string migrated = folder.File("v1.sqlite3");
  MakeFile(migrated, Fixture("history-v1.sql"));
  OpenOrFail(made);
  OpenOrFail(migrated);
  const std::string schema = "SELECT sql FROM sqlite_master WHERE name = 'problems'";
  const std::string columns =
      "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('problems')";
  EXPECT_EQ(RawDb(made).Value(schema), RawDb(migrated).Value(schema));
  EXPECT_EQ(RawDb(made).Query(columns), RawDb(migrated).Query(columns));
}

// A failure of SQLite's that is none of the kinds said in words is said in SQLite's own words
// with the step of opening that failed; what it began is rolled back and the file closed, which
// removes the log.
TEST(HistoryStore, AFailedStepOfOpeningIsSaidWithSqlitesMessageAndTheFileIsClosed) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  // A first-version file with a review column of its own: adding the column fails.
  MakeFile(path, Fixture("history-v1.sql") + "ALTER TABLE problems ADD COLUMN review INTEGER;");
  std::string error;
  EXPECT_EQ(History::Open(path, false, error), nullptr);
  EXPECT_EQ(error, "duplicate column name: review (while making its table)");
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_EQ(RawDb(path).Value("PRAGMA user_version"), "1");
}

TEST(HistoryStore, MigratesAFileOfTheFirstVersionInPlace) {
  TempFolder folder;
  const std::string path = folder.File("v1.sqlite3");
  MakeFile(path, Fixture("history-v1.sql"));
  const std::string before = Bytes(path);

  // Read as it is, a first-version file gives its rows and stays as it was.
  {
    std::string error;
    std::unique_ptr<History> reader = History::OpenForReading(path, error);
    ASSERT_NE(reader, nullptr) << error;
    std::vector<HistoryRow> rows;
    ASSERT_TRUE(reader->ReadRows(rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].shownHand, "5726354");
    EXPECT_FALSE(rows[1].review);
  }
  EXPECT_EQ(Bytes(path), before);

  std::unique_ptr<History> history = OpenOrFail(path);
  HistoryRow row = SampleRow();
  history->Keep(row);
  EXPECT_EQ(row.id, 4);
  RawDb raw(path);
  EXPECT_EQ(raw.Value("PRAGMA user_version"), "3");
  EXPECT_EQ(raw.Value("SELECT count(*) FROM problems"), "4");
  EXPECT_THAT(raw.Query("SELECT id, guess, thinking_hundredths, min_waits, review FROM problems "
                        "WHERE id IN (2, 3, 4) ORDER BY id"),
              ElementsAre(ElementsAre("2", "25", "1890", "1", "0"),
                          ElementsAre("3", "123456789", "4210", "3", "0"),
                          ElementsAre("4", "36", "1234", "3", "1")));
}

// A second-version file keeps its rows and gains the skipped column, which they read as 0 (its
// first row, with no guess, was a wrong answer then). The change is only an added column: what
// the second version read of the file, it reads of the migrated one.
TEST(HistoryStore, MigratesAFileOfTheSecondVersionInPlace) {
  TempFolder folder;
  const std::string path = folder.File("v2.sqlite3");
  MakeFile(path, Fixture("history-v2.sql"));
  const std::string before = Bytes(path);
  const std::string secondVersionRead =
      "SELECT id, judged_at, tile_count, sorted, shown_hand, sorted_hand, waits, guess, correct, "
      "thinking_hundredths, hint_used, replay, min_waits, review FROM problems ORDER BY id";
  const auto oldRows = RawDb(path).Query(secondVersionRead);
  {
    std::string error;
    std::unique_ptr<History> reader = History::OpenForReading(path, error);
    ASSERT_NE(reader, nullptr) << error;
    std::vector<HistoryRow> rows;
    ASSERT_TRUE(reader->ReadRows(rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[2].review);
    for (const HistoryRow& row : rows) EXPECT_FALSE(row.skipped);
  }
  EXPECT_EQ(Bytes(path), before);

  std::unique_ptr<History> history = OpenOrFail(path);
  HistoryRow skip = SampleRow();
  skip.guess.clear();
  skip.skipped = true;
  history->Keep(skip);
  EXPECT_EQ(skip.id, 4);
  RawDb raw(path);
  EXPECT_EQ(raw.Value("PRAGMA user_version"), "3");
  EXPECT_EQ(raw.Value("SELECT group_concat(skipped, '') FROM (SELECT skipped FROM problems "
                      "ORDER BY id)"),
            "0001");
  auto newRows = raw.Query(secondVersionRead);
  ASSERT_EQ(newRows.size(), 4u);
  newRows.pop_back();
  EXPECT_EQ(newRows, oldRows);
  std::vector<HistoryRow> rows = history->Rows(10);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], skip);
}

TEST(HistoryStore, AFileOfAnotherProgramOrOfANewerVersionIsLeftAsItWas) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // makes the file
    const char* reason;
  };
  const std::vector<Case> cases{
      {"not a database", [](const std::string& p) { WriteBytes(p, std::string(5000, 'x')); },
       "damaged or not an SQLite file"},
      {"a damaged history",
       [](const std::string& p) {
         MakeFile(p, Fixture("history-v1.sql"));
         RawDb(p, SQLITE_OPEN_READWRITE).Exec("PRAGMA journal_mode = DELETE");
         std::string bytes = Bytes(p);
         // The table's page, past the file's header and schema page, overwritten.
         for (std::size_t i = 4096 + 8; i < bytes.size(); ++i) bytes[i] = '\x5A';
         WriteBytes(p, bytes);
       },
       "damaged or not an SQLite file"},
      {"another program's database",
       [](const std::string& p) {
         MakeFile(p, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x');");
       },
       "not a history of tenpaku"},
      {"a newer schema",
       [](const std::string& p) {
         MakeFile(p, Fixture("history-v1.sql") + "PRAGMA user_version = 4;");
       },
       "newer tenpaku (schema version 4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.File("h.sqlite3");
    c.make(path);
    const std::string before = Bytes(path);
    std::string error;
    EXPECT_EQ(History::Open(path, false, error), nullptr);
    EXPECT_THAT(error, HasSubstr(c.reason));
    EXPECT_THAT(error, HasSubstr("left as it is"));
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  }
}

TEST(HistoryStore, SaysWhyAFileCannotBeKept) {
  TempFolder folder;
  std::string error;
  EXPECT_EQ(History::Open(folder.File("missing/h.sqlite3"), false, error), nullptr);
  EXPECT_EQ(error, "the folder " + folder.File("missing") + " does not exist");
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));

  std::filesystem::create_directory(folder.File("folder"));
  EXPECT_EQ(History::Open(folder.File("folder"), false, error), nullptr);
  EXPECT_EQ(error, "it is a folder");

  // Held by another program's write: the history waits a moment, then gives up.
  const std::string path = folder.File("held.sqlite3");
  OpenOrFail(path);
  RawDb other(path, SQLITE_OPEN_READWRITE);
  other.Exec("BEGIN EXCLUSIVE");
  EXPECT_EQ(History::Open(path, false, error), nullptr);
  EXPECT_THAT(error, HasSubstr("locked by another program"));
}

TEST(HistoryStore, MakesTheFoldersOfTheDefaultPlace) {
  TempFolder folder;
  const std::string path = folder.File("data/tenpaku/history.sqlite3");
  std::string error;
  EXPECT_NE(History::Open(path, true, error), nullptr) << error;
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  struct stat made {};
  ASSERT_EQ(stat(folder.File("data/tenpaku").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0700u);
}

// A problem that cannot be kept is given up, and the next one is tried again: a run of failures
// is said once, and the return to keeping too.
TEST(HistoryStore, AFailureWhileKeepingIsSaidOnceAndTheNextProblemIsTriedAgain) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  std::unique_ptr<History> history = OpenOrFail(path);
  HistoryRow row = SampleRow();
  EXPECT_TRUE(history->Keep(row));
  {
    RawDb other(path, SQLITE_OPEN_READWRITE);
    other.Exec("BEGIN IMMEDIATE");
    ::testing::internal::CaptureStderr();
    HistoryRow blocked = SampleRow();
    EXPECT_FALSE(history->Keep(blocked));
    EXPECT_FALSE(history->Keep(blocked));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "tenpaku: history " + path +
                        ": cannot keep the problem just judged: it is locked by another program "
                        "(is another tenpaku running?); each later one is tried again\n");
    EXPECT_TRUE(history->Keeping());
    EXPECT_EQ(history->Unkept(), 2);
    other.Exec("ROLLBACK");
  }
  ::testing::internal::CaptureStderr();
  HistoryRow later = SampleRow();
  EXPECT_TRUE(history->Keep(later));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tenpaku: history " + path + ": keeping again, after 2 problems not kept\n");
  EXPECT_EQ(RawDb(path).Value("SELECT count(*) FROM problems"), "2");
  EXPECT_EQ(history->Unkept(), 2);
}

TEST(HistoryPlace, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* data;
    const char* home;
    std::string path;
  };
  const std::vector<Case> cases{
      {"/data", "/home/p", "/data/tenpaku/history.sqlite3"},
      {nullptr, "/home/p", "/home/p/.local/share/tenpaku/history.sqlite3"},
      {"", "/home/p", "/home/p/.local/share/tenpaku/history.sqlite3"},
      {"relative/data", "/home/p", "/home/p/.local/share/tenpaku/history.sqlite3"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv data("XDG_DATA_HOME", c.data);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultHistoryPath(), c.path) << (c.data ? c.data : "unset");
  }
}

TEST(HistoryPlace, TheProgramKeepsTheUsersFileUnlessToldOtherwiseTheDriverOnlyAFileNamed) {
  ScopedEnv data("XDG_DATA_HOME", "/data");
  const auto place = [](const char* file, bool none, bool userFile) {
    ProgramOptions options;
    options.historyFile = file;
    options.noHistory = none;
    options.userHistoryByDefault = userFile;
    const std::optional<HistoryPlace> p = HistoryPlaceOf(options);
    return p ? p->path + (p->defaultPlace ? " (default)" : "") : "none";
  };
  EXPECT_EQ(place("", false, true), "/data/tenpaku/history.sqlite3 (default)");
  EXPECT_EQ(place("my.sqlite3", false, true), "my.sqlite3");
  EXPECT_EQ(place("", true, true), "none");
  EXPECT_EQ(place("", false, false), "none");
  EXPECT_EQ(place("my.sqlite3", false, false), "my.sqlite3");
}

}  // namespace
}  // namespace history_test
