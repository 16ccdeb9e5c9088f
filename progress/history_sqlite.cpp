#include "progress/history_sqlite.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "hands/hand_modes.h"
#include "progress/history_csv.h"

namespace {

// A lock held by another program is waited for this long before the history gives up opening.
constexpr int kBusyMillis = 200;
// Once kept, a commit waits this long for another program's transaction on the file (a batch
// of an import by tenpaku-stats, which takes well under this) before that problem is given up;
// the Space that judged the problem waits with it, and only then.
constexpr int kKeepBusyMillis = 2000;
// A rewrite writes its rows in transactions of this many, each some milliseconds long, and
// waits as long as each took before the next, so that a running program's commit finds the
// file free well within kKeepBusyMillis.
constexpr std::size_t kRewriteBatchRows = 2000;
// The table a rewrite fills before it takes the place of `problems`.
constexpr std::string_view kRewriteTable = "problems_rewritten";

// The row's id, which SQLite gives a row kept.
template <typename Field>
constexpr bool IsId(const HistoryColumn<Field>& column) {
  if constexpr (std::is_same_v<Field, std::int64_t>) {
    return column.field == &HistoryRow::id;
  } else {
    return false;
  }
}

// What a column added after the first reads as in a file of an older version: its DEFAULT.
constexpr std::string_view DefaultOf(const char* sqlType) {
  constexpr std::string_view kDefault = " DEFAULT ";
  const std::string_view type = sqlType;
  const std::size_t at = type.find(kDefault);
  return at == std::string_view::npos ? std::string_view() : type.substr(at + kDefault.size());
}

// A file is migrated by adding the columns newer than it at the end of its table, so the table
// lists them in the order of their versions, and each has a DEFAULT for the rows before it.
static_assert(std::apply(
    [](const auto&... column) {
      int version = 1;
      return ((column.version >= std::exchange(version, column.version) &&
               (column.version == 1 || !DefaultOf(column.sqlType).empty())) &&
              ...);
    },
    kHistoryColumns));

// The table of a new file (or a rewrite's), every column in it.
std::string CreateTableSql(std::string_view table = "problems") {
  std::string sql = "CREATE TABLE " + std::string(table) + " (";
  const HistoryRow names;
  ForEachHistoryColumn(names, [&](const auto& column, const auto&) {
    sql += sql.back() == '(' ? " " : ", ";
    sql += column.name;
    sql += ' ';
    sql += column.sqlType;
  });
  return sql + ")";
}

// The columns a file of `version` lacks, each added with its DEFAULT.
std::vector<std::string> MigrationSql(int version) {
  std::vector<std::string> steps;
  const HistoryRow names;
  ForEachHistoryColumn(names, [&](const auto& column, const auto&) {
    if (column.version <= version) return;
    steps.push_back(std::string("ALTER TABLE problems ADD COLUMN ") + column.name + " " +
                    column.sqlType);
  });
  return steps;
}

// The columns in HistoryRow's order as an SQL list, each as a file of `version` has it.
std::string ColumnList(int version) {
  std::string list;
  const HistoryRow names;
  ForEachHistoryColumn(names, [&](const auto& column, const auto&) {
    if (!list.empty()) list += ", ";
    list += column.version <= version ? std::string_view(column.name) : DefaultOf(column.sqlType);
  });
  return list;
}

// The insert of a row, with its id or with one SQLite gives.
std::string InsertSql(bool withId, std::string_view table = "problems") {
  std::string columns;
  std::string places;
  const HistoryRow names;
  ForEachHistoryColumn(names, [&](const auto& column, const auto&) {
    if (!withId && IsId(column)) return;
    columns += columns.empty() ? "" : ", ";
    columns += column.name;
    places += places.empty() ? "?" : ", ?";
  });
  return "INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + places + ")";
}

// Binds the fields of a row to an insert of InsertSql(withId); SQLITE_OK or the first failure.
int BindRow(sqlite3_stmt* insert, const HistoryRow& row, bool withId) {
  int index = 0;
  int rc = SQLITE_OK;
  ForEachHistoryColumn(row, [&](const auto& column, const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if (rc != SQLITE_OK || (!withId && IsId(column))) return;
    if constexpr (std::is_same_v<Field, std::string>) {
      rc = sqlite3_bind_text(insert, ++index, field.c_str(), static_cast<int>(field.size()),
                             SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_int64(insert, ++index, static_cast<sqlite3_int64>(field));
    }
  });
  return rc;
}

// Why a step of the store failed: SQLite's code, with the step it was asked to do; or a reason of
// the store's own (a file it must not keep), with SQLITE_OK.
struct Failure {
  int code = SQLITE_OK;
  std::string_view step;
  std::string reason;
};
// A step's outcome: none when it is done.
using Failed = std::optional<Failure>;

Failed Check(int code, std::string_view step) {
  if (code == SQLITE_OK) return std::nullopt;
  return Failure{code, step, {}};
}

Failed Refuse(std::string reason) {
  return Failure{SQLITE_OK, {}, std::move(reason)};
}

// Why a step failed, in words for the player: the store's own reason; the kind of fault when it is
// one the player can act on; otherwise SQLite's message and the step it failed in.
std::string Said(sqlite3* db, const Failure& failure) {
  if (failure.code == SQLITE_OK) return failure.reason;
  switch (failure.code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "it is locked by another program (is another tenpaku running?)";
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return "it is damaged or not an SQLite file; it is left as it is";
    case SQLITE_READONLY:
      return "it is read-only";
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM: {
      const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
      return std::string("cannot use it: ") +
             (system != 0 ? std::strerror(system) : sqlite3_errstr(failure.code));
    }
    default: {
      // The connection's message when it is of this failure (it names the constraint, the
      // column, ...), otherwise the code's.
      const bool ours =
          db != nullptr && (sqlite3_extended_errcode(db) & 0xFF) == (failure.code & 0xFF);
      std::string said = ours ? sqlite3_errmsg(db) : sqlite3_errstr(failure.code);
      if (!failure.step.empty()) said += " (while " + std::string(failure.step) + ")";
      return said;
    }
  }
}

// mkdir -p, each new folder private to the user; "" or the reason it failed.
std::string MakeFolders(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      return "cannot make the folder " + made.string() + ": " + std::strerror(errno);
    }
  }
  if (!std::filesystem::is_directory(folder)) return folder.string() + " is not a folder";
  return {};
}

// A statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    code_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  // SQLITE_ROW, SQLITE_DONE or a failure; a statement that was not prepared gives that failure.
  int Step() {
    if (code_ != SQLITE_OK) return code_;
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) code_ = rc;
    return rc;
  }
  // SQLITE_OK when the statement stands on a row; a statement that has none fails as SQL would.
  int StepToRow() {
    const int rc = Step();
    return rc == SQLITE_ROW ? SQLITE_OK : rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  }
  // SQLITE_OK when every row has been stepped over.
  int StepToEnd() {
    int rc;
    while ((rc = Step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

std::string Text(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// The row a SELECT of ColumnList stands on.
HistoryRow ReadRow(sqlite3_stmt* select) {
  HistoryRow row;
  int column = 0;
  ForEachHistoryField(row, [&](const char*, auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, std::string>) {
      field = Text(select, column);
    } else if constexpr (std::is_same_v<Field, bool>) {
      field = sqlite3_column_int64(select, column) != 0;
    } else {
      field = static_cast<Field>(sqlite3_column_int64(select, column));
    }
    ++column;
  });
  return row;
}

// Visits every row of one tile count (0: all) with an id above `afterId`, in the order judged, as
// the file holds it; SQLITE_OK, SQLITE_INTERRUPT once `stop` is set, or the failure.
int EachRow(sqlite3* db, int version, int tileCount,
            const std::function<void(const HistoryRow&)>& visit, std::int64_t afterId = 0,
            const std::atomic<bool>* stop = nullptr) {
  std::string sql = "SELECT " + ColumnList(version) + " FROM problems WHERE id > " +
                    std::to_string(afterId);
  if (tileCount != 0) sql += " AND tile_count = " + std::to_string(tileCount);
  sql += " ORDER BY id";
  Statement select(db, sql);
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) {
    if (stop != nullptr && *stop) return SQLITE_INTERRUPT;
    visit(ReadRow(select.get()));
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Every row of one tile count (0: all), in the order judged; SQLITE_OK or the failure, with no
// rows.
int SelectRows(sqlite3* db, int version, int tileCount, std::vector<HistoryRow>& rows) {
  rows.clear();
  const int rc =
      EachRow(db, version, tileCount, [&rows](const HistoryRow& row) { rows.push_back(row); });
  if (rc != SQLITE_OK) rows.clear();
  return rc;
}

// The rows of the right form, each visited; `skipped` counts those left out.
int EachRowOfTheRightForm(sqlite3* db, int version, int tileCount, std::size_t& skipped,
                          const std::function<void(const HistoryRow&)>& visit) {
  skipped = 0;
  HistoryRowChecker checker;
  return EachRow(db, version, tileCount, [&](const HistoryRow& row) {
    if (checker.Fault(row).empty()) {
      visit(row);
    } else {
      ++skipped;
    }
  });
}

// Runs SQL that returns no rows that matter; the SQLite code.
int Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// Ends the transaction that a failure left open, if any; false when it is open still.
bool RollBack(sqlite3* db) {
  if (sqlite3_get_autocommit(db) != 0) return true;
  return Exec(db, "ROLLBACK") == SQLITE_OK;
}

// What an opened file holds, found by reading only.
enum class Contents { kEmpty, kHistory, kNewer, kForeign };

struct Look {
  Contents contents = Contents::kEmpty;
  int version = 0;
};

Failed LookAt(sqlite3* db, Look& look) {
  constexpr std::string_view kStep = "reading what it holds";
  int tables = 0;
  bool problems = false;
  {
    Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW) {
      ++tables;
      if (Text(list.get(), 0) == "problems") problems = true;
    }
    if (rc != SQLITE_DONE) return Check(rc, kStep);
  }
  {
    Statement version(db, "PRAGMA user_version");
    if (Failed failed = Check(version.StepToRow(), kStep)) return failed;
    look.version = sqlite3_column_int(version.get(), 0);
  }
  if (tables == 0 && look.version == 0) {
    look.contents = Contents::kEmpty;
  } else if (!problems || look.version < 1) {
    look.contents = Contents::kForeign;
  } else if (look.version > kHistorySchemaVersion) {
    look.contents = Contents::kNewer;
  } else {
    look.contents = Contents::kHistory;
  }
  return std::nullopt;
}

// PRAGMA quick_check: a damage it lists fails as SQLITE_CORRUPT.
Failed QuickCheck(sqlite3* db) {
  constexpr std::string_view kStep = "checking it";
  Statement check(db, "PRAGMA quick_check(1)");
  if (Failed failed = Check(check.StepToRow(), kStep)) return failed;
  return Check(Text(check.get(), 0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT, kStep);
}

// The write-ahead log: each row is one short commit, and a killed program leaves every committed
// row readable. NORMAL syncs the log at checkpoints, not at every commit. SQLite's own checkpoint
// moves the log into the file in the commit that brings it to kCheckpointPages and writes it
// again from its start, so that it stays about that long through any run; that commit takes a
// few milliseconds longer, well under a frame, once in some hundreds of problems
// (tools/history_figures).
Failed UseWriteAheadLog(sqlite3* db) {
  constexpr int kCheckpointPages = 1000;  // SQLite's own default
  {
    Statement wal(db, "PRAGMA journal_mode = WAL");
    if (Failed failed = Check(wal.StepToRow(), "turning on the write-ahead log")) return failed;
    if (Text(wal.get(), 0) != "wal") return Refuse("cannot keep a write-ahead log beside it");
  }
  if (Failed failed = Check(Exec(db, "PRAGMA synchronous = NORMAL"), "setting how it syncs")) {
    return failed;
  }
  return Check(sqlite3_wal_autocheckpoint(db, kCheckpointPages), "setting its checkpoints");
}

// Creates or migrates the table in one transaction (another copy may have done it since the
// file was looked at), the file known to be empty or a history of this program in good order.
Failed MakeTable(sqlite3* db) {
  if (Failed failed = Check(Exec(db, "BEGIN IMMEDIATE"), "locking it")) return failed;
  Look now;
  if (Failed failed = LookAt(db, now)) return failed;
  if (now.contents != Contents::kEmpty && now.contents != Contents::kHistory) {
    return Refuse("another program changed it while it was opened; it is left as it is");
  }
  const std::vector<std::string> steps =
      now.contents == Contents::kEmpty ? std::vector{CreateTableSql()} : MigrationSql(now.version);
  for (const std::string& step : steps) {
    if (Failed failed = Check(Exec(db, step), "making its table")) return failed;
  }
  if (now.version != kHistorySchemaVersion) {
    const std::string version = "PRAGMA user_version = " + std::to_string(kHistorySchemaVersion);
    if (Failed failed = Check(Exec(db, version), "writing its schema version")) return failed;
  }
  return Check(Exec(db, "COMMIT"), "committing its table");
}

// The column names as an SQL list, with the id or without it.
std::string ColumnNames(bool withId) {
  std::string list;
  const HistoryRow names;
  ForEachHistoryColumn(names, [&](const auto& column, const auto&) {
    if (!withId && IsId(column)) return;
    list += list.empty() ? "" : ", ";
    list += column.name;
  });
  return list;
}

// The one number a query gives, in `value`.
Failed Count(sqlite3* db, const std::string& sql, std::int64_t& value, std::string_view step) {
  Statement count(db, sql);
  if (Failed failed = Check(count.StepToRow(), step)) return failed;
  value = sqlite3_column_int64(count.get(), 0);
  return std::nullopt;
}

// What a rewrite read: the last id then, and the rows up to it.
struct Snapshot {
  std::int64_t lastId = 0;
  std::int64_t rows = 0;
  std::int64_t version = 0;
};

// Every row as one read transaction sees them, which keeps no other program from writing.
Failed ReadSnapshot(sqlite3* db, int version, std::vector<HistoryRow>& rows, Snapshot& at) {
  constexpr std::string_view kStep = "reading the rows";
  if (Failed failed = Check(Exec(db, "BEGIN"), kStep)) return failed;
  if (Failed failed = Check(SelectRows(db, version, 0, rows), kStep)) return failed;
  if (Failed failed = Count(db, "PRAGMA user_version", at.version, kStep)) return failed;
  at.lastId = rows.empty() ? 0 : rows.back().id;
  at.rows = static_cast<std::int64_t>(rows.size());
  return Check(Exec(db, "COMMIT"), kStep);
}

// Writes the rows into an empty table of the rewrite, a batch to a transaction, each followed by
// a pause as long as it took.
Failed WriteBatches(sqlite3* db, const std::vector<HistoryRow>& rows) {
  using Clock = std::chrono::steady_clock;
  constexpr std::string_view kStep = "writing the rows";
  const std::string table(kRewriteTable);
  if (Failed failed = Check(Exec(db, "BEGIN IMMEDIATE"), "locking it")) return failed;
  if (Failed failed = Check(Exec(db, "DROP TABLE IF EXISTS " + table), kStep)) return failed;
  if (Failed failed = Check(Exec(db, CreateTableSql(table)), kStep)) return failed;
  if (Failed failed = Check(Exec(db, "COMMIT"), kStep)) return failed;
  Statement insert(db, InsertSql(true, table));
  for (std::size_t first = 0; first < rows.size(); first += kRewriteBatchRows) {
    const Clock::time_point start = Clock::now();
    if (Failed failed = Check(Exec(db, "BEGIN IMMEDIATE"), "locking it")) return failed;
    const std::size_t end = std::min(rows.size(), first + kRewriteBatchRows);
    for (std::size_t i = first; i < end; ++i) {
      if (Failed failed = Check(BindRow(insert.get(), rows[i], true), kStep)) return failed;
      if (Failed failed = Check(insert.StepToEnd(), kStep)) return failed;
      if (Failed failed = Check(sqlite3_reset(insert.get()), kStep)) return failed;
    }
    if (Failed failed = Check(Exec(db, "COMMIT"), kStep)) return failed;
    std::this_thread::sleep_for(Clock::now() - start);
  }
  return std::nullopt;
}

// Puts the rewritten rows in the place of `problems`, followed by every row kept since the
// snapshot, in one short transaction; refused when the rows of the snapshot changed meanwhile.
Failed TakeThePlace(sqlite3* db, const Snapshot& at, std::size_t written) {
  constexpr std::string_view kStep = "putting the rows in their place";
  const std::string table(kRewriteTable);
  if (Failed failed = Check(Exec(db, "BEGIN IMMEDIATE"), "locking it")) return failed;
  std::int64_t before = 0;
  std::int64_t staged = 0;
  std::int64_t version = 0;
  if (Failed failed =
          Count(db, "SELECT count(*) FROM problems WHERE id <= " + std::to_string(at.lastId),
                before, kStep)) {
    return failed;
  }
  if (Failed failed = Count(db, "SELECT count(*) FROM " + table, staged, kStep)) return failed;
  if (Failed failed = Count(db, "PRAGMA user_version", version, kStep)) return failed;
  if (before != at.rows || staged != static_cast<std::int64_t>(written) || version != at.version) {
    return Refuse("another program rewrote it meanwhile; nothing was changed, try again");
  }
  const std::string columns = ColumnNames(false);
  const std::string steps[] = {
      "INSERT INTO " + table + " (" + columns + ") SELECT " + columns +
          " FROM problems WHERE id > " + std::to_string(at.lastId) + " ORDER BY id",
      "DROP TABLE problems",
      "ALTER TABLE " + table + " RENAME TO problems",
  };
  for (const std::string& step : steps) {
    if (Failed failed = Check(Exec(db, step), kStep)) return failed;
  }
  return Check(Exec(db, "COMMIT"), "committing the rows");
}

// Reads every row, puts what `change` makes of them in their place, and adds after them the rows
// kept meanwhile. The writer is held only for a batch of rows at a time and for the last short
// step, never for the whole rewrite.
Failed ReplaceRows(sqlite3* db, int version,
                   const std::function<bool(std::vector<HistoryRow>& rows)>& change) {
  std::vector<HistoryRow> rows;
  Snapshot at;
  if (Failed failed = ReadSnapshot(db, version, rows, at)) return failed;
  if (!change(rows)) return std::nullopt;
  if (Failed failed = WriteBatches(db, rows)) return failed;
  return TakeThePlace(db, at, rows.size());
}

// Removes what a failed rewrite left of its table; false when a transaction stays open.
bool ClearRewrite(sqlite3* db) {
  if (!RollBack(db)) return false;
  Exec(db, "DROP TABLE IF EXISTS " + std::string(kRewriteTable));  // left for the next if it fails
  return true;
}

// The URI of a file that SQLite reads as it stands, taking no locks and making no files beside it.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || std::strchr("/._-~", c) != nullptr) {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      uri += escaped;
    }
  }
  return uri + "?immutable=1";
}

void Say(const std::string& line) {
  std::fprintf(stderr, "tenpaku: %s\n", line.c_str());
}

}  // namespace

struct History::Impl {
  ~Impl() {
    stopReading = true;
    Settle();
    Close();
  }

  // The last connection moves the rest of the log into the file and removes the log.
  void Close() {
    sqlite3_finalize(insert);
    insert = nullptr;
    sqlite3_close_v2(db);
    db = nullptr;
  }

  // Opens the file for keeping, or says why not.
  Failed OpenForKeeping(bool makeFolder);
  // Opens an existing history for reading only, or says why not.
  Failed OpenForReading();
  // The one way out of a failed opening: why, in words for the player; a transaction begun is
  // rolled back and the file closed.
  std::string GiveUp(const Failure& failure) {
    std::string said = Said(db, failure);
    if (db != nullptr) RollBack(db);  // closing rolls back what this leaves open
    Close();
    return said;
  }

  // The connection (to `path`, or to `uri` when one is given), with SQLite's extended codes and a
  // wait for another program's lock.
  Failed Connect(int flags, const std::string& uri = {}) {
    const std::string& name = uri.empty() ? path : uri;
    if (Failed failed = Check(sqlite3_open_v2(name.c_str(), &db, flags, nullptr), "opening it")) {
      return failed;
    }
    if (Failed failed = Check(sqlite3_extended_result_codes(db, 1), "opening it")) return failed;
    return Check(sqlite3_busy_timeout(db, kBusyMillis), "opening it");
  }

  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  int version = kHistorySchemaVersion;
  bool keeping = false;
  int unkept = 0;        // problems judged that could not be kept
  int unkeptInARow = 0;  // of them, since the last one kept

  // The size and time of change of the file, which a file read as it stands keeps while read.
  std::pair<std::uintmax_t, std::filesystem::file_time_type> Stamp() const {
    std::error_code ignored;
    return {std::filesystem::file_size(path, ignored),
            std::filesystem::last_write_time(path, ignored)};
  }
  bool unchanging = false;  // read as it stands (immutable), with no log beside it
  std::pair<std::uintmax_t, std::filesystem::file_time_type> standing;

  // The rows of each tile count read before, held so that the next read of that size reads
  // only the rows kept since (a run and the menu read their size's rows each time). They are let
  // go when another connection changed the file (its data_version moved) or this one rewrote it.
  struct Held {
    std::vector<HistoryRow> rows;  // of the right form, in the order judged
    std::int64_t lastId = 0;       // the last row read, of whatever form
  };
  std::map<int, Held> held;
  std::int64_t heldDataVersion = -1;
  std::vector<HistoryRow> allRows;  // every size's rows held, merged in the order judged
  HistoryRowChecker checker;        // remembers the waits of each hand read
  Failed ReadEverySize(std::size_t& skipped);
  Failed FollowTheFile();
  Failed ReadSince(int tileCount, std::size_t& skipped);
  Failed ReadAll(std::size_t& skipped);
  // A row read into `into` when it is of the right form; `skipped` counts it otherwise.
  void Hold(Held& into, const HistoryRow& row, std::size_t& skipped) {
    into.lastId = row.id;
    if (checker.Fault(row).empty()) {
      into.rows.push_back(row);
    } else {
      ++skipped;
    }
  }
  void SayLeftOut(std::size_t skipped) const {
    if (skipped == 0) return;
    Say("history " + path + ": " + std::to_string(skipped) + (skipped == 1 ? " row" : " rows") +
        " of the wrong form left out");
  }

  // The rows of every size read ahead, on a thread of its own, while the program shows its
  // opening. Until the program next touches the file (Settle), that thread alone uses the
  // connection and what is held.
  mutable std::thread readingAhead;
  std::atomic<bool> stopReading = false;
  void ReadAhead();
  void Settle() const {
    if (readingAhead.joinable()) readingAhead.join();
  }
  // The rows of `tileCount` (0: every row) as the file has them now, or nullptr with `error`.
  const std::vector<HistoryRow>* Read(int tileCount, std::string& error);
};

Failed History::Impl::OpenForKeeping(bool makeFolder) {
  namespace fs = std::filesystem;
  if (path.empty()) return Refuse("no file named");
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (makeFolder) {
    if (std::string made = MakeFolders(folder); !made.empty()) return Refuse(std::move(made));
  } else if (!fs::is_directory(folder)) {
    return Refuse("the folder " + folder.string() + " does not exist");
  }
  std::error_code ignored;
  const fs::file_status status = fs::status(file, ignored);
  if (fs::is_directory(status)) return Refuse("it is a folder");

  const int flags = SQLITE_OPEN_READWRITE | (fs::exists(status) ? 0 : SQLITE_OPEN_CREATE);
  if (Failed failed = Connect(flags)) return failed;
  if (sqlite3_db_readonly(db, "main") == 1) return Refuse("it is read-only");

  // Nothing is written until the file is known to be empty or a history of this program in good
  // order.
  Look look;
  if (Failed failed = LookAt(db, look)) return failed;
  switch (look.contents) {
    case Contents::kForeign:
      return Refuse("it is not a history of tenpaku; it is left as it is");
    case Contents::kNewer:
      return Refuse("it was written by a newer tenpaku (schema version " +
                    std::to_string(look.version) + "); it is left as it is");
    case Contents::kHistory:
      if (Failed failed = QuickCheck(db)) return failed;
      break;
    case Contents::kEmpty:
      break;
  }
  if (Failed failed = UseWriteAheadLog(db)) return failed;
  if (Failed failed = MakeTable(db)) return failed;
  if (Failed failed = Check(sqlite3_prepare_v2(db, InsertSql(false).c_str(), -1, &insert, nullptr),
                            "preparing its insert")) {
    return failed;
  }
  if (Failed failed = Check(sqlite3_busy_timeout(db, kKeepBusyMillis), "opening it")) {
    return failed;
  }
  keeping = true;
  return std::nullopt;
}

Failed History::Impl::OpenForReading() {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) {
    return Refuse(std::filesystem::exists(path, ignored) ? "it is not a file"
                                                         : "there is no such file");
  }
  // Without a write-ahead log beside it no program has the file open for keeping (the last one
  // to close it moves the log into it and removes it): the file is read as it stands, which
  // makes no -shm or -wal beside it, and needs no right to write in its folder. Otherwise the
  // log is read with the program that keeps it.
  unchanging = !std::filesystem::exists(path + "-wal", ignored);
  if (unchanging) {
    standing = Stamp();
    if (Failed failed = Connect(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, ImmutableUri(path))) {
      return failed;
    }
  } else if (Failed failed = Connect(SQLITE_OPEN_READONLY)) {
    return failed;
  }
  Look look;
  if (Failed failed = LookAt(db, look)) return failed;
  if (look.contents != Contents::kHistory && look.contents != Contents::kNewer) {
    return Refuse("it is not a history of tenpaku");
  }
  // Checked as a file opened for keeping is: a damaged one is not read.
  if (Failed failed = QuickCheck(db)) return failed;
  version = look.version;
  return std::nullopt;
}

History::History(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
History::~History() = default;

std::unique_ptr<History> History::Open(const std::string& path, bool makeFolder,
                                       std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  if (const Failed failed = impl->OpenForKeeping(makeFolder)) {
    error = impl->GiveUp(*failed);
    return nullptr;
  }
  return std::unique_ptr<History>(new History(std::move(impl)));
}

std::unique_ptr<History> History::OpenForReading(const std::string& path, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  if (const Failed failed = impl->OpenForReading()) {
    error = impl->GiveUp(*failed);
    return nullptr;
  }
  return std::unique_ptr<History>(new History(std::move(impl)));
}

const std::string& History::Path() const {
  return impl_->path;
}

bool History::Keeping() const {
  return impl_->keeping;
}

bool History::Keep(HistoryRow& row) {
  impl_->Settle();
  if (!impl_->keeping) {
    ++impl_->unkept;
    return false;
  }
  if (row.judgedAt.empty()) row.judgedAt = HistoryTimeNow();
  sqlite3_stmt* insert = impl_->insert;
  int rc = BindRow(insert, row, false);
  if (rc == SQLITE_OK && (rc = sqlite3_step(insert)) == SQLITE_DONE) rc = SQLITE_OK;
  // The reset gives the step's code again, which rc holds; clearing the bindings cannot fail.
  sqlite3_reset(insert);
  sqlite3_clear_bindings(insert);
  if (rc != SQLITE_OK) {
    // Each later problem is tried again; a run of failures is said once.
    if (impl_->unkeptInARow++ == 0) {
      Say("history " + impl_->path + ": cannot keep the problem just judged: " +
          Said(impl_->db, Failure{rc, {}, {}}) + "; each later one is tried again");
    }
    ++impl_->unkept;
    return false;
  }
  if (impl_->unkeptInARow > 0) {
    Say("history " + impl_->path + ": keeping again, after " + std::to_string(impl_->unkeptInARow) +
        (impl_->unkeptInARow == 1 ? " problem" : " problems") + " not kept");
    impl_->unkeptInARow = 0;
  }
  row.id = sqlite3_last_insert_rowid(impl_->db);
  return true;
}

int History::Unkept() const {
  return impl_->unkept;
}

void History::ReadAhead() {
  Impl& impl = *impl_;
  impl.Settle();
  impl.readingAhead = std::thread([&impl] { impl.ReadAhead(); });
}

bool RewriteHistory(History& history,
                    const std::function<bool(std::vector<HistoryRow>& rows)>& change,
                    std::string& error) {
  History::Impl& impl = history.StoreImpl();
  impl.Settle();
  if (!impl.keeping) {
    error = "it is not kept";
    return false;
  }
  sqlite3* db = impl.db;
  impl.held.clear();  // the ids are numbered again
  if (const Failed failed = ReplaceRows(db, impl.version, change)) {
    error = Said(db, *failed);
    // A transaction that cannot be rolled back would hold every row kept after it.
    if (!ClearRewrite(db)) impl.keeping = false;
    return false;
  }
  return true;
}

// Reads every row once and holds each size's in place of what was held; a failure holds nothing.
Failed History::Impl::ReadEverySize(std::size_t& skipped) {
  held.clear();
  std::int64_t dataVersion = 0;
  if (Failed failed = Count(db, "PRAGMA data_version", dataVersion, "reading the rows")) {
    return failed;
  }
  std::map<int, Held> read;
  for (const HandMode& mode : kHandModes) read[mode.TileCount];
  std::int64_t lastId = 0;
  const int rc = EachRow(
      db, version, 0,
      [&](const HistoryRow& row) {
        lastId = row.id;
        const auto size = read.find(row.tileCount);
        if (size != read.end()) {
          Hold(size->second, row, skipped);
        } else {
          ++skipped;  // of no size the program has
        }
      },
      0, &stopReading);
  if (Failed failed = Check(rc, "reading the rows")) return failed;
  for (auto& [tileCount, rows] : read) rows.lastId = lastId;
  held = std::move(read);
  heldDataVersion = dataVersion;
  return std::nullopt;
}

void History::Impl::ReadAhead() {
  std::size_t skipped = 0;
  if (!ReadEverySize(skipped)) SayLeftOut(skipped);
}

// Lets go of what is held when another connection changed the file since it was read.
Failed History::Impl::FollowTheFile() {
  std::int64_t dataVersion = 0;
  if (Failed failed = Count(db, "PRAGMA data_version", dataVersion, "reading the rows")) {
    return failed;
  }
  if (dataVersion != heldDataVersion) {
    held.clear();
    heldDataVersion = dataVersion;
  }
  return std::nullopt;
}

// Brings the rows held of `tileCount` up to the file as this connection last saw it: all of
// them when none are held, else those kept since the last read.
Failed History::Impl::ReadSince(int tileCount, std::size_t& skipped) {
  Held& rows = held[tileCount];
  const int rc = EachRow(
      db, version, tileCount, [&](const HistoryRow& row) { Hold(rows, row, skipped); },
      rows.lastId);
  if (Failed failed = Check(rc, "reading the rows")) {
    held.erase(tileCount);
    return failed;
  }
  return std::nullopt;
}

// Every row of the right form into allRows, in the order judged: each size's held rows brought
// up to the file (all read in one pass when some size is not held) and merged by id.
Failed History::Impl::ReadAll(std::size_t& skipped) {
  if (Failed failed = FollowTheFile()) return failed;
  const bool everySizeHeld = std::all_of(kHandModes.begin(), kHandModes.end(),
                                         [this](const HandMode& mode) {
                                           return held.contains(mode.TileCount);
                                         });
  if (!everySizeHeld) {
    if (Failed failed = ReadEverySize(skipped)) return failed;
  }
  std::vector<const std::vector<HistoryRow>*> sizes;
  std::size_t total = 0;
  for (const HandMode& mode : kHandModes) {
    if (Failed failed = ReadSince(mode.TileCount, skipped)) return failed;
  }
  for (const HandMode& mode : kHandModes) {
    sizes.push_back(&held[mode.TileCount].rows);
    total += sizes.back()->size();
  }
  allRows.clear();
  allRows.reserve(total);
  std::vector<std::size_t> next(sizes.size(), 0);
  for (;;) {
    std::size_t first = sizes.size();
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      if (next[k] == sizes[k]->size()) continue;
      if (first == sizes.size() || (*sizes[k])[next[k]].id < (*sizes[first])[next[first]].id) {
        first = k;
      }
    }
    if (first == sizes.size()) break;
    allRows.push_back((*sizes[first])[next[first]++]);
  }
  return std::nullopt;
}

const std::vector<HistoryRow>* History::Impl::Read(int tileCount, std::string& error) {
  Settle();
  std::size_t skipped = 0;
  Failed failed;
  if (tileCount == 0) {
    failed = ReadAll(skipped);
    if (failed) allRows.clear();
  } else if (!(failed = FollowTheFile())) {
    failed = ReadSince(tileCount, skipped);
  }
  if (failed) {
    error = Said(db, *failed);
    return nullptr;
  }
  SayLeftOut(skipped);
  return tileCount != 0 ? &held[tileCount].rows : &allRows;
}

bool History::ReadRows(std::vector<HistoryRow>& rows, std::string& error, int tileCount) const {
  const std::vector<HistoryRow>* read = impl_->Read(tileCount, error);
  if (read == nullptr) {
    rows.clear();
    return false;
  }
  rows = *read;
  return true;
}

const std::vector<HistoryRow>& History::Rows(int tileCount) const {
  std::string error;
  const std::vector<HistoryRow>* rows = impl_->Read(tileCount, error);
  if (rows == nullptr) {
    // A file that cannot be read is not written to either.
    impl_->keeping = false;
    Say("history " + impl_->path + ": cannot read it: " + error + "; this run keeps nothing");
    static const std::vector<HistoryRow> kNone;
    return kNone;
  }
  return *rows;
}

bool VisitHistoryRows(const History& history,
                      const std::function<void(const HistoryRow& row)>& visit, std::size_t& skipped,
                      std::string& error) {
  const History::Impl& impl = history.StoreImpl();
  impl.Settle();
  if (const Failed failed = Check(EachRowOfTheRightForm(impl.db, impl.version, 0, skipped, visit),
                                  "reading the rows")) {
    error = Said(impl.db, *failed);
    return false;
  }
  return true;
}

bool HistoryStoodStill(const History& history) {
  const History::Impl& impl = history.StoreImpl();
  return !impl.unchanging || impl.Stamp() == impl.standing;
}
