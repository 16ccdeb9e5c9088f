#include "screens/help_pages.h"

#include <array>
#include <string>

#include "platform/console.h"
#include "platform/sjis.h"
#include "screens/key_cap.h"
#include "screens/wait_key.h"

namespace {

constexpr int kPageCount = 4;
constexpr int kBodyLines = 10;

struct PageText {
  const char* heading;
  std::array<const char*, kBodyLines> body;
};

// Heading and body lines of each page, as UTF-8.
constexpr std::array<PageText, kPageCount> kPageTexts = {{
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

// A body line with blanks behind it up to column 80, so that it covers any line of another page.
std::string PaddedLine(const char* utf8) {
  std::string line = Sjis(utf8);
  if (line.size() < static_cast<std::size_t>(kTextColumns)) {
    line.append(static_cast<std::size_t>(kTextColumns) - line.size(), ' ');
  }
  return line;
}

struct HelpPage {
  std::string heading;
  std::array<std::string, kBodyLines> body;
};

const std::array<HelpPage, kPageCount>& HelpPages() {
  static const std::array<HelpPage, kPageCount> kPages = [] {
    std::array<HelpPage, kPageCount> pages;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      pages[p].heading = Sjis(kPageTexts[p].heading);
      for (std::size_t k = 0; k < pages[p].body.size(); ++k) {
        pages[p].body[k] = PaddedLine(kPageTexts[p].body[k]);
      }
    }
    return pages;
  }();
  return kPages;
}

void DrawHelpLegend() {
  static const std::string kPaging = Sjis("←　→　前後頁");
  static const std::string kLeave = Sjis("ESC  メニュ－");
  SetTextColour(kMagenta);
  PrintAt(3, 48, kPaging);
  PrintAt(3, 66, kLeave);
  DrawKeyCap(372, 30, 394, 50);
  DrawKeyCap(404, 30, 426, 50);
  DrawKeyCap(514, 30, 551, 50);
}

// Writes the page over the previous one: the heading on row 3, line k on row 3 + 2k.
void WriteHelpPage(int helpPage) {
  const HelpPage& page = HelpPages()[static_cast<std::size_t>(helpPage)];
  PrintAt(3, 1, page.heading);
  for (int k = 1; k <= kBodyLines; ++k) {
    PrintAt(3 + 2 * k, 1, page.body[static_cast<std::size_t>(k - 1)]);
  }
}

}  // namespace

void ShowHelpPages() {
  ClearScreen();
  DrawHelpLegend();
  SetTextColour(kWhite);
  int helpPage = 0;
  for (;;) {
    WriteHelpPage(helpPage);
    const std::string key = WaitForKey();
    if (key == kKeyEsc) return;
    if (key == kKeyRight && helpPage < kPageCount - 1) ++helpPage;
    if (key == kKeyLeft && helpPage > 0) --helpPage;
  }
}
