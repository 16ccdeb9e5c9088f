/*
 * Builds the words of answer mode once, converted to Shift-JIS, and hands out references to that
 * single set. TheAnswerTexts picks the language from the program's options and goes through
 * AnswerTextsOf.
 */
#include "training/answer_texts.h"

#include "platform/sjis.h"
#include "screens/tiles.h"

namespace {

// The named initialisers must stay in the order the struct declares its members. The numerals
// start empty and are filled by the loop, number t at t - 1.
AnswerTexts JapaneseTexts() {
  AnswerTexts texts{
      .digitLegend = Sjis("待ち入力  "),
      .digitKeys = Sjis("1～9"),
      .guessLabel = Sjis("入力"),
      .numerals = {},
      .rightMark = Sjis("◯"),
      .wrongMark = Sjis("Ｘ"),
      .missedMark = Sjis("＋"),
      .right = Sjis("正解"),
      .wrong = Sjis("不正解"),
      .hintNote = Sjis("ヒント"),
      .tallyLabel = Sjis("成績 "),
      .tallyBetween = Sjis("／"),
      .floorAfter = Sjis("面待ち以上"),
  };
  // The guess writes its numbers as the answer row does.
  for (int t = 1; t <= 9; ++t) texts.numerals[static_cast<std::size_t>(t - 1)] = NumeralText(t);
  return texts;
}

}  // namespace

// The set is built on the first call and lasts until the program ends, so callers such as
// AnswerMode may keep the reference.
const AnswerTexts& AnswerTextsOf(Language /*language*/) {
  static const AnswerTexts kJapanese = JapaneseTexts();
  return kJapanese;
}

const AnswerTexts& TheAnswerTexts() {
  return AnswerTextsOf(TheOptions().language);
}
