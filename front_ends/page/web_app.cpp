#include "front_ends/page/web_app.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "front_ends/seam/front_end.h"
#include "front_ends/seam/host_options.h"
#include "machine/key_table.h"
#include "machine/machine.h"
#include "machine/picture.h"
#include "machine/quoted_text.h"
#include "machine/sjis.h"
#include "machine/snapshot.h"

// --- The page: every call goes to the one object that page.js defines, tenpakuPage. ---
// (JavaScript, which clang-format does not know.)
// clang-format off

// Hands the page the machine's constants, once: the screen's size, its height in the 4:3 aspect,
// the beeper's sample rate and how many keys the machine's queue holds.
EM_JS(void, PageMachine, (int width, int height, int stretchedHeight, int sampleRate,
                          int keyQueue), {
  tenpakuPage.machine({width, height, stretchedHeight, sampleRate, keyQueue});
});
// Hands the page the key table and the options of this start (JSON).
EM_JS(void, PageInit, (const char* json), {
  tenpakuPage.init(JSON.parse(UTF8ToString(json)));
});
// Writes the page's query into `out` (at most `size` bytes with the terminating zero): the
// address's, with the language that the page takes when the address names none. Returns its
// length in bytes; one that does not fit is not written.
EM_JS(int, PageQuery, (char* out, int size), {
  const query = tenpakuPage.query();
  const length = lengthBytesUTF8(query);
  if (length < size) stringToUTF8(query, out, size);
  return length;
});
// Writes the settings that the page keeps (a settings file's text, "" for none) into `out`.
EM_JS(void, PageSettings, (char* out, int size), {
  stringToUTF8(tenpakuPage.settings(), out, size);
});
// Keeps the text of the settings in the page's storage, for the next start.
EM_JS(void, PageKeepSettings, (const char* text), {
  tenpakuPage.keepSettings(UTF8ToString(text));
});
// Gives the browser its turn for `ms` milliseconds, or until the page has something for the
// program (a key, a start or a restart): true when the page woke it early. (Asyncify suspends
// the program meanwhile.) `waitingForKey`: the program sleeps in a key loop that found no key,
// so the screen stands as that loop shows it (the page's tests read it then).
EM_JS(int, PageSleep, (int ms, int waitingForKey), {
  return Asyncify.handleSleep((wakeUp) => tenpakuPage.sleep(ms, waitingForKey !== 0, wakeUp));
});
// True once the page wants the program to start (a key or tap, or sound allowed at once).
EM_JS(int, PageStartWanted, (), {
  return tenpakuPage.takeStart() ? 1 : 0;
});
// True once the options changed while the program runs: it starts again with the new ones.
EM_JS(int, PageRestartWanted, (), {
  return tenpakuPage.takeRestart() ? 1 : 0;
});
// The page's next key, written into `out`; its length, or 0 when none is waiting.
EM_JS(int, PageNextKey, (char* out, int size), {
  const key = tenpakuPage.nextKey();
  if (key === null) return 0;
  stringToUTF8(key, out, size);
  return lengthBytesUTF8(key);
});
// A frame of `bytes` bytes, four a pixel (R, G, B, A), row by row, that differs from the last
// one only in `rows` rows from `top`.
EM_JS(void, PagePresent, (const std::uint8_t* rgba, int bytes, int top, int rows), {
  tenpakuPage.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, bytes), top, rows);
});
// True when the page has a running audio context to play into.
EM_JS(int, PageAudioOpen, (), {
  return tenpakuPage.audioOpen() ? 1 : 0;
});
// How many samples the page wants now, at most `most`; none while `quiet` (the beeper is idle
// and its last samples were silence).
EM_JS(int, PageAudioWanted, (int quiet, int most), {
  return tenpakuPage.audioWanted(quiet !== 0, most);
});
EM_JS(void, PageAudioPush, (const std::int16_t* samples, int count), {
  tenpakuPage.audioPush(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
});
// The program ended: what is scheduled stops at once.
EM_JS(void, PageAudioStop, (), {
  tenpakuPage.audioStop();
});
EM_JS(void, PageSoundLog, (const char* line), {
  tenpakuPage.soundLog(UTF8ToString(line));
});
EM_JS(void, PageStarted, (int colourTiles), {
  tenpakuPage.started(colourTiles !== 0);
});
EM_JS(void, PageEnded, (int status, const char* snapshot), {
  tenpakuPage.ended(status, UTF8ToString(snapshot));
});
EM_JS(void, PageFailed, (const char* message), {
  tenpakuPage.failed(UTF8ToString(message));
});

// clang-format on

namespace {

// A text for the page, which frees it.
char* CopyOf(const std::string& text) {
  auto* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

}  // namespace

// The text snapshot of the running program, as tenpaku-drive writes it to NAME.txt; nullptr when
// no program runs. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tenpaku_snapshot() {
  const Machine* machine = InstalledMachine();
  if (machine == nullptr) return nullptr;
  return CopyOf(TextSnapshot(*machine));
}

namespace {

using Clock = FrontEnd::Clock;
using namespace std::chrono_literals;

// Samples rendered at a time: 5 ms.
constexpr int kChunkSamples = Beeper::kSampleRate / 200;
// The longest the program sleeps at once while its sound plays, so that the sound stays fed.
constexpr auto kLongestSleep = 10ms;
// A program that runs this long without waiting still gives the browser its turn.
constexpr auto kLongestRun = 50ms;
// How long the program waits for the page's start between looks (a start ends the wait).
constexpr int kStartPollMs = 1000;

// The key table and the options, for the page: the keys it takes from the keyboard, the labels
// of its touch keys, and how it shows the picture.
std::string PageJson(const PageProgram& program, const ParsedOptions& parsed) {
  // (Appended field by field: the page builds this before its first frame, on code that has not
  // yet been optimized.)
  std::string keys;
  keys.reserve(std::size(kKeyNames) * 96);  // about the length of one key's entry
  for (const KeyName& key : kKeyNames) {
    if (!keys.empty()) keys += ',';
    for (const auto& [name, value] : {std::pair{"{\"token\":", key.token},
                                      {",\"dom\":", key.domKey}, {",\"cap\":", key.cap},
                                      {",\"label\":", key.label}, {",\"pc\":", key.pcKey}}) {
      keys += name;
      keys += JsonString(value);
    }
    keys += '}';
  }
  const HostOptions& o = parsed.options;
  // The history the page keeps in answer mode: its database and schema, or null for none.
  const std::optional<PageHistory> place = program.history(o);
  const std::string history = place ? "{\"name\":" + JsonString(place->name) +
                                          ",\"version\":" + std::to_string(place->version) + "}"
                                    : "null";
  const auto flag = [](bool on) { return on ? "true" : "false"; };
  return "{\"keys\":[" + keys + "],\"options\":{\"aspect43\":" + flag(o.aspect43) +
         ",\"mute\":" + flag(o.mute) + ",\"fullscreen\":" + flag(o.fullscreen) +
         ",\"scale\":" + std::to_string(o.scale) + ",\"tail\":" + JsonString(o.commandLine) +
         ",\"answer\":" + flag(o.program.answer) +
         ",\"minWaits\":" + std::to_string(o.program.minWaits) + ",\"history\":" + history +
         ",\"error\":" + JsonString(parsed.error) + "}}";
}

// The settings the page keeps; the defaults when it keeps none or what it keeps is not theirs.
Settings PageSettingsKept() {
  std::array<char, 1024> text{};
  PageSettings(text.data(), static_cast<int>(text.size()));
  std::string error;
  return SettingsOfText(text.data(), error).value_or(Settings{});
}

// The options of the page's query over the settings it keeps; a query too long for the program
// is refused whole, as a part of it could mean something else than the whole.
ParsedOptions PageOptions() {
  std::array<char, 2048> query{};
  const int length = PageQuery(query.data(), static_cast<int>(query.size()));
  if (length >= static_cast<int>(query.size())) {
    ParsedOptions refused;
    refused.error = "the options of the address are " + std::to_string(length) +
                    " bytes long, more than the " + std::to_string(query.size() - 1) +
                    " the program takes";
    return refused;
  }
  return ParseOptions(kTenpaku, ArgsOfQuery(query.data()), OptionsUnder(PageSettingsKept()));
}

// One key the page took in: 't' and a driver token or one ASCII character (its touch keys: the
// digits of answer mode give theirs), or 'k', then 's' with Shift or '-' without, then the
// KeyboardEvent.key (the keyboard).
std::optional<std::string> KeyOfPageEntry(std::string_view entry) {
  if (entry.starts_with('t')) {
    const std::string_view token = entry.substr(1);
    if (token.size() == 1 && token[0] > 0x20 && token[0] <= 0x7E) return std::string(token);
    return KeyOfToken(token);
  }
  if (entry.size() < 3 || entry[0] != 'k') return std::nullopt;
  const bool shift = entry[1] == 's';
  const std::string_view domKey = entry.substr(2);
  if (const KeyName* key = KeyOfDomKey(domKey)) {
    return std::string(shift ? key->shiftCode : key->code);
  }
  // Any other key gives its character: ASCII as it is, anything else its CP932 code when it has
  // one (the page sends only keys of one character).
  const auto first = static_cast<unsigned char>(domKey[0]);
  if (domKey.size() == 1) {
    if (first >= 0x20 && first <= 0x7E) return std::string(domKey);
    return std::nullopt;
  }
  std::optional<std::string> bytes = TrySjis(domKey);
  if (!bytes || bytes->empty() || bytes->size() > 2) return std::nullopt;
  return bytes;
}

// The page's front end: keys from the page's queue, frames onto its canvas, samples into its
// audio context, and the program's waits as sleeps that give the browser its turn.
class WebApp final : public FrontEnd {
 public:
  // True when the program stopped because the page asked for a restart.
  bool restarting() const { return restarting_; }

  // The program starts now: its run without a yield counts from here, not from the time its
  // machine took to be made.
  void Started() { lastYield_ = Clock::now(); }

  void DeliverKeys(Machine& machine) override {
    CheckRestart();
    waitingForKey_ = true;
    std::array<char, 64> entry{};
    for (;;) {
      const int length = PageNextKey(entry.data(), static_cast<int>(entry.size()));
      if (length <= 0 || length >= static_cast<int>(entry.size())) break;
      const std::string_view text(entry.data(), static_cast<std::size_t>(length));
      if (const std::optional<std::string> key = KeyOfPageEntry(text)) machine.PushKey(*key);
      waitingForKey_ = false;
    }
    if (Clock::now() - lastYield_ > kLongestRun) Sleep(Clock::now());
  }

  void Present(const Frame& frame) override {
    waitingForKey_ = false;
    ComposeLayers(frame.text, frame.pixels, *picture_);
    const Rows changed = PaintChangedRows();
    PagePresent(reinterpret_cast<const std::uint8_t*>(rgba_->data()),
                static_cast<int>(sizeof(*rgba_)), changed.top, changed.count);
    if (Clock::now() - lastYield_ > kLongestRun) Sleep(Clock::now());
  }

  bool OpenAudio(Beeper& beeper) override {
    beeper_ = &beeper;
    device_ = PageAudioOpen() != 0;
    return device_;
  }

  // Sleeps until `until`: in short steps while the sound plays, feeding it before each, in one
  // sleep otherwise. A key, a touch, a start or a restart ends the sleep at once.
  void YieldUntil(Clock::time_point until) override {
    for (;;) {
      PumpAudio();
      CheckRestart();
      const Clock::time_point now = Clock::now();
      const bool woken = Sleep(Quiet() ? until : std::min(until, now + kLongestSleep));
      if (woken || Clock::now() >= until) break;
    }
  }
  // The page's sleep ends at the first thing for the program, so a key loop that changes
  // nothing sleeps until then (or the moment its picture moves).
  bool WakesForKeys() const override { return true; }

  void End(int status) override {
    beeper_ = nullptr;
    device_ = false;
    PageAudioStop();
    if (restarting_) return;
    const Machine* machine = InstalledMachine();
    const std::string snapshot = machine != nullptr ? TextSnapshot(*machine) : "";
    PageEnded(status, snapshot.c_str());
  }

 private:
  // True when the page woke the program early.
  bool Sleep(Clock::time_point until) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    const bool woken = PageSleep(static_cast<int>(std::clamp<std::int64_t>(ms, 0, 1000)),
                                 waitingForKey_ ? 1 : 0) != 0;
    lastYield_ = Clock::now();
    return woken;
  }

  // The rows of the screen from `top`, `count` of them.
  struct Rows {
    int top = 0;
    int count = 0;
  };

  // Paints the rows of the composed picture that differ from the one painted last into the
  // page's pixels; returns them (all of them at the first frame). A row is compared by its
  // colour numbers, a quarter of its pixels' bytes, and only a changed one is painted.
  // (Through plain pointers: the first frames run on code the browser has not yet optimized,
  // where each call of an array's operator[] costs a call.)
  Rows PaintChangedRows() {
    static const std::array<std::uint32_t, 8> palette = PackedPalette(PixelPacking::kAbgr);
    const std::uint32_t* colours = palette.data();
    int first = kScreenHeight;
    int last = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
      const auto row = static_cast<std::size_t>(y) * kScreenWidth;
      const std::uint8_t* from = picture_->data() + row;
      std::uint8_t* painted = paintedPicture_->data() + row;
      if (painted_ && std::memcmp(from, painted, kScreenWidth) == 0) continue;
      std::memcpy(painted, from, kScreenWidth);
      std::uint32_t* to = rgba_->data() + row;
      for (int x = 0; x < kScreenWidth; ++x) to[x] = colours[from[x] & 7];
      first = std::min(first, y);
      last = y;
    }
    painted_ = true;
    return last < 0 ? Rows{} : Rows{first, last - first + 1};
  }

  // Nothing sounds: the beeper is idle and, playing on the page's audio, its last samples were
  // silence.
  bool Quiet() const { return beeper_ == nullptr || (beeper_->Idle() && (silent_ || !device_)); }

  // Renders what the page's audio wants, a chunk at a time; the beeper's queue moves on only as
  // its samples are made, so the program's waits on the sound follow what the page plays.
  void PumpAudio() {
    if (!device_) return;
    for (;;) {
      const bool quiet = Quiet();
      const int count = PageAudioWanted(quiet ? 1 : 0, kChunkSamples);
      if (count <= 0) return;
      beeper_->RenderSamples(samples_.data(), count);
      silent_ = std::all_of(samples_.begin(), samples_.begin() + count,
                            [](std::int16_t s) { return s == 0; });
      PageAudioPush(samples_.data(), count);
    }
  }

  // The page changed the options: the program ends here and starts again with them.
  void CheckRestart() {
    if (restarting_ || PageRestartWanted() == 0) return;
    restarting_ = true;
    throw ProgramEnd{0};
  }

  Beeper* beeper_ = nullptr;
  bool device_ = false;  // the beeper plays on the page's audio
  bool silent_ = true;
  bool restarting_ = false;
  bool waitingForKey_ = false;  // the last DeliverKeys found no key, and nothing was shown since
  Clock::time_point lastYield_ = Clock::now();
  std::array<std::int16_t, kChunkSamples> samples_{};
  // The pictures are left unfilled (new without braces): each frame composes the whole of
  // picture_, and the first one paints every row into the other two. Filling them with zeros at
  // the start would cost the first frame a few milliseconds.
  using Pixels = std::array<std::uint32_t, kScreenWidth * kScreenHeight>;
  std::unique_ptr<Picture> picture_{new Picture};
  std::unique_ptr<Picture> paintedPicture_{new Picture};  // what rgba_ shows
  bool painted_ = false;  // rgba_ shows paintedPicture_ (not before the first frame)
  std::unique_ptr<Pixels> rgba_{new Pixels};
};

}  // namespace

int WebMain(const PageProgram& program) {
  PageMachine(kScreenWidth, kScreenHeight, StretchedHeight(kScreenHeight), Beeper::kSampleRate,
              Machine::kKeyQueueSize);
  for (;;) {
    const std::string shown = PageJson(program, PageOptions());
    PageInit(shown.c_str());
    while (PageStartWanted() == 0) PageSleep(kStartPollMs, 0);
    // The options may have changed while the page waited for its start (the page's texts and
    // switches are set again only then: it costs the first frame a few milliseconds).
    const ParsedOptions parsed = PageOptions();
    const std::string taken = PageJson(program, parsed);
    if (taken != shown) PageInit(taken.c_str());
    if (!parsed.error.empty()) {
      PageFailed(parsed.error.c_str());
      continue;
    }
    WebApp app;
    RunOptions run;
    run.commandLine = parsed.options.commandLine;
    run.prepare = [&program, &app](Machine& machine) {
      machine.beeper.SetLogSink(
          [](const SoundEvent& event) { PageSoundLog(SoundLogLine(event).c_str()); });
      PageStarted(program.colourTiles() ? 1 : 0);
      app.Started();
    };
    const SettingsKeeper keep = KeeperOf(PageSettingsKept(), [](const Settings& settings) {
      PageKeepSettings(SettingsText(settings).c_str());
      return true;
    });
    try {
      RunProgram(app, run, [&program, &parsed, &keep] { program.run(parsed.options, keep); });
    } catch (const std::exception& error) {
      PageFailed(error.what());
    }
  }
}
