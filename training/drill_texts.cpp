/*
 * Holds the two word sets, Japanese and English, and picks one by language. The strings are pieces
 * that the drawing code joins to numbers, so the blanks at their ends are part of the layout.
 */
#include "training/drill_texts.h"

#include "machine/sjis.h"

namespace {

// The initialisers follow the order of the struct's members, here and in English. Units carry no
// blank in front, so a size reads "13枚".
DrillTexts Japanese() {
  return {
      .skipped = Sjis("見送り"),
      .tallySkipped = Sjis(" 見送り "),
      .summaryHeading = Sjis("今回の成績"),
      .tilesWord = Sjis("枚"),
      .thisSitting = Sjis("今回"),
      .before = Sjis("これまで"),
      .problems = Sjis("問題数"),
      .right = Sjis("正解"),
      .skippedLabel = Sjis("見送り"),
      .accuracy = Sjis("正解率"),
      .meanTime = Sjis("平均時間"),
      .bestTime = Sjis("最短時間"),
      .streak = Sjis("最長連続正解"),
      .percentSign = Sjis("％"),
      .secondsWord = Sjis("秒"),
      .better = Sjis("▲向上"),
      .worse = Sjis("▼低下"),
      .masteredBefore = Sjis("直近30問 正解率90％以上・平均10秒未満。次は "),
      .masteredAfter = Sjis(" に挑戦しましょう"),
      .anyKey = Sjis("何かキーを押すとメニューに戻ります"),
      .dueBefore = Sjis("復習 "),
      .dueAfter = "",
  };
}

// Units and joining words bring their own blanks: with 13 as the next size, the suggestion ends
// "Try 13 tiles next".
DrillTexts English() {
  return {
      .skipped = "Skipped",
      .tallySkipped = " Skipped ",
      .summaryHeading = "This sitting",
      .tilesWord = " tiles",
      .thisSitting = "Now",
      .before = "Before",
      .problems = "Problems",
      .right = "Right",
      .skippedLabel = "Skipped",
      .accuracy = "Accuracy",
      .meanTime = "Mean time",
      .bestTime = "Best time",
      .streak = "Longest streak",
      .percentSign = "%",
      .secondsWord = " s",
      .better = "better",
      .worse = "worse",
      .masteredBefore = "Last 30: 90% or more right, under 10 s on average. Try ",
      .masteredAfter = " next",
      .anyKey = "Press any key for the menu",
      .dueBefore = "Review: ",
      .dueAfter = " due",
  };
}

}  // namespace

// Both sets are built on the first call, whichever language is asked for, and the references stay
// valid until the program ends. A language other than English gets the Japanese set.
const DrillTexts& DrillTextsIn(Language language) {
  static const DrillTexts japanese = Japanese();
  static const DrillTexts english = English();
  return language == Language::kEnglish ? english : japanese;
}
