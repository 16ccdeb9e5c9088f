#include "progress/progress_texts.h"

#include "platform/sjis.h"

namespace {

ProgressTexts JapaneseTexts() {
  return {
      .chartTitle = Sjis("成績の推移"),
      .sizeWord = Sjis("枚"),
      .percentHeading = Sjis("正解率"),
      .timeHeading = Sjis("思考時間の中央値"),
      .secondsMark = Sjis("秒"),
      .noProblems = Sjis("まだ判定された問題がありません"),
      .paging = Sjis("←　→　前後頁"),
      .leave = Sjis("ESC  メニュ－"),
      .tableTitle = Sjis("成績表"),
      .missedTitle = Sjis("間違いの多い形"),
      .allHeading = Sjis("全期間"),
      .recentHeading = Sjis("最近７日"),
      .beforeHeading = Sjis("それ以前"),
      .tilesColumn = Sjis("枚数"),
      .problemsColumn = Sjis("問題数"),
      .rightColumn = Sjis("正解率"),
      .medianColumn = Sjis("中央値"),
      .meanColumn = Sjis("平均"),
      .replaysBefore = Sjis("時間は秒。BS で再生した問題 "),
      .replaysAfter = Sjis(" 問は数えていません。"),
      .handColumn = Sjis("手牌"),
      .waitsColumn = Sjis("待ち"),
      .missedColumn = Sjis("間違い／出題"),
      .reviewDue = Sjis("復習待ち"),
      .noHistory = Sjis("この回は記録を取っていません"),
      .reviewMark = Sjis("復習 "),
      .accuracyLabel = Sjis("通算 "),
      .accuracyProblems = Sjis("％ 問題数 "),
  };
}

ProgressTexts EnglishTexts() {
  return {
      .chartTitle = "Progress",
      .sizeWord = " tiles",
      .percentHeading = "Right (%)",
      .timeHeading = "Median thinking time",
      .secondsMark = "s",
      .noProblems = "No judged problems yet",
      .paging = Sjis("←　→　Page"),
      .leave = "ESC  Menu",
      .tableTitle = "Summary",
      .missedTitle = "Hands most often missed",
      .allHeading = "All",
      .recentHeading = "Last 7 days",
      .beforeHeading = "Before",
      .tilesColumn = "Tiles",
      .problemsColumn = "Probs",
      .rightColumn = "Right",
      .medianColumn = "Median",
      .meanColumn = "Mean",
      .replaysBefore = "Times in seconds. ",
      .replaysAfter = " problems replayed with BS are not counted.",
      .handColumn = "Hand",
      .waitsColumn = "Waits",
      .missedColumn = "Missed/Seen",
      .reviewDue = "Due for review",
      .noHistory = "This run keeps no history",
      .reviewMark = "Review ",
      .accuracyLabel = "Overall ",
      .accuracyProblems = "% of ",
  };
}

}  // namespace

const ProgressTexts& ProgressTextsOf(Language language) {
  static const ProgressTexts kJapanese = JapaneseTexts();
  static const ProgressTexts kEnglish = EnglishTexts();
  return language == Language::kEnglish ? kEnglish : kJapanese;
}

const ProgressTexts& TheProgressTexts() {
  return ProgressTextsOf(TheOptions().language);
}
