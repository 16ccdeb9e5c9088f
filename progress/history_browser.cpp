#include "progress/history_browser.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <type_traits>

#include "progress/history_csv.h"

using emscripten::val;

namespace {

// The page's history store.
val Store() {
  return val::global("tenpakuHistory");
}

// Rows cross between the program and the page column by column (tenpakuHistory.pack and
// unpack): the columns' names and kinds ('s' text, 'b' true or false, 'n' a number), then for
// every row its number and flag fields in `numbers` (-1 for a field missing, NaN for one of the
// wrong type) and its text fields in `texts`, each followed by kEnd (kWrong in place of a text
// of the wrong type). So a list of rows costs a few calls, not a few for every field.
constexpr char kEnd = '\x1f';
constexpr char kWrong = '\x1e';

struct Columns {
  val names = val::array();
  std::string kinds;
};

Columns ColumnsOfRows() {
  Columns columns;
  const HistoryRow names;
  ForEachHistoryField(names, [&](const char* name, const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    columns.names.call<void>("push", val(name));
    columns.kinds += std::is_same_v<Field, std::string> ? 's'
                     : std::is_same_v<Field, bool>      ? 'b'
                                                        : 'n';
  });
  return columns;
}

// A number or flag field from its packed value; false when it is of the wrong type.
template <typename Field>
bool Unpack(double value, Field& field) {
  if (value == -1) return true;  // missing: the column's default (a row of an older schema)
  if constexpr (std::is_same_v<Field, bool>) {
    if (std::isnan(value)) return false;
    field = value != 0;
  } else {
    // Whole numbers from 0 that the field holds.
    constexpr double kMost =
        std::min(9.0e15, static_cast<double>(std::numeric_limits<Field>::max()));
    if (!(value >= 0 && value <= kMost) || value != std::floor(value)) return false;
    field = static_cast<Field>(value);
  }
  return true;
}

// A row as the store keeps it, without an id: the store gives it one.
val StoreObjectOf(const HistoryRow& row) {
  val object = val::object();
  ForEachHistoryField(row, [&](const char* name, const auto& field) {
    if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(field)>, std::int64_t>) {
      object.set(name, field);
    }
  });
  return object;
}

}  // namespace

val HistoryObjectsOf(const std::vector<HistoryRow>& rows) {
  const Columns columns = ColumnsOfRows();
  std::vector<double> numbers;
  std::string texts;
  for (const HistoryRow& row : rows) {
    ForEachHistoryField(row, [&](const char*, const auto& field) {
      using Field = std::remove_cvref_t<decltype(field)>;
      if constexpr (std::is_same_v<Field, std::string>) {
        texts += field;
        texts += kEnd;
      } else {
        numbers.push_back(static_cast<double>(field));
      }
    });
  }
  val packed = val::object();
  packed.set("names", columns.names);
  packed.set("kinds", columns.kinds);
  packed.set("count", static_cast<double>(rows.size()));
  packed.set("numbers", val(emscripten::typed_memory_view(numbers.size(), numbers.data())));
  packed.set("texts", texts);
  return Store().call<val>("unpack", packed);
}

std::vector<HistoryRow> HistoryRowsOf(const val& objects, std::size_t& skipped) {
  const Columns columns = ColumnsOfRows();
  const val packed = Store().call<val>("pack", objects, columns.names, val(columns.kinds));
  const auto count = packed["count"].as<std::size_t>();
  const std::vector<double> numbers =
      emscripten::convertJSArrayToNumberVector<double>(packed["numbers"]);
  const std::string texts = packed["texts"].as<std::string>();
  std::vector<HistoryRow> rows;
  rows.reserve(count);
  skipped = 0;
  HistoryRowChecker checker;
  std::size_t number = 0;
  std::size_t text = 0;
  for (std::size_t i = 0; i < count; ++i) {
    HistoryRow row;
    bool ok = true;
    ForEachHistoryField(row, [&](const char*, auto& field) {
      using Field = std::remove_cvref_t<decltype(field)>;
      if constexpr (std::is_same_v<Field, std::string>) {
        const std::size_t end = std::min(texts.find(kEnd, text), texts.size());
        field.assign(texts, text, end - text);
        text = end + 1;
        if (field.size() == 1 && field[0] == kWrong) ok = false;
      } else {
        const double value = number < numbers.size() ? numbers[number] : NAN;
        ++number;
        if (!Unpack(value, field)) ok = false;
      }
    });
    // A row of the wrong form, whatever put it there, is none of the history's.
    if (ok && checker.Fault(row).empty()) {
      rows.push_back(std::move(row));
    } else {
      ++skipped;
    }
  }
  return rows;
}

// The rows are read when they are first wanted, those of one tile count alone through the
// store's index on it (a run wants those of its size only), and held until the page changes the
// store (an import, a clearing). A row kept is added to the store and to the rows held that it
// belongs to. The id of the last row kept is read as the history opens, in the background.
struct History::Impl {
  std::string name;
  double generation = -1;                       // the store's, when what is held was read
  std::map<int, std::vector<HistoryRow>> held;  // by tile count; 0: every row
  std::int64_t lastId = 0;
  val readingLastId = val::undefined();  // the store's promise of the last id, while it is read

  // Lets go of what was read when the store changed since, and begins to read the last id.
  void Follow() {
    const double now = Store()["generation"].as<double>();
    if (now == generation) return;
    generation = now;
    held.clear();
    readingLastId = Store().call<val>("lastId");
  }

  // The rows could not be read: says so in one line on standard error.
  void SayUnread(const std::string& error) const {
    std::fprintf(stderr, "tenpaku: history %s: cannot read it: %s\n", name.c_str(), error.c_str());
  }

  // The rows of `tileCount` tiles (0: every row) as the store has them now; "" or what went
  // wrong.
  std::string Refresh(int tileCount) {
    Follow();
    if (held.contains(tileCount)) return {};
    const val result = Store().call<val>("rows", tileCount).await();
    if (result.isString()) return result.as<std::string>();
    std::size_t skipped = 0;
    std::vector<HistoryRow> rows = HistoryRowsOf(result, skipped);
    if (skipped > 0) {
      std::fprintf(stderr, "tenpaku: history %s: %zu %s of the wrong form left out\n", name.c_str(),
                   skipped, skipped == 1 ? "row" : "rows");
    }
    held[tileCount] = std::move(rows);
    return {};
  }

  // The id of the last row kept, as the store has it now; "" or what went wrong.
  std::string RefreshLastId() {
    Follow();
    if (readingLastId.isUndefined()) return {};
    const val result = readingLastId.await();
    readingLastId = val::undefined();
    if (result.isString()) return result.as<std::string>();
    lastId = static_cast<std::int64_t>(result.as<double>());
    return {};
  }
};

History::History(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
History::~History() = default;

std::unique_ptr<History> History::Open(const std::string& path, bool, std::string& error) {
  const val opened = Store().call<val>("open", path, kHistorySchemaVersion).await();
  error = opened.as<std::string>();
  if (!error.empty()) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->name = path;
  impl->Follow();
  return std::unique_ptr<History>(new History(std::move(impl)));
}

std::unique_ptr<History> History::OpenForReading(const std::string& path, std::string& error) {
  return Open(path, false, error);
}

const std::string& History::Path() const {
  return impl_->name;
}

bool History::Keeping() const {
  return Store()["failure"].as<std::string>().empty();
}

bool History::Keep(HistoryRow& row) {
  if (!Keeping()) return false;
  if (row.judgedAt.empty()) row.judgedAt = HistoryTimeNow();
  // The new row's id follows the rows kept before it.
  if (const std::string unread = impl_->RefreshLastId(); !unread.empty()) impl_->SayUnread(unread);
  row.id = ++impl_->lastId;
  for (const int tileCount : {0, row.tileCount}) {
    const auto held = impl_->held.find(tileCount);
    if (held != impl_->held.end()) held->second.push_back(row);
  }
  // The store commits it while the program goes on; a failure it says itself, and keeping ends.
  Store().call<void>("add", StoreObjectOf(row));
  return true;
}

int History::Unkept() const {
  return 0;  // the page's store says its own failures
}

void History::ReadAhead() {}  // the page's store reads a size when it is first wanted

bool History::ReadRows(std::vector<HistoryRow>& rows, std::string& error, int tileCount) const {
  rows.clear();
  error = impl_->Refresh(tileCount);
  if (!error.empty()) return false;
  rows = impl_->held[tileCount];
  return true;
}

const std::vector<HistoryRow>& History::Rows(int tileCount) const {
  const std::string error = impl_->Refresh(tileCount);
  if (!error.empty()) {
    impl_->SayUnread(error);
    static const std::vector<HistoryRow> kNone;
    return kNone;
  }
  return impl_->held[tileCount];
}

// The page's export and import, which its script calls (page/page.js): the rows cross through
// tenpakuHistory.handoff, there and back.

// The rows handed over (as the store keeps them) as CSV, as tenpaku-stats --csv writes it, handed
// back as {csv, skipped}: skipped counts the rows of the wrong form left out.
extern "C" EMSCRIPTEN_KEEPALIVE void tenpaku_history_csv() {
  std::size_t skipped = 0;
  const std::string csv = HistoryCsv(HistoryRowsOf(Store()["handoff"], skipped));
  val result = val::object();
  result.set("csv", csv);
  result.set("skipped", static_cast<double>(skipped));
  Store().set("handoff", result);
}

// The rows kept and the text of a CSV handed over ({rows, csv, lang}) as one history, handed back
// as {rows, added, kept} (without rows when none is added: nothing is to be written); or {error},
// why the CSV cannot be taken.
extern "C" EMSCRIPTEN_KEEPALIVE void tenpaku_history_merge() {
  const val handoff = Store()["handoff"];
  val result = val::object();
  std::size_t skipped = 0;
  const std::vector<HistoryRow> kept = HistoryRowsOf(handoff["rows"], skipped);
  std::vector<HistoryRow> imported;
  std::string error;
  const bool japanese = handoff["lang"].isString() && handoff["lang"].as<std::string>() == "ja";
  if (skipped > 0) {
    const std::string count = std::to_string(skipped);
    error = japanese
                ? "このブラウザの履歴に形式の違う行が " + count + " 行あります。何も変えていません"
                : count +
                      (skipped == 1 ? " row kept in this browser is"
                                    : " rows kept in this browser are") +
                      " of the wrong form; nothing is changed";
  } else if (!ReadHistoryCsv(handoff["csv"].as<std::string>(), imported, error,
                             japanese ? Language::kJapanese : Language::kEnglish)) {
    // error says why
  } else {
    std::size_t added = 0;
    const std::vector<HistoryRow> merged = MergeHistories(kept, imported, added);
    if (added > 0) result.set("rows", HistoryObjectsOf(merged));
    result.set("added", static_cast<double>(added));
    result.set("kept", static_cast<double>(imported.size() - added));
  }
  if (!error.empty()) result.set("error", error);
  Store().set("handoff", result);
}
