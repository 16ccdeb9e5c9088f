// The history's CSV: what tenpaku-stats writes reads back to the same rows, a file that is not a
// history of judged problems is refused with the line of its first fault, and two histories
// merge into one in the order judged without counting a problem twice.
#include "progress/history_csv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history_support.h"

namespace history_test {
namespace {

using ::testing::HasSubstr;

const std::string kHeader =
    "id,judged_at,tile_count,sorted,shown_hand,sorted_hand,waits,guess,correct,"
    "thinking_hundredths,hint_used,replay,min_waits,review,skipped\r\n";
// A right answer and a wrong one: 1113 waits on 2 and 3.
const std::string kRight =
    "1,\"2026-12-10T09:00:00Z\",4,0,\"3111\",\"1113\",\"23\",\"23\",1,800,0,0,1,0,0\r\n";
const std::string kWrong =
    "2,\"2026-12-10T09:01:00Z\",4,1,\"1113\",\"1113\",\"23\",\"3\",0,1200,1,1,2,1,0\r\n";

std::vector<HistoryRow> Read(const std::string& text) {
  std::vector<HistoryRow> rows;
  std::string error;
  EXPECT_TRUE(ReadHistoryCsv(text, rows, error)) << error;
  return rows;
}

// The statistics tool's fixture reads back to the same rows and bytes; a row whose guess is text
// to be quoted (which the program never writes) is refused with its line.
TEST(HistoryCsv, WhatTheStatisticsToolWritesReadsBackToTheSameRowsAndBytes) {
  const std::string csv = Bytes(std::string(TENPAKU_HISTORY_FIXTURES) + "/stats.csv");
  const std::vector<HistoryRow> rows = Read(csv);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(HistoryCsv(rows), csv);
  HistoryRow tampered = rows.back();
  tampered.guess = "x,\"y\"";
  const std::string line = HistoryCsvLine(tampered);
  EXPECT_EQ(line.substr(line.find(",\"x")), ",\"x,\"\"y\"\"\",0,700,0,0,1,0,0\r\n");
  std::vector<HistoryRow> none;
  std::string error;
  EXPECT_FALSE(ReadHistoryCsv(csv + line, none, error));
  EXPECT_EQ(error, "line 11: guess wants ascending numbers 1 to 9");
}

TEST(HistoryCsv, EveryFieldIsReadIntoItsColumn) {
  const std::vector<HistoryRow> rows = Read(kHeader + kRight + kWrong);
  ASSERT_EQ(rows.size(), 2u);
  const HistoryRow& r = rows[1];
  EXPECT_EQ(r.id, 2);
  EXPECT_EQ(r.judgedAt, "2026-12-10T09:01:00Z");
  EXPECT_EQ(r.tileCount, 4);
  EXPECT_TRUE(r.sorted);
  EXPECT_EQ(r.shownHand, "1113");
  EXPECT_EQ(r.sortedHand, "1113");
  EXPECT_EQ(r.waits, "23");
  EXPECT_EQ(r.guess, "3");
  EXPECT_FALSE(r.correct);
  EXPECT_EQ(r.thinkingHundredths, 1200);
  EXPECT_TRUE(r.hintUsed);
  EXPECT_TRUE(r.replay);
  EXPECT_EQ(r.minWaits, 2);
  EXPECT_TRUE(r.review);
  EXPECT_EQ(rows[0].shownHand, "3111");
  EXPECT_FALSE(rows[0].sorted);
}

// What a spreadsheet or an editor may make of the file, read as the same rows.
TEST(HistoryCsv, ReadsTheFileAsOtherProgramsWriteIt) {
  const std::vector<HistoryRow> expected = Read(kHeader + kRight);
  const std::string reordered =
      "judged_at,id,tile_count,sorted,shown_hand,sorted_hand,waits,guess,correct,"
      "thinking_hundredths,hint_used,replay,min_waits,review,skipped\n"
      "2026-12-10T09:00:00Z,1,\"4\",0,3111,1113,23,23,1,800,0,0,1,0,0\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"LF line ends",
       kHeader.substr(0, kHeader.size() - 2) + "\n" + kRight.substr(0, kRight.size() - 2) + "\n"},
      {"a byte-order mark", "\xEF\xBB\xBF" + kHeader + kRight},
      {"no line end at the end", kHeader + kRight.substr(0, kRight.size() - 2)},
      {"blank lines", kHeader + "\r\n" + kRight + "\r\n\r\n"},
      {"columns reordered, numbers quoted, texts bare", reordered},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.text), expected);
  }
}

// A CSV of an older program lacks the columns added since: its rows read as their defaults. The
// columns of the first version are never left out.
TEST(HistoryCsv, AnOlderCsvReadsWithTheDefaultsOfTheColumnsItLacks) {
  const std::string withoutLast = [] {
    std::string header = kHeader;
    return header.erase(header.find(",review"), std::string(",review,skipped").size());
  }();
  const std::string rightWithout = kRight.substr(0, kRight.size() - 6) + "\r\n";
  const std::string skip =
      "3,\"2026-12-10T09:02:00Z\",4,1,\"1113\",\"1113\",\"23\",\"\",0,300,0,0,1,0,1\r\n";
  struct Case {
    std::string text;
    bool review, skipped;
  };
  const std::vector<Case> cases{
      {withoutLast + rightWithout, false, false},
      {kHeader.substr(0, kHeader.size() - 10) + "\r\n" + kWrong.substr(0, kWrong.size() - 4) +
           "\r\n",
       true, false},
      {kHeader + skip, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<HistoryRow> rows = Read(c.text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].review, c.review);
    EXPECT_EQ(rows[0].skipped, c.skipped);
  }
  std::vector<HistoryRow> rows;
  std::string error;
  std::string noGuess = kHeader;
  noGuess.erase(noGuess.find(",guess"), 6);
  EXPECT_FALSE(ReadHistoryCsv(noGuess, rows, error));
  EXPECT_EQ(error, "line 1: the column guess is missing");
}

TEST(HistoryCsv, AHeaderAloneIsAnEmptyHistory) {
  EXPECT_TRUE(Read(kHeader).empty());
}

TEST(HistoryCsv, AThinkingTimeOfADayIsTheLongestTaken) {
  std::string line = kRight;
  line.replace(line.find(",800,"), 5, ",8640000,");
  ASSERT_EQ(Read(kHeader + line).size(), 1u);
  EXPECT_EQ(Read(kHeader + line)[0].thinkingHundredths, 8640000);
}

// Every time the history can write is read: a leap day, the first second it can name, now.
TEST(HistoryCsv, ReadsEveryTimeTheHistoryCanWrite) {
  for (const std::string& when : {std::string("2024-02-29T23:59:59Z"),
                                  std::string("1970-01-01T00:00:00Z"), HistoryTimeNow()}) {
    SCOPED_TRACE(when);
    std::string line = kRight;
    line.replace(line.find("2026-12-10T09:00:00Z"), when.size(), when);
    const std::vector<HistoryRow> rows = Read(kHeader + line);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].judgedAt, when);
  }
}

TEST(HistoryCsv, RefusesAFileThatIsNoHistoryOfJudgedProblemsWithTheLineOfItsFault) {
  // kRight with one field changed: {field's text in kRight, its replacement}.
  const auto changed = [](const std::string& from, const std::string& to) {
    std::string line = kRight;
    const std::size_t at = line.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return kHeader + kWrong + line.replace(at, from.size(), to);
  };
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "empty"},
      {"name,score\r\nme,3\r\n", "line 1: \"name\" is no column"},
      {"id,judged_at\r\n", "line 1: the column tile_count is missing"},
      {"id,id,judged_at\r\n", "named twice"},
      {kHeader + "1,2\r\n", "line 2: 2 fields where the header names 15"},
      {kHeader + "\"1,2\r\n", "line 2: a quote is never closed"},
      {kHeader + "\"1\"x,2\r\n", "line 2: text after a closing quote"},
      {changed("\"2026-12-10T09:00:00Z\"", "\"2026-12-10 09:00\""), "line 3: judged_at"},
      {changed("\"2026-12-10T09:00:00Z\"", "\"2026-13-10T09:00:00Z\""), "line 3: judged_at"},
      {changed("\"2026-12-10T09:00:00Z\"", "\"2026-02-30T09:00:00Z\""), "line 3: judged_at"},
      {changed("\"2026-12-10T09:00:00Z\"", "\"2025-02-29T09:00:00Z\""), "line 3: judged_at"},
      {changed("\"2026-12-10T09:00:00Z\"", "\"2026-12-10T09:00:60Z\""), "line 3: judged_at"},
      {changed("\"2026-12-10T09:00:00Z\"", "\"2026-12-10T24:00:00Z\""), "line 3: judged_at"},
      {changed("\"2026-12-10T09:00:00Z\"", "\"9999-12-10T09:00:00Z\""), "line 3: judged_at"},
      {changed("\"2026-12-10T09:00:00Z\"", "\"1969-12-31T23:59:59Z\""), "line 3: judged_at"},
      {changed("1,\"2026", "0,\"2026"), "line 3: id"},
      {changed("1,\"2026", "-1,\"2026"), "line 3: id wants a number"},
      {changed(",4,0,", ",6,0,"), "line 3: no problem has a tile_count of 6"},
      {changed(",4,0,", ",4,2,"), "line 3: sorted wants 0 or 1"},
      {changed("\"3111\"", "\"3112\""), "line 3: sorted_hand is not shown_hand"},
      {changed("\"3111\",\"1113\"", "\"1357\",\"1357\""), "line 3: sorted_hand is no ready hand"},
      {changed("\"3111\",\"1113\"", "\"1111\",\"1111\""), "no ready hand"},
      {changed("\"23\",\"23\"", "\"2\",\"2\""), "line 3: waits are not the hand's (23)"},
      {changed("\"23\",1", "\"32\",1"), "line 3: guess wants ascending numbers"},
      {changed("\"23\",1", "\"223\",1"), "line 3: guess wants ascending numbers"},
      {changed("\"23\",1,", "\"2\",1,"), "line 3: correct does not match the guess"},
      {changed(",800,", ",x,"), "line 3: thinking_hundredths wants a number"},
      {changed(",800,", ",8640001,"), "line 3: thinking_hundredths is over a day"},
      {changed(",4,0,\"3111\"", ",4,1,\"3111\""), "line 3: sorted is 1 but shown_hand is not"},
      {"id,na\x1bme\r\n", "line 1: \"na?me\" is no column"},
      {kHeader.substr(0, kHeader.size() - 2) + ",id\r\n", "line 1: more than 15 fields"},
      {kHeader + "1" + std::string(20, ',') + "\r\n", "line 2: more than 15 fields"},
      {changed("0,0,1,0,0\r\n", "0,0,0,0,0\r\n"), "line 3: min_waits wants 1 to 9"},
      {changed("0,0,1,0,0\r\n", "0,0,10,0,0\r\n"), "line 3: min_waits wants 1 to 9"},
      {changed("0,0,1,0,0\r\n", "0,0,1,yes,0\r\n"), "line 3: review wants 0 or 1"},
      {changed("0,0,1,0,0\r\n", "0,0,1,0,2\r\n"), "line 3: skipped wants 0 or 1"},
      {changed("0,0,1,0,0\r\n", "0,0,1,0,\r\n"), "line 3: skipped wants 0 or 1"},
      // A skip has no guess, and so is never right.
      {changed("0,0,1,0,0\r\n", "0,0,1,0,1\r\n"), "line 3: skipped is 1 but guess is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<HistoryRow> rows{HistoryRow{}};
    std::string error;
    EXPECT_FALSE(ReadHistoryCsv(c.text, rows, error));
    EXPECT_THAT(error, HasSubstr(c.error));
    EXPECT_TRUE(rows.empty());
  }
}

// The page's player reads the fault in the page's language.
TEST(HistoryCsv, SaysTheFaultInJapaneseWhenAsked) {
  std::string wrongWaits = kRight;
  wrongWaits.replace(wrongWaits.find("\"23\",\"23\""), 9, "\"2\",\"2\"");
  std::string wrongFlag = kRight;
  wrongFlag.replace(wrongFlag.find(",4,0,"), 5, ",4,2,");
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "ファイルが空です（履歴の CSV は列名の行で始まります）"},
      {"id,judged_at\r\n", "1行目: 列 tile_count がありません"},
      {kHeader + "1,2\r\n", "2行目: 欄が 2 個あります（見出しは 15 個）"},
      {kHeader + wrongWaits, "2行目: waits がこの手の待ち（23）ではありません"},
      {kHeader + wrongFlag, "2行目: sorted は 0 か 1 でなければなりません"},
  };
  for (const auto& c : cases) {
    std::vector<HistoryRow> rows;
    std::string error;
    EXPECT_FALSE(ReadHistoryCsv(c.text, rows, error, Language::kJapanese));
    EXPECT_EQ(error, c.error);
  }
}

TEST(HistoryCsv, AQuotedFieldKeepsItsCommasAndQuotesButIsCheckedAsAnyOther) {
  std::vector<HistoryRow> rows;
  std::string error;
  EXPECT_FALSE(ReadHistoryCsv(kHeader + "1,\"2026-12-10T09:00:00Z\",4,0,\"3\"\",1\r\n11\",\"1113\","
                                        "\"23\",\"23\",1,800,0,0,1,0,0\r\n",
                              rows, error));
  EXPECT_THAT(error, HasSubstr("line 2: sorted_hand is not shown_hand"));
}

HistoryRow At(const std::string& judgedAt, const std::string& guess, std::int64_t id = 0) {
  HistoryRow row;
  row.id = id;
  row.judgedAt = judgedAt;
  row.tileCount = 4;
  row.shownHand = row.sortedHand = "1113";
  row.waits = "23";
  row.guess = guess;
  row.correct = guess == "23";
  return row;
}

TEST(HistoryCsv, MergingPutsTheRowsInTheOrderJudgedLeavesOutWhatIsKeptAndNumbersThemAgain) {
  const std::vector<HistoryRow> kept{At("2026-12-02T00:00:00Z", "23", 1),
                                     At("2026-12-04T00:00:00Z", "2", 2),
                                     At("2026-12-04T00:00:00Z", "2", 3)};
  const std::vector<HistoryRow> imported{
      At("2026-12-04T00:00:00Z", "2", 7),  // kept already (ids aside) ...
      At("2026-12-04T00:00:00Z", "2", 8),  // ... and so is a second alike
      At("2026-12-04T00:00:00Z", "2", 9),  // a third is a problem of its own
      At("2026-12-01T00:00:00Z", "3", 4),  // judged before everything kept
      At("2026-12-04T00:00:00Z", "", 5),   // the same second as kept rows: after them
      At("2026-12-03T00:00:00Z", "23", 6),
  };
  std::size_t added = 99;
  const std::vector<HistoryRow> merged = MergeHistories(kept, imported, added);
  EXPECT_EQ(added, 4u);
  const std::vector<HistoryRow> expected{
      At("2026-12-01T00:00:00Z", "3", 1),  At("2026-12-02T00:00:00Z", "23", 2),
      At("2026-12-03T00:00:00Z", "23", 3), At("2026-12-04T00:00:00Z", "2", 4),
      At("2026-12-04T00:00:00Z", "2", 5),  At("2026-12-04T00:00:00Z", "2", 6),
      At("2026-12-04T00:00:00Z", "", 7)};
  EXPECT_EQ(merged, expected);

  // Importing the merged history again adds nothing.
  MergeHistories(merged, merged, added);
  EXPECT_EQ(added, 0u);
}

// Kept rows whose times run back (a clock set back) stay in their order: review reads a hand's
// misses and right answers in it.
TEST(HistoryCsv, MergingLeavesTheKeptRowsInTheirOrderWhateverTheirTimes) {
  const std::vector<HistoryRow> kept{At("2026-12-10T10:00:00Z", "2", 1),
                                     At("2026-12-10T09:00:00Z", "23", 2),
                                     At("2026-12-10T09:01:00Z", "23", 3)};
  std::size_t added = 0;
  const std::vector<HistoryRow> merged = MergeHistories(
      kept, {At("2026-12-01T00:00:00Z", "3"), At("2026-12-10T09:30:00Z", "")}, added);
  EXPECT_EQ(added, 2u);
  std::vector<std::string> order;
  for (const HistoryRow& row : merged) order.push_back(row.judgedAt.substr(11, 5) + row.guess);
  EXPECT_THAT(order, ::testing::ElementsAre("00:003", "09:30", "10:002", "09:0023", "09:0123"));
}

// Many problems of one second (more than a sort does by insertion) keep their order.
TEST(HistoryCsv, MergingKeepsTheOrderOfManyRowsOfOneSecond) {
  std::vector<HistoryRow> imported;
  for (int i = 0; i < 40; ++i) {
    HistoryRow row = At(i % 2 == 0 ? "2026-12-05T00:00:00Z" : "2026-12-04T00:00:00Z", "");
    row.thinkingHundredths = i;
    imported.push_back(row);
  }
  std::size_t added = 0;
  const std::vector<HistoryRow> merged = MergeHistories({}, imported, added);
  ASSERT_EQ(merged.size(), 40u);
  for (int i = 0; i < 40; ++i) {
    const int expected = i < 20 ? 2 * i + 1 : 2 * (i - 20);
    EXPECT_EQ(merged[static_cast<std::size_t>(i)].thinkingHundredths, expected) << i;
  }
}

}  // namespace
}  // namespace history_test
