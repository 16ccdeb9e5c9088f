#include "progress/history_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "hands/hand_modes.h"
#include "progress/run_history.h"

namespace {

// The longest a thinking time can be: the timer counts within one day.
constexpr std::int64_t kMostHundredths = 24 * 60 * 60 * 100;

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

// One record of the CSV: its fields and the line it starts on.
struct Record {
  std::vector<std::string> fields;
  std::size_t line = 0;
};

// Splits the text into records (RFC 4180: quoted fields may hold commas, doubled quotes and
// line ends); false with the fault in `error` for a quote left open or text after a closing
// quote.
bool SplitRecords(std::string_view text, std::vector<Record>& records, std::string& error) {
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    Record record;
    record.line = line;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        const std::size_t opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            error = "line " + std::to_string(opened) + ": a quote is never closed";
            return false;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          error = "line " + std::to_string(line) + ": text after a closing quote";
          return false;
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          field += text[i++];
        }
      }
      record.fields.push_back(std::move(field));
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
    ++line;
    // A blank line (a spreadsheet's last one, say) is no record.
    if (record.fields.size() == 1 && record.fields[0].empty()) continue;
    records.push_back(std::move(record));
  }
  return true;
}

bool ReadNumber(const std::string& text, std::int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && value >= 0;
}

// A field's text into the row's field of its column; the fault, or "".
std::string ReadField(const std::string& text, std::string& field) {
  field = text;
  return {};
}
std::string ReadField(const std::string& text, bool& field) {
  if (text != "0" && text != "1") return "wants 0 or 1";
  field = text == "1";
  return {};
}
template <std::integral Number>
std::string ReadField(const std::string& text, Number& field) {
  std::int64_t value = 0;
  if (!ReadNumber(text, value) || value > kMostHundredths) return "wants a number";
  field = static_cast<Number>(value);
  return {};
}

bool Digits(std::string_view text, std::size_t from, std::size_t count, int low, int high) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return value >= low && value <= high;
}

// "2026-12-21T01:37:16Z", as the history writes the time a problem was judged.
bool IsJudgedAt(std::string_view t) {
  return t.size() == 20 && t[4] == '-' && t[7] == '-' && t[10] == 'T' && t[13] == ':' &&
         t[16] == ':' && t[19] == 'Z' && Digits(t, 0, 4, 1970, 9999) && Digits(t, 5, 2, 1, 12) &&
         Digits(t, 8, 2, 1, 31) && Digits(t, 11, 2, 0, 23) && Digits(t, 14, 2, 0, 59) &&
         Digits(t, 17, 2, 0, 60);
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

// What is wrong with a row read whole; "" when it is a problem the program could have judged.
std::string FaultOf(const HistoryRow& row) {
  if (row.id < 1) return "id wants a number from 1";
  if (!IsJudgedAt(row.judgedAt)) return "judged_at wants a UTC time as 2026-12-21T01:37:16Z";
  if (!HandModeOf(row.tileCount))
    return "no problem has a tile_count of " + std::to_string(row.tileCount);
  std::string ascending = row.shownHand;
  std::sort(ascending.begin(), ascending.end());
  if (ascending != row.sortedHand) return "sorted_hand is not shown_hand in ascending order";
  const std::optional<ReadyHand> ready = ReadReadyHand(row.sortedHand, row.tileCount);
  if (!ready) return "sorted_hand is no ready hand of " + std::to_string(row.tileCount) + " tiles";
  if (ready->waits != row.waits) return "waits are not the hand's (" + ready->waits + ")";
  if (!IsNumberList(row.guess)) return "guess wants ascending numbers 1 to 9";
  if (row.correct != (row.guess == row.waits)) return "correct does not match the guess";
  if (row.minWaits < 1 || row.minWaits > 9) return "min_waits wants 1 to 9";
  return {};
}

}  // namespace

std::string HistoryCsv(const std::vector<HistoryRow>& rows) {
  std::string csv;
  HistoryRow header;
  ForEachHistoryField(header, [&](const char* name, const auto&) {
    if (!csv.empty()) csv += ',';
    csv += name;
  });
  csv += "\r\n";
  for (const HistoryRow& row : rows) {
    bool first = true;
    ForEachHistoryField(row, [&](const char*, const auto& field) {
      if (!first) csv += ',';
      first = false;
      csv += Field(field);
    });
    csv += "\r\n";
  }
  return csv;
}

bool ReadHistoryCsv(std::string_view text, std::vector<HistoryRow>& rows, std::string& error) {
  rows.clear();
  error.clear();
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<Record> records;
  if (!SplitRecords(text, records, error)) return false;
  if (records.empty()) {
    error = "the file is empty (a history's CSV starts with a line naming its columns)";
    return false;
  }

  // Where each column stands in the file.
  const Record& header = records.front();
  std::vector<std::string> columns;
  HistoryRow names;
  ForEachHistoryField(names, [&](const char* name, const auto&) { columns.emplace_back(name); });
  std::vector<std::size_t> place(columns.size(), header.fields.size());
  for (std::size_t f = 0; f < header.fields.size(); ++f) {
    const auto known = std::find(columns.begin(), columns.end(), header.fields[f]);
    if (known == columns.end()) {
      error = "line 1: \"" + header.fields[f].substr(0, 40) +
              "\" is no column of the history (is this a history's CSV?)";
      return false;
    }
    std::size_t& at = place[static_cast<std::size_t>(known - columns.begin())];
    if (at != header.fields.size()) {
      error = "line 1: the column " + header.fields[f] + " is named twice";
      return false;
    }
    at = f;
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (place[c] == header.fields.size()) {
      error = "line 1: the column " + columns[c] + " is missing";
      return false;
    }
  }

  std::vector<HistoryRow> read;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& record = records[r];
    const std::string at = "line " + std::to_string(record.line) + ": ";
    if (record.fields.size() != header.fields.size()) {
      error = at + std::to_string(record.fields.size()) + " fields where the header names " +
              std::to_string(header.fields.size());
      return false;
    }
    HistoryRow row;
    std::size_t c = 0;
    std::string fault;
    ForEachHistoryField(row, [&](const char* name, auto& field) {
      if (fault.empty()) {
        const std::string wrong = ReadField(record.fields[place[c]], field);
        if (!wrong.empty()) fault = std::string(name) + " " + wrong;
      }
      ++c;
    });
    if (fault.empty()) fault = FaultOf(row);
    if (!fault.empty()) {
      error = at + fault;
      return false;
    }
    read.push_back(std::move(row));
  }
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

  std::vector<HistoryRow> merged = kept;
  added = 0;
  for (const HistoryRow& row : imported) {
    const auto found = seen.find(key(row));
    if (found != seen.end() && found->second > 0) {
      --found->second;
      continue;
    }
    merged.push_back(row);
    ++added;
  }
  std::stable_sort(merged.begin(), merged.end(), [](const HistoryRow& a, const HistoryRow& b) {
    return a.judgedAt < b.judgedAt;
  });
  std::int64_t id = 0;
  for (HistoryRow& row : merged) row.id = ++id;
  return merged;
}
