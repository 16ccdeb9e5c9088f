// The history as CSV (RFC 4180), the form in which it leaves one store and enters another:
// tenpaku-stats --csv writes it, and the web page exports and imports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/history.h"
#include "screens/texts.h"

// A header naming the columns, then a line for each row; lines end in CRLF, numbers stand as
// they are and texts are quoted.
std::string HistoryCsv(const std::vector<HistoryRow>& rows);
// The same a line at a time: the header, and the line of one row.
std::string HistoryCsvHeader();
std::string HistoryCsvLine(const HistoryRow& row);

// What is wrong with a row, whatever put it in the history: "" when it is a problem the program
// could have judged (a ready hand of its size shown in some order, its waits, a guess and the
// verdict of that guess, a time it can write); otherwise the first fault, in `language`. Every
// reader of a history leaves out the rows of the wrong form.
std::string HistoryRowFault(const HistoryRow& row, Language language = Language::kEnglish);

// The same for the rows of one reading, one after another (in English): the waits of each hand
// are worked out once.
class HistoryRowChecker {
 public:
  std::string Fault(const HistoryRow& row);

 private:
  // By sorted hand (HandCode) and tile count.
  std::unordered_map<std::uint64_t, std::optional<std::string>> waits_;
  std::optional<std::string> unkeyed_;  // the waits of a hand that has no such number
};

// The largest CSV read (some 2.8 million problems): a larger file is no history's.
inline constexpr std::size_t kMostHistoryCsvBytes = std::size_t{256} << 20;

// Reads a CSV as HistoryCsv writes it (its columns in any order, a column added after the first
// one may be missing and reads as its default; lines ending in CRLF or LF; a byte-order mark
// allowed). Every row is checked as the program would have judged it: a ready
// hand of its size shown in some order, its waits, a guess, the verdict of that guess. False,
// with no rows and the first fault in `error` ("line 7: ..."), when anything is wrong.
// The fault is said in `language`.
bool ReadHistoryCsv(std::string_view text, std::vector<HistoryRow>& rows, std::string& error,
                    Language language = Language::kEnglish);

// `kept` and `imported` as one history: the imported rows that `kept` holds already (every
// field alike but the id) are left out; the rest, in the order judged (rows of the same second
// in their order), each go before the first kept row judged after it; the kept rows keep their
// order; and the ids are numbered again from 1. `added` is the number of imported rows taken.
std::vector<HistoryRow> MergeHistories(const std::vector<HistoryRow>& kept,
                                       const std::vector<HistoryRow>& imported, std::size_t& added);
