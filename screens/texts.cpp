/*
 * Builds the wording of the screens as ScreenTexts objects: Japanese, English, and Japanese with
 * digits for the winning numbers. TextsIn builds them once and hands out constant references that
 * stay valid while the program runs. Text beyond ASCII passes through Sjis, after which a byte
 * count is also a count of screen columns; the padding and the fixed start columns rest on that.
 * The English strings largely keep the widths or end columns of the Japanese ones, so a changed
 * word should be measured against its counterpart.
 */
#include "screens/texts.h"

#include <cstddef>

#include "hands/wait_explainer.h"
#include "machine/console.h"
#include "machine/sjis.h"
#include "screens/tiles.h"

namespace {

// A help page as written in the source, in UTF-8.
struct PageSource {
  // Plain pointers are enough, because string literals live as long as the program and the tables
  // can then be constexpr.
  const char* heading;
  std::array<const char*, kHelpBodyLines> body;
};

// A body line with blanks behind it up to column 80, so that it covers any line of another page.
std::string PaddedLine(const char* utf8) {
  // Convert before measuring: a kanji takes three bytes in UTF-8 but two in Shift-JIS, the same as
  // its two columns. A line already 80 columns wide or wider is returned as it is.
  std::string line = Sjis(utf8);
  if (line.size() < static_cast<std::size_t>(kTextColumns)) {
    line.append(static_cast<std::size_t>(kTextColumns) - line.size(), ' ');
  }
  return line;
}

// Page p and line k keep their places, so the order of the source table is the order of paging.
// Only body lines are padded here; the blanks that let a heading cover its neighbour must be in
// the literal itself.
std::array<HelpPageText, kHelpPageCount> HelpPagesFrom(
    const std::array<PageSource, kHelpPageCount>& sources) {
  std::array<HelpPageText, kHelpPageCount> pages;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    pages[p].heading = Sjis(sources[p].heading);
    for (std::size_t k = 0; k < pages[p].body.size(); ++k) {
      pages[p].body[k] = PaddedLine(sources[p].body[k]);
    }
  }
  return pages;
}

// Each page needs all kHelpBodyLines strings: the compiler accepts fewer and fills the rest with
// null pointers, which would then reach Sjis.
constexpr std::array<PageSource, kHelpPageCount> kJapanesePages = {{
    // Page: purpose.
    {"  ［目的］    　　",
     {"    このプログラムは麻雀における清一色(チンイツ)多面チャンの待ちを、すばやく判 ",
      "  断できるように訓練するためのものです。もしあなたが、牌が一色に偏ってくると突 ",
      "  前切るのが遅くなるような打ち手なら、このプログラムが役に立つでしょう。少ない ",
      "  枚数から始めて、徐々に枚数を増やして訓練することができます。そのため、少し複 ",
      "  雑な多面待ちになると戸惑ってしまうような人でも、少しずつ訓練できます。       ",
      "  　また、理牌(牌を整理して並べること)しなくても待ち牌を判断できるように訓練す ",
      "  ることができます。そもそも理牌しないのは、相手に手を読まれないためのテクニッ ",
      "  クです。しかし、理牌していない状態でも、待ちを判断できるように訓練することは、",
      "  例えばイーシャンテンやリャンシャンテンの状態から頭のなかで牌を自在に変形する ",
      "  ための訓練にもなります。                               "}},
    // Page: what the drill offers.
    {"　［仕様］    　　",
     {"　　このプログラムでは、６・９・１２枚以外の４枚から１３枚まで訓練できます。４ ",
      "　・７・１０・１３枚は雀頭を含みます。５・８・１１枚は雀頭を含みません。１３枚 ",
      "　で清一テンパイです。麻雀を少しでもやったことがある人なら、７枚ぐらいから始め ",
      "　るのが良いでしょう。あとは自分のレベルに合わせて、枚数を増やしていって下さい。",
      "　比較的容易なところから始めて、数をこなすのが良いと思います。                 ",
      "　　答は表示されるだけなので、自分で入力する必要はありません。また、ヒントとし ",
      "　て何面待ちかを確認することができます。付属のタイマーで思考時間を計測すると、 ",
      "　自分の能力や習熟度の確認ができます。理牌した状態から始めて、次に理牌していな ",
      "　い状態にもチャレンジしてみて下さい。理牌していない状態でも、わかりにくかった ",
      "　ら理牌し直して確認することができます。 　　　　　　　                        "}},
    // Page: how to use.
    {"　［使用方法］　　　",
     {"　　メニュー画面で、枚数と理牌する／しないを選択します。選択した枚数でテンパイ ",
      "　形が表示されますので、頭の中で待ちを判断して下さい。ここで、　　　　　　   　",
      "　　[HELP]  ･･･何面待ちか表示する                                              ",
      "　　[HOME]  ･･･理牌し直す(理牌していない場合)                                  ",
      "　ができます。[ｽﾍﾟ-ｽ]で答を表示しますので、自分の判断した待ちを確認して下さい。",
      "　もう一度[ｽﾍﾟｰｽ]を押すと、次のテンパイ形を表示します。繰り返し練習して、素早　",
      "　く判断できるようにして下さい。間違いを検討しないで次へ進んでしまった場合は、",
      "　　[BS]  ･･･前の問題を再生する                                                ",
      "　ことができます。タイマ－は[ROLL UP]で起動、[ROLL DOWN]で終了します。[ESC]で  ",
      "　メニューに戻り、もう一度[ESC]で終了します。      　　　　　　　　　　　　　　"}},
    // Page: using the timer.
    {"  ［タイマ－の使用］",
     {"　  タイマーを起動すると、問題が表示されてから答を表示するまでの時間が計測され ",
      "　ます。さらに、タイマーを起動してからの問題数、最も長くかかった時間、平均時間、",
      "　標準偏差が表示されます。この平均時間が、実際のゲームに耐え得るぐらいに小さく ",
      "　なるように訓練して下さい。最長時間、平均時間、標準偏差ともに小さくなるのが理 ",
      "　想的です。                                                                   ",
      "　　同じ平均時間でも、ばらつきぐあいで意味合いが異なります。早く解いたのもあれ ",
      "　ば遅いのもあるというばらつきが多ければ、標準偏差の値は大きくなります。ただし、",
      "　問題の難易度自体にばらつきがありますので、ある程度問題数をこなさなければ、こ ",
      "　れらの値は意味を持ちません。一回の試行で少なくとも３０問ぐらいはこなして下さ ",
      "　い。５０問終えるごとにタイマーが音で知らせるようになっています。             "}},
}};

// The headings are padded to one width, so that each covers the heading of any other page.
constexpr std::array<PageSource, kHelpPageCount> kEnglishPages = {{
    {"  [ PURPOSE ]       ",
     {"    This program trains you to see at a glance which tiles complete a ready",
      "  hand of one suit (chinitsu), many-sided waits included. If your play slows",
      "  down whenever your tiles run into one suit, this is the drill for you.",
      "  Start with few tiles and add more as you improve: even a player who freezes",
      "  at a tangled many-sided wait can build the skill a step at a time.",
      "    You can also train on hands that are not sorted. Players leave their",
      "  tiles unsorted so that opponents cannot read the hand from its order. And",
      "  finding the waits without sorting trains more than that: the same skill",
      "  lets you reshape tiles freely in your head, as you do while your hand is",
      "  still one or two tiles away from ready."}},
    {"  [ THE DRILL ]     ",
     {"    You can train with 4 to 13 tiles, every size but 6, 9 and 12. Hands of",
      "  4, 7, 10 and 13 tiles hold a pair; hands of 5, 8 and 11 tiles do not. 13",
      "  tiles make a full one-suit ready hand. If you have played any mahjong at",
      "  all, start around 7 tiles, then add tiles as your level rises. Begin where",
      "  it is fairly easy and do many problems: that is what builds speed.",
      "    The program shows the answer for you to check your own against. As a",
      "  hint it can tell you how many waits the hand has. Time your thinking with",
      "  the built-in timer to see where you stand and how far you have come. Start",
      "  with sorted hands, then take on unsorted ones; when an unsorted hand is",
      "  hard to read, you can sort it on the screen and check it again."}},
    {"  [ HOW TO USE ]    ",
     {"    On the menu, choose how many tiles and whether they are sorted, then",
      "  press Retn. A ready hand appears: find its waits in your head. Meanwhile:",
      "      [HELP]  ... shows how many waits the hand has (once per problem)",
      "      [HOME]  ... sorts the hand, and back again (unsorted hands only)",
      "  [SPACE] shows the answer: check yours against it. [SPACE] again brings the",
      "  next hand. Practise until you see the waits at a glance. If you went on",
      "  without studying a mistake, one key takes you back to it:",
      "      [BS]    ... replays the previous problem.",
      "  [ROLL UP] starts the timer, [ROLL DOWN] stops it. [ESC] returns to the",
      "  menu, and [ESC] on the menu ends the program."}},
    {"  [ THE TIMER ]     ",
     {"    With the timer on, the program measures how long each problem takes you,",
      "  from the moment it appears to the moment you ask for its answer. The panel",
      "  shows the problems timed since the timer started (Count), the time of this",
      "  problem (Time), the longest time (Longest), the mean time (Mean) and the",
      "  standard deviation (Std dev). Train until the mean is short enough for a",
      "  real game; ideally the longest, the mean and the deviation all come down.",
      "    The same mean can mean different things: when some hands go fast and",
      "  others slow, the deviation grows. Yet hands differ in difficulty too, so",
      "  the figures say little until you have done a fair number: do at least 30",
      "  problems a sitting. The timer chimes each time you finish 50 problems."}},
}};

// Fills a fresh object from top to bottom. The order matters in one place: the numerals of the
// guess are copied from answerNumerals, which must be filled by then.
ScreenTexts Japanese() {
  ScreenTexts t;
  t.menuHeading = Sjis("［メニュ－］");
  // The count with index i starts 10 + 6i columns into this line, with the leading blank of its
  // label included: ７ has index 2, so its label starts at 22. The entries of countLabels must keep
  // this order and spacing.
  t.menuCounts = Sjis("枚数  　　 ４  　５ 　 ７ 　 ８ 　１０　１１　１３");
  t.menuSortLabel = Sjis("理牌  ");
  t.menuStart = Sjis("Retn    スタ－ト");
  t.menuHelp = Sjis("HELP    説明");
  t.menuQuit = Sjis("ESC     終了");
  t.menuChoose = Sjis("↑　　　選択");
  // A one-digit label opens with a blank and is three columns wide, a two-digit one is four.
  t.countLabels = {Sjis(" ４"),  Sjis(" ５"),  Sjis(" ７"), Sjis(" ８"),
                   Sjis("１０"), Sjis("１１"), Sjis("１３")};
  t.sortedWord = Sjis("する");
  t.unsortedWord = Sjis("しない");

  t.helpPaging = Sjis("←　→　前後頁");
  t.helpLeave = Sjis("ESC  メニュ－");
  t.helpPages = HelpPagesFrom(kJapanesePages);

  t.question = {35, Sjis("何待ちですか?")};
  // 枚 covers the blank behind a two-digit count.
  t.tileCountColumn = 38;
  t.tileWord = Sjis("枚");
  t.tileWordColumn = 41;
  // The first key cap is empty: it stands for the Space bar.
  t.nextLegend = Sjis("      答／次の問   ");
  t.menuLegend = Sjis("ESC   メニュ－");
  t.hintLegend = Sjis("HELP  ヒント       ");
  t.sortLegend = Sjis("HOME  理牌");
  t.timerOnLegend = Sjis("TIMER 作動  ROLL U");
  t.timerOffLegend = Sjis("TIMER 終了　ROLL D");
  t.replayLegend = {68, Sjis("再生   BS")};

  t.hintWord = Sjis("面待ち");
  // The Japanese word is the same for one wait and for several; English needs two forms.
  t.hintWordOne = t.hintWord;
  // Indexed by the number itself, so slot 0 is not filled; answer.numerals below starts at 0 for
  // the number 1.
  for (int n = 1; n <= 9; ++n) t.answerNumerals[static_cast<std::size_t>(n)] = NumeralText(n);
  t.answerTail = Sjis(" 萬              ");

  t.timerHeading = Sjis("問題数　   時間  　最長時間  　平均時間  　標準偏差");

  t.answer = {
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
  for (int n = 1; n <= 9; ++n) {
    // The number 1 goes from slot 1 to slot 0. These are copies: a later change to answerNumerals
    // does not reach them.
    t.answer.numerals[static_cast<std::size_t>(n - 1)] =
        t.answerNumerals[static_cast<std::size_t>(n)];
  }

  // The shapes are listed by position and must follow the values of BasicWait, by which English()
  // indexes the same array: two-sided, closed, edge, pair wait, double pair.
  t.solution = {
      .heading = Sjis("完成形　（HELP で戻る）"),
      .digits = {Sjis("１"), Sjis("２"), Sjis("３"), Sjis("４"), Sjis("５"), Sjis("６"),
                 Sjis("７"), Sjis("８"), Sjis("９")},
      .afterNumber = " ",
      .groupGap = " ",
      .markOpen = Sjis("［"),
      .markClose = Sjis("］"),
      .shapes = {Sjis("両面"), Sjis("嵌張"), Sjis("辺張"), Sjis("単騎"), Sjis("双ポン")},
      .completesNothing = Sjis("何も完成しない"),
  };
  return t;
}

// Plain ASCII throughout, in the cells of the Japanese texts; words that are longer than their
// Japanese place move to the left so that they stay centred or end where it ends.
ScreenTexts English() {
  // The widths below repeat those of Japanese(): the menu heading, for example, takes 12 columns
  // in both.
  ScreenTexts t;
  t.menuHeading = "  [ MENU ]  ";
  // Must be set before the loop below, which builds the menu line from these labels.
  t.countLabels = {" 4 ", " 5 ", " 7 ", " 8 ", " 10 ", " 11 ", " 13 "};
  t.menuCounts = "Tiles     ";
  // Each label is filled up to six columns behind the ten of "Tiles" and its blanks, so label i
  // starts at 10 + 6i as in Japanese: " 10 " gets two blanks. A label longer than six would wrap
  // the unsigned subtraction and make the string constructor throw.
  for (const std::string& label : t.countLabels)
    t.menuCounts += label + std::string(6 - label.size(), ' ');
  t.menuSortLabel = "Sorted";
  t.menuStart = "Retn    Start";
  t.menuHelp = "HELP    Instructions";
  t.menuQuit = "ESC     Quit";
  // The arrow is not ASCII and needs Sjis. It takes two columns, and six blanks put the word at
  // the same offset, 8, as in Japanese.
  t.menuChoose = Sjis("↑      Select");
  // Yes is padded to four columns and No to six, the widths of する and しない.
  t.sortedWord = " Yes";
  t.unsortedWord = "  No  ";

  // Two blanks replace each full-width one, which keeps both arrows inside the key caps that the
  // help legend draws at fixed pixels.
  t.helpPaging = Sjis("←  →  Page");
  t.helpLeave = "ESC  Menu";
  t.helpPages = HelpPagesFrom(kEnglishPages);

  // Sixteen columns from 33 end at 48; the Japanese question takes 13 from 35 and ends at 47, so
  // both centre on about column 41.
  t.question = {33, "Which tiles win?"};
  // "7 tiles", "13 tiles": the word follows the number's blank.
  t.tileCountColumn = 36;
  t.tileWord = "tiles";
  t.tileWordColumn = 0;
  // The Space bar's cap is labelled like its neighbours ESC, HELP and HOME.
  t.nextLegend = "SPC   Answer / next";
  t.menuLegend = "ESC   Menu";
  // Padded to 19 columns, the width of nextLegend and of both Japanese counterparts.
  t.hintLegend = "HELP  Hint         ";
  t.sortLegend = "HOME  Sort";
  t.timerOnLegend = "Timer on    ROLL U";
  t.timerOffLegend = "Timer off   ROLL D";
  // Two columns longer than the Japanese legend and starting two earlier, so that both end at
  // column 76.
  t.replayLegend = {66, "Replay   BS"};

  t.hintWord = "waits";
  t.hintWordOne = "wait";
  for (int n = 1; n <= 9; ++n) t.answerNumerals[static_cast<std::size_t>(n)] = std::to_string(n);
  // Four columns and 13 blanks make 17, as the Japanese tail has with 1 + 2 + 14.
  t.answerTail = " man" + std::string(13, ' ');

  // The words end at offsets 6, 15, 27, 39 and 51, exactly where the Japanese headings end; keep
  // the right edges when a word changes.
  t.timerHeading = " Count     Time     Longest        Mean     Std dev";

  // The marks read without their colours: OK for a right pick, X for a wrong one, + for a wait
  // that the guess should have held.
  t.answer = {
      .digitLegend = "Enter waits  ",
      .digitKeys = "1-9",
      .guessLabel = "Guess",
      .numerals = {},
      .rightMark = "OK",
      .wrongMark = "X ",
      .missedMark = "+ ",
      .right = "Correct",
      .wrong = "Wrong",
      .hintNote = "Hint used",
      .tallyLabel = "Score ",
      .tallyBetween = "/",
      .floorAfter = " or more waits",
  };
  for (int n = 1; n <= 9; ++n) {
    // The blank widens the digit to two columns, the width of a full-width character and of the
    // marks OK, X and +. The answer row's numerals above go without it.
    t.answer.numerals[static_cast<std::size_t>(n - 1)] = std::to_string(n) + " ";
  }

  t.solution = {
      .heading = "Completed hands (HELP: back)",
      .digits = {},
      .afterNumber = ": ",
      .groupGap = " ",
      .markOpen = "[",
      .markClose = "]",
      .shapes = {},
      .completesNothing = "completes nothing",
  };
  for (int n = 1; n <= 9; ++n) {
    t.solution.digits[static_cast<std::size_t>(n - 1)] = std::to_string(n);
  }
  // Indexing by the enum value makes the order of this list free, but a kind left out of it would
  // keep an empty name.
  for (const BasicWait shape : {BasicWait::kTwoSided, BasicWait::kClosed, BasicWait::kEdge,
                                BasicWait::kPairWait, BasicWait::kDoublePair}) {
    t.solution.shapes[static_cast<std::size_t>(shape)] = BasicWaitName(shape);
  }
  return t;
}

}  // namespace

namespace {

// The Japanese texts with the winning numbers in the digits of numbered tiles.
ScreenTexts JapaneseWithDigits() {
  // Starts from a full copy, so whatever is not replaced below stays equal to the plain Japanese
  // texts.
  ScreenTexts t = Japanese();
  for (int n = 1; n <= 9; ++n) {
    // Both sets must be replaced: Japanese() has already copied its own numerals into the guess,
    // and changing the answer row alone would leave the two in different styles.
    t.answerNumerals[static_cast<std::size_t>(n)] = FaceText(n, TileFace::kDigits);
    t.answer.numerals[static_cast<std::size_t>(n - 1)] = FaceText(n, TileFace::kDigits);
  }
  return t;
}

}  // namespace

// Digits make a difference in Japanese only, since the English numerals are digits already; other
// cases go to the overload below. The digit texts are built on the first call here, whichever
// language is asked for.
const ScreenTexts& TextsIn(Language language, bool digits) {
  static const ScreenTexts kJapaneseWithDigits = JapaneseWithDigits();
  if (digits && language == Language::kJapanese) return kJapaneseWithDigits;
  return TextsIn(language);
}

// Any value other than kEnglish gets the Japanese texts. Both objects are built on the first call,
// and C++ guarantees that this happens once even if threads call together.
const ScreenTexts& TextsIn(Language language) {
  static const ScreenTexts kJapanese = Japanese();
  static const ScreenTexts kEnglish = English();
  return language == Language::kEnglish ? kEnglish : kJapanese;
}
