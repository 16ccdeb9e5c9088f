/*
 * Builds the words of the statistics in Japanese and English and hands out one set per language.
 * The texts for the drawn screens pass through Sjis where they hold characters beyond ASCII, since
 * drawing code counts one byte as one column; the terminal table's texts stay as they are written
 * here. Callers go through the two functions at the end, which build their sets on the first call
 * and return references to them. The initialisers name their fields, and C++ requires these names
 * in the order in which the structs declare them.
 */
#include "progress/progress_texts.h"

#include "machine/sjis.h"

namespace {

// Every text with a character beyond ASCII needs Sjis around it, or its byte count would no longer
// be its width and centred or right-aligned text would shift. The column headings are at most
// three characters, six bytes, which just fills the six-column fields of the table.
ProgressTexts JapaneseTexts() {
  // The paging arrows must keep their places: the text starts at column 48, pixel 376, and the key
  // caps are drawn at fixed pixels 372 to 394 and 404 to 426. The first arrow covers 376 to 391;
  // the wide blank puts the second at 408 to 423.
  return {
      .chartTitle = Sjis("成績の推移"),
      .rangeBetween = Sjis(" ～ "),
      .swatch = Sjis("■"),
      .sizeWord = Sjis("枚"),
      .percentHeading = Sjis("正解率(%)"),
      .timeHeading = Sjis("思考時間の中央値(秒)"),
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
      .tableSizeWord = Sjis("枚"),
      .timeNote = Sjis("時間は秒: 問題が出てから Space で判定するまで。"),
      .replaysBefore = Sjis("BS で再生した "),
      .replaysAfter = Sjis(" 問は数えていません。"),
      .handColumn = Sjis("手牌"),
      .waitsColumn = Sjis("待ち"),
      .missedColumn = Sjis("間違い／出題"),
      .noMissed = Sjis("間違えた形はまだありません"),
      .kanjiNumerals = true,
      .reviewDue = Sjis("復習待ち"),
      .dueBetween = " ",
      .handsWord = Sjis("手"),
      .noneDue = Sjis("なし"),
      .noHistory = Sjis("この回は記録を取っていません"),
      .menuLegend = Sjis("TAB     成績"),
      .reviewLabel = Sjis("復習 "),
      .reviewBetween = Sjis("／"),
      .accuracyLabel = Sjis("通算 "),
      .percentSign = Sjis("％"),
      .accuracyBetween = " ",
      .accuracyAfter = Sjis("問"),
      .unkeptLabel = Sjis("記録できず "),
      .unkeptAfter = Sjis("問"),
  };
}

// Plain ASCII but for the arrows of the key caps; the legend's swatches are drawn.
ProgressTexts EnglishTexts() {
  // An empty swatch makes DrawLegend draw a box instead of printing a character. With an empty
  // tableSizeWord a count is two columns wide, so under the five columns of "Tiles" it is indented
  // by (5 - 2) / 2 = 1. Two ASCII blanks between the arrows take the place of one wide blank,
  // which keeps both arrows inside their key caps.
  return {
      .chartTitle = "Progress",
      .rangeBetween = " to ",
      .swatch = "",
      .sizeWord = " tiles",
      .percentHeading = "Right (%)",
      .timeHeading = "Median thinking time (s)",
      .noProblems = "No judged problems yet",
      .paging = Sjis("←  →  Page"),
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
      .tableSizeWord = "",
      .timeNote = "Times in seconds, from the problem shown to the Space that judged it.",
      .replaysBefore = "Not counted: ",
      .replaysAfter = " replayed with BS.",
      .handColumn = "Hand",
      .waitsColumn = "Waits",
      .missedColumn = "Missed/Seen",
      .noMissed = "No hand missed yet",
      .kanjiNumerals = false,
      .reviewDue = "Due for review",
      .dueBetween = ": ",
      .handsWord = "",
      .noneDue = "none",
      .noHistory = "This run keeps no history",
      .menuLegend = "TAB     Records",
      .reviewLabel = "Review ",
      .reviewBetween = "/",
      .accuracyLabel = "Overall ",
      .percentSign = "%",
      .accuracyBetween = " of ",
      .accuracyAfter = "",
      .unkeptLabel = "Not kept: ",
      .unkeptAfter = "",
  };
}

StatsTableTexts EnglishTableTexts() {
  // The pieces carry their own blanks and punctuation, because they are joined to counts and dates
  // as they stand. The bracket about replays opens in replaysBefore and closes in replaysAfter, so
  // the sentence is whole with or without that part.
  return {
      .history = "History: ",
      .noHistoryYet = "No history yet: tenpaku --answer keeps one there.",
      .noProblems = "No judged problems.",
      .noProblemsInDays = "No judged problems in these days.",
      .problemWord = " problem",
      .problemsWord = " problems",
      .judgedFrom = " judged from ",
      .judgedTo = " to ",
      .replaysBefore = " (and ",
      .replayWord = " replay",
      .replaysWord = " replays",
      .replaysAfter = ", not counted)",
      .lastDays = "; the last 7 days are ",
      .end = ".",
      .allTitle = "all",
      .recentTitle = "last 7 days",
      .beforeTitle = "before",
      .tilesHead = "tiles",
      .problemsHead = "problems",
      .rightHead = "right",
      .medianHead = "median",
      .meanHead = "mean",
      .timeNote = "Times are seconds from the problem shown to the Space that judged it.",
      .missedTitle = "Hands most often missed:",
      .noMissed = "  none",
      .handHead = "hand",
      .waitsHead = "waits",
      .countsHead = "missed/seen",
      .dueLabel = "Due for review (tenpaku --answer): ",
      .dueSizeWord = " tiles: ",
      .handWord = " hand",
      .handsWord = " hands",
      .dueBetween = ", ",
      .noneDue = "none",
  };
}

StatsTableTexts JapaneseTableTexts() {
  // Here the bracket opens in judgedFrom and closes in lastDays, so lastDays has to follow the
  // range of days even when there are no replays. With one replay the pieces join to "8 問 を判定 (A ～
  // B、BS で再生した 1 問は数えていません)。最近7日は C ～ D。". Singular and plural words are the same.
  return {
      .history = "履歴: ",
      .noHistoryYet = "履歴はまだありません（tenpaku --answer で記録されます）。",
      .noProblems = "判定した問題はありません。",
      .noProblemsInDays = "この期間に判定した問題はありません。",
      .problemWord = " 問",
      .problemsWord = " 問",
      .judgedFrom = " を判定 (",
      .judgedTo = " ～ ",
      .replaysBefore = "、BS で再生した ",
      .replayWord = " 問は数えていません",
      .replaysWord = " 問は数えていません",
      .replaysAfter = "",
      .lastDays = ")。最近7日は ",
      .end = "。",
      .allTitle = "全期間",
      .recentTitle = "最近7日",
      .beforeTitle = "それ以前",
      .tilesHead = "枚数",
      .problemsHead = "問題数",
      .rightHead = "正解率",
      .medianHead = "中央値",
      .meanHead = "平均",
      .timeNote = "時間は秒: 問題が出てから Space で判定するまで。",
      .missedTitle = "間違いの多い形:",
      .noMissed = "  なし",
      .handHead = "手牌",
      .waitsHead = "待ち",
      .countsHead = "間違い/出題",
      .dueLabel = "復習待ち (tenpaku --answer): ",
      .dueSizeWord = "枚 ",
      .handWord = "手",
      .handsWord = "手",
      .dueBetween = "、",
      .noneDue = "なし",
  };
}

}  // namespace

const StatsTableTexts& StatsTableTextsOf(Language language) {
  // Both sets are built on the first call, whichever language is asked for, and last until the
  // program ends, so a caller may hold on to the reference.
  static const StatsTableTexts kJapanese = JapaneseTableTexts();
  static const StatsTableTexts kEnglish = EnglishTableTexts();
  // A value other than kEnglish gets the Japanese words.
  return language == Language::kEnglish ? kEnglish : kJapanese;
}

const ProgressTexts& ProgressTextsOf(Language language) {
  // RunHistory stores the returned reference for a whole run, which relies on these sets being
  // static; a set built per call would leave it dangling.
  static const ProgressTexts kJapanese = JapaneseTexts();
  static const ProgressTexts kEnglish = EnglishTexts();
  return language == Language::kEnglish ? kEnglish : kJapanese;
}
