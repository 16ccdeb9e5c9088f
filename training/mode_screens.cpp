/*
 * Draws the parts of the problem screen that change with the guess and its judging, and the floor
 * notice. The functions keep no record of what is on the screen: each is told what to show and
 * prints over the same cells, so a shorter text has to be padded to cover a longer one. The guess
 * label and the verdict take turns in one place, with the hint note in a row of its own. Text
 * colour is shared by all printing, so each drawing function in the header sets it back to white
 * before it returns.
 */
#include "training/mode_screens.h"

#include <algorithm>
#include <string>

#include "machine/console.h"
#include "machine/sjis.h"
#include "screens/key_cap.h"
#include "screens/screen_layout.h"
#include "screens/texts.h"

namespace {

// `text` from `column`, followed by blanks up to `width` columns.
void PrintPadded(int row, int column, const std::string& text, int width) {
  // A text wider than `width` is printed whole. Without the max, its negative padding would become
  // a huge unsigned length.
  MoveCursor(row, column);
  PrintText(text + std::string(std::max(0, width - TextWidth(text)), ' '), false);
}

// The label and the verdicts share their place; each covers the widest of them.
int LabelWidth(const AnswerTexts& texts) {
  // In Japanese the label and "正解" take 4 columns and "不正解" takes 6, so each is padded to 6 and
  // putting the label back leaves nothing of the verdict.
  return std::max({TextWidth(texts.guessLabel), TextWidth(texts.right), TextWidth(texts.wrong)});
}

void DrawGuessLabel(const AnswerTexts& texts) {
  SetTextColour(kMagenta);
  PrintPadded(kGuessRow, kGuessLabelColumn, texts.guessLabel, LabelWidth(texts));
}

int MarkColour(GuessMark mark) {
  switch (mark) {
    case GuessMark::kRight:
      return kGreen;
    case GuessMark::kWrong:
      return kRed;
    case GuessMark::kMissed:
      return kYellow;
    default:
      return kWhite;
  }
}

// Returns a reference, so the blank has to be static. kNone and kPicked both give the blank, which
// wipes an earlier mark.
const std::string& MarkText(const AnswerTexts& texts, GuessMark mark) {
  static const std::string kBlank(2, ' ');
  switch (mark) {
    case GuessMark::kRight:
      return texts.rightMark;
    case GuessMark::kWrong:
      return texts.wrongMark;
    case GuessMark::kMissed:
      return texts.missedMark;
    default:
      return kBlank;
  }
}

}  // namespace

void DrawAnswerFrame(const AnswerTexts& texts) {
  DrawDigitLegend(texts);
  DrawGuessLabel(texts);
  SetTextColour(kWhite);
}

void DrawDigitLegend(const AnswerTexts& texts) {
  const std::string legend = texts.digitLegend + texts.digitKeys;
  SetTextColour(kMagenta);
  // The + 1 puts the last character on kLegendEndColumn itself.
  PrintAt(kDigitLegendRow, kLegendEndColumn + 1 - TextWidth(legend), legend);
  // The cap stands four pixels beyond the key name on either side, as the timer keys' caps do.
  const int keysLeft = 8 * (kLegendEndColumn - TextWidth(texts.digitKeys));
  // Columns count from 1 and are 8 pixels wide, so column c covers pixels 8 * (c - 1) to 8 * c -
  // 1. A key name of 4 columns ending at column E starts at column E - 3, whose left edge is 8 *
  // (E - 4).
  const int keysRight = 8 * kLegendEndColumn - 1;
  DrawKeyCap(keysLeft - 4, 16 * kDigitLegendRow - 20, keysRight + 4, 16 * kDigitLegendRow);
}

// t must be 1 to 9, since it indexes the numerals. Both rows are printed on each call, so kNone
// clears the number as well as its mark.
void DrawGuessNumber(const AnswerTexts& texts, int t, GuessMark mark) {
  SetTextColour(MarkColour(mark));
  MoveCursor(kGuessRow, GuessColumn(t));
  PrintText(mark == GuessMark::kNone ? std::string(2, ' ') : texts.numerals[t - 1], false);
  MoveCursor(kGuessMarkRow, GuessColumn(t));
  PrintText(MarkText(texts, mark), false);
  SetTextColour(kWhite);
}

void DrawVerdict(const AnswerTexts& texts, bool right, bool hintShown) {
  SetTextColour(right ? kGreen : kRed);
  PrintPadded(kGuessRow, kGuessLabelColumn, right ? texts.right : texts.wrong, LabelWidth(texts));
  if (hintShown) {
    SetTextColour(kCyan);
    // Width 0 means no padding; ClearVerdict later blanks the note's full width, whether or not it
    // was shown.
    PrintPadded(kHintNoteRow, kGuessLabelColumn, texts.hintNote, 0);
  }
  SetTextColour(kWhite);
}

void ClearVerdict(const AnswerTexts& texts) {
  DrawGuessLabel(texts);
  PrintPadded(kHintNoteRow, kGuessLabelColumn, "", TextWidth(texts.hintNote));
  SetTextColour(kWhite);
}

void DrawTally(const AnswerTexts& texts, long right, long judged) {
  const std::string counts = std::to_string(right) + texts.tallyBetween + std::to_string(judged);
  // Blanks before the label cover a tally that was one digit shorter.
  SetTextColour(kMagenta);
  // The start leaves room for the leading blank. With a label of 5 columns and "3／4" of 4,
  // printing starts 9 columns before the end and covers 10, so the last digit stands on
  // kLegendEndColumn.
  MoveCursor(kTallyRow, kLegendEndColumn - TextWidth(texts.tallyLabel) - TextWidth(counts));
  PrintText(" " + texts.tallyLabel, false);
  SetTextColour(kWhite);
  PrintText(counts, false);
}

void DrawFloorNotice(const AnswerTexts& texts, int floor) {
  const std::string notice = std::to_string(floor) + texts.floorAfter;
  SetTextColour(kMagenta);
  // "3面待ち以上" is 11 columns wide and starts 5 before the centre, leaving 5 on either side of it.
  PrintAt(kFloorNoticeRow, kFloorNoticeCentre - TextWidth(notice) / 2, notice);
  SetTextColour(kWhite);
}
