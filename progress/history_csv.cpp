#include "progress/history_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "hands/hand_modes.h"
#include "hands/ready_hand.h"
#include "progress/progress.h"

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Field(const std::string& text) {
  return Quoted(text);
}
std::string Field(bool value) {
  return value ? "1" : "0";
}
template <std::integral Number>
std::string Field(Number value) {
  return std::to_string(value);
}

// The reader's words, in the language of whoever reads them (the page's player; tenpaku-stats
// speaks English).
struct Words {
  Language language = Language::kEnglish;
  std::string operator()(std::string_view english, std::string_view japanese) const {
    return std::string(language == Language::kJapanese ? japanese : english);
  }
  std::string Line(std::size_t line) const {
    return language == Language::kJapanese ? std::to_string(line) + "行目: "
                                           : "line " + std::to_string(line) + ": ";
  }
};

// One record of the CSV: its fields and the line it starts on.
struct Record {
  std::vector<std::string> fields;
  std::size_t line = 0;
};

// Reads the text a record at a time (RFC 4180: quoted fields may hold commas, doubled quotes
// and line ends); blank lines are no records.
class RecordReader {
 public:
  RecordReader(std::string_view text, const Words& words) : text_(text), words_(words) {}

  // The next record, of at most `mostFields` fields; false at the end, or with the fault in
  // `error` (a quote left open, text after a closing quote, too many fields).
  bool Next(Record& record, std::size_t mostFields, std::string& error) {
    for (;;) {
      if (i_ >= text_.size()) return false;
      record.fields.clear();
      record.line = line_;
      for (;;) {
        if (record.fields.size() == mostFields) {
          error = words_.Line(record.line) +
                  words_("more than " + std::to_string(mostFields) + " fields",
                         "欄が " + std::to_string(mostFields) + " 個を超えています");
          return false;
        }
        std::string& field = record.fields.emplace_back();
        if (!ReadField(field, error)) return false;
        if (i_ < text_.size() && text_[i_] == ',') {
          ++i_;
          continue;
        }
        break;
      }
      if (i_ < text_.size() && text_[i_] == '\r') ++i_;
      if (i_ < text_.size() && text_[i_] == '\n') ++i_;
      ++line_;
      // A blank line (a spreadsheet's last one, say) is no record.
      if (record.fields.size() == 1 && record.fields[0].empty()) continue;
      return true;
    }
  }

 private:
  bool ReadField(std::string& field, std::string& error) {
    const auto ends = [this] {
      return i_ >= text_.size() || text_[i_] == ',' || text_[i_] == '\r' || text_[i_] == '\n';
    };
    if (i_ >= text_.size() || text_[i_] != '"') {
      while (!ends()) field += text_[i_++];
      return true;
    }
    const std::size_t opened = line_;
    for (++i_;; ++i_) {
      if (i_ >= text_.size()) {
        error = words_.Line(opened) + words_("a quote is never closed", "引用符が閉じていません");
        return false;
      }
      if (text_[i_] == '"') {
        if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
          field += text_[++i_];
          continue;
        }
        ++i_;
        break;
      }
      if (text_[i_] == '\n') ++line_;
      field += text_[i_];
    }
    if (!ends()) {
      error = words_.Line(line_) +
              words_("text after a closing quote", "閉じた引用符の後に文字があります");
      return false;
    }
    return true;
  }

  std::string_view text_;
  const Words& words_;
  std::size_t i_ = 0;
  std::size_t line_ = 1;
};

// A text of the file as an error message shows it: at most 40 bytes, control bytes as '?'.
std::string Shown(const std::string& text) {
  std::string shown = text.substr(0, 40);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

// A whole number from 0 written in digits, of at most 15 of them.
bool ReadNumber(const std::string& text, std::int64_t& value) {
  if (text.empty() || text.size() > 15) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && value >= 0;
}

// A field's text into the row's field of its column; the fault, or "".
std::string ReadField(const std::string& text, std::string& field, const Words&) {
  field = text;
  return {};
}
std::string ReadField(const std::string& text, bool& field, const Words& words) {
  if (text != "0" && text != "1") return words("wants 0 or 1", "は 0 か 1 でなければなりません");
  field = text == "1";
  return {};
}
template <std::integral Number>
std::string ReadField(const std::string& text, Number& field, const Words& words) {
  std::int64_t value = 0;
  if (!ReadNumber(text, value) || value > std::numeric_limits<Number>::max()) {
    return words("wants a number", "は数でなければなりません");
  }
  field = static_cast<Number>(value);
  return {};
}

// "2026-12-21T01:37:16Z", as the history writes the time a problem was judged: a day of the
// calendar, a second of the clock (the system's clock has no leap second), no later than a day
// after the clock of this machine says now.
bool IsJudgedAt(std::string_view judgedAt) {
  const std::optional<JudgedTime> t = ReadJudgedTime(judgedAt);
  if (!t || t->year < 1970 || !DayExists(t->year, t->month, t->day) || t->hour > 23 ||
      t->minute > 59 || t->second > 59) {
    return false;
  }
  constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
  const std::int64_t when = std::int64_t{DayOf(t->year, t->month, t->day)} * kSecondsPerDay +
                            t->hour * 3600 + t->minute * 60 + t->second;
  return when <= static_cast<std::int64_t>(std::time(nullptr)) + kSecondsPerDay;
}

// Ascending, different numbers 1 to 9 ("" included).
bool IsNumberList(std::string_view digits) {
  char previous = '0';
  for (const char c : digits) {
    if (c <= previous || c > '9') return false;
    previous = c;
  }
  return true;
}

// The waits of the ready hand of `tileCount` that `digits` write; none when they write none.
std::optional<std::string> ReadyWaits(const std::string& digits, int tileCount) {
  const std::optional<ReadyHand> ready = ReadReadyHand(digits, tileCount);
  if (!ready) return std::nullopt;
  return ready->waits;
}

// `shown` holds the tiles of `sorted`, which is ascending.
bool IsSortedOf(const std::string& sorted, const std::string& shown) {
  if (shown == sorted) return std::is_sorted(sorted.begin(), sorted.end());
  std::string ascending = shown;
  std::sort(ascending.begin(), ascending.end());
  return ascending == sorted;
}

// What is wrong with a row read whole; "" when it is a problem the program could have judged.
// waitsOf(digits, tileCount) gives the waits of a hand (ReadyWaits, or a remembered copy).
template <typename WaitsOf>
std::string FaultOf(const HistoryRow& row, const Words& w, WaitsOf&& waitsOf) {
  const auto tiles = [&row] { return std::to_string(row.tileCount); };
  if (row.id < 1) return w("id wants a number from 1", "id は 1 以上の数でなければなりません");
  if (!IsJudgedAt(row.judgedAt)) {
    return w("judged_at wants a UTC time as 2026-12-21T01:37:16Z",
             "judged_at は 2026-12-21T01:37:16Z の形の UTC の時刻でなければなりません");
  }
  if (!HandModeOf(row.tileCount)) {
    return w("no problem has a tile_count of " + tiles(),
             "tile_count が " + tiles() + " の問題はありません");
  }
  if (!IsSortedOf(row.sortedHand, row.shownHand)) {
    return w("sorted_hand is not shown_hand in ascending order",
             "sorted_hand が shown_hand を小さい順に並べたものではありません");
  }
  const std::optional<std::string>& waits = waitsOf(row.sortedHand, row.tileCount);
  if (!waits) {
    return w("sorted_hand is no ready hand of " + tiles() + " tiles",
             "sorted_hand は " + tiles() + " 枚のテンパイ形ではありません");
  }
  if (*waits != row.waits) {
    return w("waits are not the hand's (" + *waits + ")",
             "waits がこの手の待ち（" + *waits + "）ではありません");
  }
  if (row.sorted && row.shownHand != row.sortedHand) {
    return w("sorted is 1 but shown_hand is not", "sorted が 1 なのに shown_hand が並んでいません");
  }
  if (!IsNumberList(row.guess)) {
    return w("guess wants ascending numbers 1 to 9",
             "guess は 1～9 の小さい順の数でなければなりません");
  }
  if (row.skipped && !row.guess.empty()) {
    return w("skipped is 1 but guess is not empty", "skipped が 1 なのに guess が空ではありません");
  }
  if (row.correct != (row.guess == row.waits)) {
    return w("correct does not match the guess", "correct が guess の正誤と合いません");
  }
  if (row.thinkingHundredths > kMostThinkingHundredths) {
    return w("thinking_hundredths is over a day", "thinking_hundredths が1日を超えています");
  }
  if (row.minWaits < 1 || row.minWaits > 9) {
    return w("min_waits wants 1 to 9", "min_waits は 1～9 でなければなりません");
  }
  return {};
}

// FaultOf with the waits worked out afresh.
std::string FaultOf(const HistoryRow& row, const Words& w) {
  std::optional<std::string> waits;
  return FaultOf(row, w, [&waits](const std::string& digits, int tileCount)
                             -> const std::optional<std::string>& {
    return waits = ReadyWaits(digits, tileCount);
  });
}

}  // namespace

std::string HistoryCsvHeader() {
  std::string csv;
  HistoryRow header;
  ForEachHistoryField(header, [&](const char* name, const auto&) {
    if (!csv.empty()) csv += ',';
    csv += name;
  });
  return csv + "\r\n";
}

std::string HistoryCsvLine(const HistoryRow& row) {
  std::string csv;
  bool first = true;
  ForEachHistoryField(row, [&](const char*, const auto& field) {
    if (!first) csv += ',';
    first = false;
    csv += Field(field);
  });
  return csv + "\r\n";
}

std::string HistoryCsv(const std::vector<HistoryRow>& rows) {
  std::string csv = HistoryCsvHeader();
  for (const HistoryRow& row : rows) csv += HistoryCsvLine(row);
  return csv;
}

std::string HistoryRowFault(const HistoryRow& row, Language language) {
  return FaultOf(row, Words{language});
}

std::string HistoryRowChecker::Fault(const HistoryRow& row) {
  // A hand's waits are worked out once, however many rows hold it, remembered under its
  // HandCode and tile count (which FaultOf has checked is below 16 by then).
  return FaultOf(row, Words{}, [this](const std::string& digits, int tileCount)
                                   -> const std::optional<std::string>& {
    const std::optional<std::uint64_t> hand =
        digits.size() < 16 ? HandCode(digits) : std::nullopt;
    if (!hand) return unkeyed_ = ReadyWaits(digits, tileCount);
    const auto [at, fresh] =
        waits_.try_emplace(*hand << 4 | static_cast<std::uint64_t>(tileCount));
    if (fresh) at->second = ReadyWaits(digits, tileCount);
    return at->second;
  });
}

bool ReadHistoryCsv(std::string_view text, std::vector<HistoryRow>& rows, std::string& error,
                    Language language) {
  rows.clear();
  error.clear();
  const Words w{language};
  if (text.size() > kMostHistoryCsvBytes) {
    const std::string most = std::to_string(kMostHistoryCsvBytes >> 20);
    error = w("it is larger than " + most + " MiB, which no history's CSV is",
              most + " MiB を超えています（履歴の CSV ではありません）");
    return false;
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string> columns;
  // A column added after the first may be missing (a CSV of an older program): its rows take
  // the column's default, which a new row has.
  std::vector<bool> added;
  const HistoryRow names;
  ForEachHistoryColumn(names, [&](const auto& column, const auto&) {
    columns.emplace_back(column.name);
    added.push_back(column.version > 1);
  });

  RecordReader reader(text, w);
  Record header;
  if (!reader.Next(header, columns.size(), error)) {
    if (error.empty()) {
      error = w("the file is empty (a history's CSV starts with a line naming its columns)",
                "ファイルが空です（履歴の CSV は列名の行で始まります）");
    }
    return false;
  }
  // Where each column stands in the file.
  std::vector<std::size_t> place(columns.size(), header.fields.size());
  for (std::size_t f = 0; f < header.fields.size(); ++f) {
    const auto known = std::find(columns.begin(), columns.end(), header.fields[f]);
    if (known == columns.end()) {
      const std::string name = "\"" + Shown(header.fields[f]) + "\"";
      error =
          w.Line(header.line) + w(name + " is no column of the history (is this a history's CSV?)",
                                  name + " は履歴の列ではありません（履歴の CSV ですか？）");
      return false;
    }
    std::size_t& at = place[static_cast<std::size_t>(known - columns.begin())];
    if (at != header.fields.size()) {
      error = w.Line(header.line) + w("the column " + header.fields[f] + " is named twice",
                                      "列 " + header.fields[f] + " が二度あります");
      return false;
    }
    at = f;
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (place[c] == header.fields.size() && !added[c]) {
      error = w.Line(header.line) +
              w("the column " + columns[c] + " is missing", "列 " + columns[c] + " がありません");
      return false;
    }
  }

  std::vector<HistoryRow> read;
  Record record;
  while (reader.Next(record, header.fields.size(), error)) {
    const std::string at = w.Line(record.line);
    if (record.fields.size() != header.fields.size()) {
      const std::string have = std::to_string(record.fields.size());
      const std::string want = std::to_string(header.fields.size());
      error = at + w(have + " fields where the header names " + want,
                     "欄が " + have + " 個あります（見出しは " + want + " 個）");
      return false;
    }
    HistoryRow row;
    std::size_t c = 0;
    std::string fault;
    ForEachHistoryField(row, [&](const char* name, auto& field) {
      if (fault.empty() && place[c] != header.fields.size()) {
        const std::string wrong = ReadField(record.fields[place[c]], field, w);
        if (!wrong.empty()) fault = std::string(name) + " " + wrong;
      }
      ++c;
    });
    if (fault.empty()) fault = FaultOf(row, w);
    if (!fault.empty()) {
      error = at + fault;
      return false;
    }
    read.push_back(std::move(row));
  }
  if (!error.empty()) return false;
  rows = std::move(read);
  return true;
}

std::vector<HistoryRow> MergeHistories(const std::vector<HistoryRow>& kept,
                                       const std::vector<HistoryRow>& imported,
                                       std::size_t& added) {
  // Rows alike but for the id are one problem judged once.
  const auto key = [](const HistoryRow& row) {
    std::string fields;
    ForEachHistoryField(row, [&](const char*, const auto& field) {
      if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(field)>, std::int64_t>) {
        fields += Field(field);
        fields += ',';
      }
    });
    return fields;
  };
  std::unordered_map<std::string, int> seen;
  for (const HistoryRow& row : kept) ++seen[key(row)];

  std::vector<HistoryRow> fresh;
  for (const HistoryRow& row : imported) {
    const auto found = seen.find(key(row));
    if (found != seen.end() && found->second > 0) {
      --found->second;
      continue;
    }
    fresh.push_back(row);
  }
  added = fresh.size();
  std::stable_sort(fresh.begin(), fresh.end(), [](const HistoryRow& a, const HistoryRow& b) {
    return a.judgedAt < b.judgedAt;
  });
  // The kept rows stay in their order, whatever their times say (a clock set back); each new
  // row goes before the first kept row judged after it.
  std::vector<HistoryRow> merged;
  merged.reserve(kept.size() + fresh.size());
  auto next = fresh.begin();
  for (const HistoryRow& row : kept) {
    for (; next != fresh.end() && next->judgedAt < row.judgedAt; ++next) merged.push_back(*next);
    merged.push_back(row);
  }
  merged.insert(merged.end(), next, fresh.end());
  std::int64_t id = 0;
  for (HistoryRow& row : merged) row.id = ++id;
  return merged;
}
