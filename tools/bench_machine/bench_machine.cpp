// Host-side cost of the console operations (not machine time): composing the picture, filling,
// polling the keys, printing, converting Shift-JIS text and writing a PNG.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/console.h"
#include "machine/headless.h"
#include "machine/picture.h"
#include "machine/sjis.h"

namespace {

// A line of screen text of every kind: kanji, kana, ASCII, half-width katakana and symbols.
constexpr const char* kLine =
    "麻雀待牌鍛錬『テ ン 白』1.10 ABCDEFGHIJ ｽﾍﾟｰｽ 一二三四五六七八九萬→←↑↓";

// A screen full of text over graphics: every cell holds a character.
void FillScreenWithText() {
  FillBox(0, 0, 639, 399, kBlue);
  const std::string line = Sjis(kLine);
  for (int row = 1; row <= kTextRows; ++row) {
    MoveCursor(row, 1);
    SetTextColour(row % 8);
    std::string text;
    while (text.size() < kTextColumns) text += line;
    PrintText(std::string_view(text).substr(0, kTextColumns), false);
  }
}

void BM_ComposePictureFullText(benchmark::State& state) {
  HeadlessMachine headless;
  FillScreenWithText();
  Picture picture;
  for (auto _ : state) {
    ComposePicture(headless.machine, picture);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_ComposePictureFullText);

void BM_ComposePictureNoText(benchmark::State& state) {
  HeadlessMachine headless;
  FillBox(0, 0, 639, 399, kBlue);
  Picture picture;
  for (auto _ : state) {
    ComposePicture(headless.machine, picture);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_ComposePictureNoText);

void BM_FillBoxWholeScreen(benchmark::State& state) {
  HeadlessMachine headless;
  int colour = 0;
  for (auto _ : state) {
    FillBox(0, 0, 639, 399, colour);
    colour = (colour + 1) & 7;
  }
}
BENCHMARK(BM_FillBoxWholeScreen);

// The outline of a tile face (38 x 44 from its anchor) whose inside the fill blacks out; the
// fill does the same work every time since it visits every pixel inside, whatever its colour.
void DrawTileOutline(int x, int y) {
  DrawLine(x, y + 1, x, y + 40, kWhite);
  DrawLine(x + 1, y, x + 34, y, kWhite);
  DrawLine(x + 35, y + 1, x + 35, y + 40, kWhite);
  DrawLine(x + 1, y + 41, x + 34, y + 41, kWhite);
}

void BM_FillAreaTileFace(benchmark::State& state) {
  HeadlessMachine headless;
  FillBox(0, 0, 639, 399, kMagenta);
  DrawTileOutline(100, 200);
  for (auto _ : state) FillArea(103, 214, kBlack, kWhite);
}
BENCHMARK(BM_FillAreaTileFace);

void BM_FillAreaWholeScreen(benchmark::State& state) {
  HeadlessMachine headless;
  for (auto _ : state) FillArea(320, 200, kBlack, kWhite);
}
BENCHMARK(BM_FillAreaWholeScreen);

void BM_ReadKeyEmptyQueue(benchmark::State& state) {
  HeadlessMachine headless;
  for (auto _ : state) benchmark::DoNotOptimize(ReadKey());
}
BENCHMARK(BM_ReadKeyEmptyQueue);

void BM_ReadKeyPending(benchmark::State& state) {
  HeadlessMachine headless;
  for (auto _ : state) {
    headless.machine.PushKey(kKeyUp);
    benchmark::DoNotOptimize(ReadKey());
  }
}
BENCHMARK(BM_ReadKeyPending);

void BM_PrintTextRow(benchmark::State& state) {
  HeadlessMachine headless;
  const std::string text = Sjis("麻雀待牌鍛錬『テ ン 白』1.10 ") + std::string(51, 'x');
  for (auto _ : state) {
    MoveCursor(5, 1);
    PrintText(text, false);
  }
}
BENCHMARK(BM_PrintTextRow);

void BM_PrintFormatted(benchmark::State& state) {
  HeadlessMachine headless;
  for (auto _ : state) {
    MoveCursor(5, 1);
    PrintFormatted(" #####     ###.##@", {12, 2.675, "x"});
  }
}
BENCHMARK(BM_PrintFormatted);

void BM_SjisLine(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Sjis(kLine));
}
BENCHMARK(BM_SjisLine);

// The line back to UTF-8 a character at a time, as the driver reads the screen for a snapshot.
void BM_Utf8FromSjisByCharacter(benchmark::State& state) {
  const std::string line = Sjis(kLine);
  for (auto _ : state) {
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t length = IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
      benchmark::DoNotOptimize(Utf8FromSjis(std::string_view(line).substr(i, length)));
      i += length;
    }
  }
}
BENCHMARK(BM_Utf8FromSjisByCharacter);

void BM_WritePng(benchmark::State& state) {
  HeadlessMachine headless;
  FillScreenWithText();
  Picture picture;
  ComposePicture(headless.machine, picture);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("bench_machine_" + std::to_string(getpid()) + ".png"))
                               .string();
  for (auto _ : state) {
    if (!WritePng(path, picture)) {
      state.SkipWithError("cannot write the PNG");
      break;
    }
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WritePng);

}  // namespace

BENCHMARK_MAIN();
