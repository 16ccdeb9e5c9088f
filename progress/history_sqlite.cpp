#include "progress/history.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

namespace {

// A lock held by another program is waited for this long before the history gives up opening.
constexpr int kBusyMillis = 200;
// Once kept, a commit waits this long for another program's transaction on the file (an import
// by tenpaku-stats, which rewrites every row) before keeping ends; the Space that judged the
// problem waits with it, and only then.
constexpr int kKeepBusyMillis = 2000;

// The schema, one step per version: a file of version v has had the steps 1..v applied, and
// opening it for keeping applies the rest. A new file takes every step from the first.
constexpr std::array<std::string_view, kHistorySchemaVersion> kSchemaSteps{
    // 1: the judged problems.
    "CREATE TABLE problems ("
    " id INTEGER PRIMARY KEY,"
    " judged_at TEXT NOT NULL,"
    " tile_count INTEGER NOT NULL,"
    " sorted INTEGER NOT NULL,"
    " shown_hand TEXT NOT NULL,"
    " sorted_hand TEXT NOT NULL,"
    " waits TEXT NOT NULL,"
    " guess TEXT NOT NULL,"
    " correct INTEGER NOT NULL,"
    " thinking_hundredths INTEGER NOT NULL,"
    " hint_used INTEGER NOT NULL,"
    " replay INTEGER NOT NULL,"
    " min_waits INTEGER NOT NULL)",
    // 2: whether the problem was a hand brought back for review.
    "ALTER TABLE problems ADD COLUMN review INTEGER NOT NULL DEFAULT 0",
};

// The schema version that added a column (the steps above): a file of an older version reads
// it as 0.
int VersionOfColumn(std::string_view name) {
  return name == "review" ? 2 : 1;
}

// The columns in HistoryRow's order as an SQL list, each as a file of `version` has it.
std::string ColumnList(int version) {
  std::string list;
  const HistoryRow names;
  ForEachHistoryField(names, [&](const char* name, const auto&) {
    if (!list.empty()) list += ", ";
    list += VersionOfColumn(name) <= version ? name : "0";
  });
  return list;
}

// The insert of a row, with its id or with one SQLite gives.
std::string InsertSql(bool withId) {
  std::string columns;
  std::string places;
  const HistoryRow names;
  ForEachHistoryField(names, [&](const char* name, const auto& field) {
    if (!withId && std::is_same_v<std::remove_cvref_t<decltype(field)>, std::int64_t>) return;
    columns += columns.empty() ? "" : ", ";
    columns += name;
    places += places.empty() ? "?" : ", ?";
  });
  return "INSERT INTO problems (" + columns + ") VALUES (" + places + ")";
}

// Binds the fields of a row to an insert of InsertSql(withId).
void BindRow(sqlite3_stmt* insert, const HistoryRow& row, bool withId) {
  int index = 0;
  ForEachHistoryField(row, [&](const char*, const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, std::string>) {
      sqlite3_bind_text(insert, ++index, field.c_str(), static_cast<int>(field.size()),
                        SQLITE_TRANSIENT);
    } else if (withId || !std::is_same_v<Field, std::int64_t>) {
      sqlite3_bind_int64(insert, ++index, static_cast<sqlite3_int64>(field));
    }
  });
}

// Why an SQLite call failed, in words for the player.
std::string Reason(sqlite3* db, int code) {
  switch (code & 0xFF) {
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
      if (system != 0) return std::string("cannot use it: ") + std::strerror(system);
      return std::string("cannot use it: ") + sqlite3_errstr(code);
    }
    default:
      return std::string(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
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
  Statement(sqlite3* db, const char* sql) {
    code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return code_ == SQLITE_OK; }
  int Code() const { return code_; }
  sqlite3_stmt* get() const { return stmt_; }
  // SQLITE_ROW, SQLITE_DONE or a failure, which Code() keeps.
  int Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) code_ = rc;
    return rc;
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

// Every row of one tile count (0: all), in the order judged; SQLITE_OK or the failure.
int SelectRows(sqlite3* db, int version, int tileCount, std::vector<HistoryRow>& rows) {
  rows.clear();
  std::string sql = "SELECT " + ColumnList(version) + " FROM problems";
  if (tileCount != 0) sql += " WHERE tile_count = " + std::to_string(tileCount);
  sql += " ORDER BY id";
  Statement select(db, sql.c_str());
  if (!select.Ok()) return select.Code();
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) rows.push_back(ReadRow(select.get()));
  if (rc != SQLITE_DONE) {
    rows.clear();
    return select.Code();
  }
  return SQLITE_OK;
}

// What an opened file holds, found by reading only.
enum class Contents { kEmpty, kHistory, kNewer, kForeign };

struct Look {
  int code = SQLITE_OK;
  Contents contents = Contents::kEmpty;
  int version = 0;
};

Look LookAt(sqlite3* db) {
  Look look;
  int tables = 0;
  bool problems = false;
  {
    Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!list.Ok()) return {list.Code()};
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW) {
      ++tables;
      if (Text(list.get(), 0) == "problems") problems = true;
    }
    if (rc != SQLITE_DONE) return {list.Code()};
  }
  {
    Statement version(db, "PRAGMA user_version");
    if (!version.Ok() || version.Step() != SQLITE_ROW) return {version.Code()};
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
  return look;
}

// Runs SQL that returns no rows that matter; the SQLite code.
int Exec(sqlite3* db, std::string_view sql) {
  return sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, nullptr);
}

// "ok" from PRAGMA quick_check, or the SQLite code of a failure (SQLITE_CORRUPT for a damage it
// lists).
int QuickCheck(sqlite3* db) {
  Statement check(db, "PRAGMA quick_check(1)");
  if (!check.Ok()) return check.Code();
  if (check.Step() != SQLITE_ROW) return check.Code();
  return Text(check.get(), 0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

void Say(const std::string& line) {
  std::fprintf(stderr, "tenpaku: %s\n", line.c_str());
}

}  // namespace

struct History::Impl {
  ~Impl() {
    if (checkpointer.joinable()) {
      {
        std::lock_guard lock(mutex);
        closing = true;
      }
      wake.notify_one();
      checkpointer.join();
    }
    sqlite3_close_v2(checkpointDb);
    sqlite3_finalize(insert);
    // The last connection moves the rest of the log into the file and removes the log.
    sqlite3_close_v2(db);
  }

  // The log is moved into the file by a thread of its own, on a connection of its own, so that
  // the syncs of a checkpoint never hold up the Space that judged a problem. The keeping
  // connection's commits wake it once the log has grown to kCheckpointPages.
  void StartCheckpointer() {
    if (sqlite3_open_v2(path.c_str(), &checkpointDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      // Without it, the keeping connection checkpoints as SQLite does by default.
      sqlite3_close_v2(checkpointDb);
      checkpointDb = nullptr;
      return;
    }
    sqlite3_wal_hook(db, &Impl::LogGrown, this);
    checkpointer = std::thread([this] {
      std::unique_lock lock(mutex);
      for (;;) {
        wake.wait(lock, [this] { return checkpointDue || closing; });
        if (closing) return;
        checkpointDue = false;
        lock.unlock();
        sqlite3_wal_checkpoint_v2(checkpointDb, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
        lock.lock();
      }
    });
  }
  static int LogGrown(void* self, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) {
      auto* impl = static_cast<Impl*>(self);
      {
        std::lock_guard lock(impl->mutex);
        impl->checkpointDue = true;
      }
      impl->wake.notify_one();
    }
    return SQLITE_OK;
  }
  static constexpr int kCheckpointPages = 1000;  // SQLite's own default

  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  int version = kHistorySchemaVersion;
  bool keeping = false;

  sqlite3* checkpointDb = nullptr;
  std::thread checkpointer;
  std::mutex mutex;
  std::condition_variable wake;
  bool checkpointDue = false;
  bool closing = false;
};

History::History(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
History::~History() = default;

std::unique_ptr<History> History::Open(const std::string& path, bool makeFolder,
                                       std::string& error) {
  namespace fs = std::filesystem;
  if (path.empty()) {
    error = "no file named";
    return nullptr;
  }
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (makeFolder) {
    error = MakeFolders(folder);
    if (!error.empty()) return nullptr;
  } else if (!fs::is_directory(folder)) {
    error = "the folder " + folder.string() + " does not exist";
    return nullptr;
  }
  std::error_code ignored;
  const fs::file_status status = fs::status(file, ignored);
  if (fs::is_directory(status)) {
    error = "it is a folder";
    return nullptr;
  }
  const bool exists = fs::exists(status);

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), &impl->db, flags, nullptr);
  sqlite3* db = impl->db;
  if (rc != SQLITE_OK) {
    error = Reason(db, rc);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyMillis);
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "it is read-only";
    return nullptr;
  }

  // Nothing is written until the file is known to be empty or a history of this program in
  // good order.
  const Look look = LookAt(db);
  if (look.code != SQLITE_OK) {
    error = Reason(db, look.code);
    return nullptr;
  }
  switch (look.contents) {
    case Contents::kForeign:
      error = "it is not a history of tenpaku; it is left as it is";
      return nullptr;
    case Contents::kNewer:
      error = "it was written by a newer tenpaku (schema version " + std::to_string(look.version) +
              "); it is left as it is";
      return nullptr;
    case Contents::kHistory:
      if ((rc = QuickCheck(db)) != SQLITE_OK) {
        error = Reason(db, rc);
        return nullptr;
      }
      break;
    case Contents::kEmpty:
      break;
  }

  // The write-ahead log: each row is one short commit, and a killed program leaves every
  // committed row readable. NORMAL syncs the log at checkpoints, not at every commit.
  {
    Statement wal(db, "PRAGMA journal_mode = WAL");
    if (!wal.Ok() || wal.Step() != SQLITE_ROW) {
      error = Reason(db, wal.Code());
      return nullptr;
    }
    if (Text(wal.get(), 0) != "wal") {
      error = "cannot keep a write-ahead log beside it";
      return nullptr;
    }
  }
  if ((rc = Exec(db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) {
    error = Reason(db, rc);
    return nullptr;
  }

  // Creates or migrates the schema in one transaction; another copy may have done it since.
  if ((rc = Exec(db, "BEGIN IMMEDIATE")) != SQLITE_OK) {
    error = Reason(db, rc);
    return nullptr;
  }
  const auto fail = [&](int code) {
    error = Reason(db, code);
    Exec(db, "ROLLBACK");
    return nullptr;
  };
  const Look now = LookAt(db);
  if (now.code != SQLITE_OK) return fail(now.code);
  if (now.contents != Contents::kEmpty && now.contents != Contents::kHistory) {
    Exec(db, "ROLLBACK");
    error = "another program changed it while it was opened; it is left as it is";
    return nullptr;
  }
  for (int step = now.version + 1; step <= kHistorySchemaVersion; ++step) {
    if ((rc = Exec(db, kSchemaSteps[static_cast<std::size_t>(step - 1)])) != SQLITE_OK) {
      return fail(rc);
    }
  }
  if (now.version != kHistorySchemaVersion &&
      (rc = Exec(db, "PRAGMA user_version = " + std::to_string(kHistorySchemaVersion))) !=
          SQLITE_OK) {
    return fail(rc);
  }
  if ((rc = Exec(db, "COMMIT")) != SQLITE_OK) return fail(rc);

  if ((rc = sqlite3_prepare_v2(db, InsertSql(false).c_str(), -1, &impl->insert, nullptr)) !=
      SQLITE_OK) {
    error = Reason(db, rc);
    return nullptr;
  }
  impl->keeping = true;
  sqlite3_busy_timeout(db, kKeepBusyMillis);
  impl->StartCheckpointer();
  return std::unique_ptr<History>(new History(std::move(impl)));
}

std::unique_ptr<History> History::OpenForReading(const std::string& path, std::string& error) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) {
    error = std::filesystem::exists(path, ignored) ? "it is not a file" : "there is no such file";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  int rc = sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) {
    error = Reason(impl->db, rc);
    return nullptr;
  }
  sqlite3_extended_result_codes(impl->db, 1);
  sqlite3_busy_timeout(impl->db, kBusyMillis);
  const Look look = LookAt(impl->db);
  if (look.code != SQLITE_OK) {
    error = Reason(impl->db, look.code);
    return nullptr;
  }
  if (look.contents != Contents::kHistory && look.contents != Contents::kNewer) {
    error = "it is not a history of tenpaku";
    return nullptr;
  }
  impl->version = look.version;
  return std::unique_ptr<History>(new History(std::move(impl)));
}

const std::string& History::Path() const {
  return impl_->path;
}

bool History::Keeping() const {
  return impl_->keeping;
}

void History::Keep(HistoryRow& row) {
  if (!impl_->keeping) return;
  if (row.judgedAt.empty()) row.judgedAt = HistoryTimeNow();
  sqlite3_stmt* insert = impl_->insert;
  BindRow(insert, row, false);
  const int rc = sqlite3_step(insert);
  sqlite3_reset(insert);
  sqlite3_clear_bindings(insert);
  if (rc != SQLITE_DONE) {
    impl_->keeping = false;
    Say("history " + impl_->path + ": cannot keep the problem just judged: " +
        Reason(impl_->db, rc) + "; the rest of this run keeps nothing");
    return;
  }
  row.id = sqlite3_last_insert_rowid(impl_->db);
}

bool History::Rewrite(const std::function<bool(std::vector<HistoryRow>& rows)>& change,
                      std::string& error) {
  sqlite3* db = impl_->db;
  if (!impl_->keeping) {
    error = "it is not kept";
    return false;
  }
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    error = Reason(db, rc);
    return false;
  }
  const auto fail = [&](int code) {
    error = Reason(db, code);
    Exec(db, "ROLLBACK");
    return false;
  };
  std::vector<HistoryRow> rows;
  if ((rc = SelectRows(db, impl_->version, 0, rows)) != SQLITE_OK) return fail(rc);
  if (!change(rows)) {
    Exec(db, "ROLLBACK");
    return true;
  }
  if ((rc = Exec(db, "DELETE FROM problems")) != SQLITE_OK) return fail(rc);
  {
    Statement insert(db, InsertSql(true).c_str());
    if (!insert.Ok()) return fail(insert.Code());
    for (const HistoryRow& row : rows) {
      BindRow(insert.get(), row, true);
      if (insert.Step() != SQLITE_DONE) return fail(insert.Code());
      sqlite3_reset(insert.get());
    }
  }
  if ((rc = Exec(db, "COMMIT")) != SQLITE_OK) return fail(rc);
  return true;
}

bool History::ReadRows(std::vector<HistoryRow>& rows, std::string& error, int tileCount) const {
  const int rc = SelectRows(impl_->db, impl_->version, tileCount, rows);
  if (rc != SQLITE_OK) {
    error = Reason(impl_->db, rc);
    return false;
  }
  return true;
}

std::vector<HistoryRow> History::Rows(int tileCount) const {
  std::vector<HistoryRow> rows;
  std::string error;
  if (!ReadRows(rows, error, tileCount)) {
    // A file that cannot be read is not written to either.
    impl_->keeping = false;
    Say("history " + impl_->path + ": cannot read it: " + error + "; this run keeps nothing");
  }
  return rows;
}
