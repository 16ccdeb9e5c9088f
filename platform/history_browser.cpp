#include "platform/history_browser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

using emscripten::val;

namespace {

// The page's history store.
val Store() {
  return val::global("tenpakuHistory");
}

template <typename Field>
bool Read(const val& value, Field& field) {
  if (value.isUndefined() || value.isNull()) return true;
  if constexpr (std::is_same_v<Field, std::string>) {
    if (!value.isString()) return false;
    field = value.as<std::string>();
  } else if constexpr (std::is_same_v<Field, bool>) {
    if (value.isTrue() || value.isFalse()) {
      field = value.isTrue();
    } else if (value.isNumber()) {
      field = value.as<double>() != 0;
    } else {
      return false;
    }
  } else {
    if (!value.isNumber()) return false;
    const double number = value.as<double>();
    // Whole numbers from 0 that the field holds.
    constexpr double kMost =
        std::min(9.0e15, static_cast<double>(std::numeric_limits<Field>::max()));
    if (!(number >= 0 && number <= kMost) || number != std::floor(number)) return false;
    field = static_cast<Field>(number);
  }
  return true;
}

// The names of the columns as JavaScript strings, made once for a list of rows.
std::vector<val> ColumnKeys() {
  std::vector<val> keys;
  const HistoryRow names;
  ForEachHistoryField(names, [&](const char* name, const auto&) { keys.emplace_back(name); });
  return keys;
}

bool ReadRow(const val& object, const std::vector<val>& keys, HistoryRow& row) {
  row = HistoryRow{};
  if (object.isNull() || object.isUndefined()) return false;
  bool ok = true;
  std::size_t c = 0;
  ForEachHistoryField(row, [&](const char*, auto& field) {
    if (ok) ok = Read(object[keys[c]], field);
    ++c;
  });
  // Whatever else it is, a row without a tile count is none of the history's.
  return ok && row.tileCount != 0;
}

}  // namespace

val HistoryObjectOf(const HistoryRow& row, bool withId) {
  val object = val::object();
  ForEachHistoryField(row, [&](const char* name, const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, std::int64_t>) {
      if (withId) object.set(name, static_cast<double>(field));
    } else {
      object.set(name, field);
    }
  });
  return object;
}

bool HistoryRowOf(const val& object, HistoryRow& row) {
  return ReadRow(object, ColumnKeys(), row);
}

std::vector<HistoryRow> HistoryRowsOf(const val& objects, std::size_t& skipped) {
  std::vector<HistoryRow> rows;
  skipped = 0;
  const std::vector<val> keys = ColumnKeys();
  const auto count = objects["length"].as<unsigned>();
  rows.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    HistoryRow row;
    if (ReadRow(objects[i], keys, row)) {
      rows.push_back(std::move(row));
    } else {
      ++skipped;
    }
  }
  return rows;
}

// The rows are read once when the history opens, and again only when the page changed the
// store (an import, a clearing): a row kept is added to the store and to the rows in memory.
struct History::Impl {
  std::string name;
  std::vector<HistoryRow> rows;
  double generation = -1;  // the store's, when the rows were read
  bool keeping = true;

  // Reads the rows when the store changed since; "" or what went wrong.
  std::string Refresh() {
    const val store = Store();
    const double now = store["generation"].as<double>();
    if (now == generation) return {};
    const val result = store.call<val>("rows").await();
    if (result.typeOf().as<std::string>() == "string") return result.as<std::string>();
    std::size_t skipped = 0;
    rows = HistoryRowsOf(result, skipped);
    if (skipped > 0) {
      std::fprintf(stderr, "tenpaku: history %s: %zu rows of the wrong form are left out\n",
                   name.c_str(), skipped);
    }
    generation = now;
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
  error = impl->Refresh();
  if (!error.empty()) return nullptr;
  return std::unique_ptr<History>(new History(std::move(impl)));
}

std::unique_ptr<History> History::OpenForReading(const std::string& path, std::string& error) {
  return Open(path, false, error);
}

const std::string& History::Path() const {
  return impl_->name;
}

bool History::Keeping() const {
  return impl_->keeping && Store()["failure"].as<std::string>().empty();
}

void History::Keep(HistoryRow& row) {
  if (!Keeping()) return;
  if (row.judgedAt.empty()) row.judgedAt = HistoryTimeNow();
  row.id = impl_->rows.empty() ? 1 : impl_->rows.back().id + 1;
  impl_->rows.push_back(row);
  // The store commits it while the program goes on; a failure it says itself, and keeping ends.
  Store().call<void>("add", HistoryObjectOf(row, false));
}

bool History::Replace(const std::vector<HistoryRow>& rows, std::string& error) {
  if (!Keeping()) {
    error = "it is not kept";
    return false;
  }
  val objects = val::array();
  for (const HistoryRow& row : rows) objects.call<void>("push", HistoryObjectOf(row));
  val replacement = val::object();
  replacement.set("rows", objects);
  error = Store().call<val>("replaceWith", replacement).await().as<std::string>();
  return error.empty();
}

bool History::ReadRows(std::vector<HistoryRow>& rows, std::string& error, int tileCount) const {
  rows.clear();
  error = impl_->Refresh();
  if (!error.empty()) return false;
  for (const HistoryRow& row : impl_->rows) {
    if (tileCount == 0 || row.tileCount == tileCount) rows.push_back(row);
  }
  return true;
}

std::vector<HistoryRow> History::Rows(int tileCount) const {
  std::vector<HistoryRow> rows;
  std::string error;
  if (!ReadRows(rows, error, tileCount)) {
    std::fprintf(stderr, "tenpaku: history %s: cannot read it: %s\n", impl_->name.c_str(),
                 error.c_str());
  }
  return rows;
}
