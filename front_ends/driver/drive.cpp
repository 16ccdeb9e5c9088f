#include "front_ends/driver/drive.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <utility>

#include "front_ends/seam/front_end.h"
#include "front_ends/seam/host_options.h"
#include "front_ends/seam/settings_place.h"
#include "machine/console.h"
#include "machine/key_table.h"
#include "machine/output_file.h"
#include "machine/picture.h"
#include "machine/quoted_text.h"
#include "machine/sjis.h"
#include "machine/snapshot.h"

namespace drive {
namespace {

// Bounds checked before anything runs: a wait of more than a year of machine time is a typing
// error (and overflows the machine's clock long before it ends); a chord can press no more keys
// than the key queue holds; a snapshot's NAME.png must fit a file name.
constexpr double kMaxWaitSeconds = 365.0 * 86400.0;
constexpr std::size_t kMaxSnapshotName = 200;

// Snapshot names become file names: keep them to one plain path component.
bool ValidSnapshotName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.size() > kMaxSnapshotName) return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

// Splits "K1+K2+..." into key tokens; a quoted character may itself be '+'.
std::optional<std::vector<std::string>> SplitKeys(std::string_view token) {
  std::vector<std::string> keys;
  std::size_t at = 0;
  while (at < token.size()) {
    std::size_t end;
    if (token[at] == '\'') {
      end = at + 3;  // 'x'
      if (end > token.size()) return std::nullopt;
    } else {
      end = token.find('+', at);
      if (end == std::string_view::npos) end = token.size();
    }
    const std::optional<std::string> key = KeyOfScriptToken(token.substr(at, end - at));
    if (!key) return std::nullopt;
    keys.push_back(*key);
    if (end == token.size()) return keys;
    if (token[end] != '+' || end + 1 == token.size()) return std::nullopt;
    at = end + 1;
  }
  return std::nullopt;
}

// The driver's front end: keys come from the script at each poll of an empty key queue, and
// machine time is the clock.
class ScriptFrontEnd final : public FrontEnd {
 public:
  ScriptFrontEnd(StepSource steps, SnapshotSink onSnapshot, double clock, bool skipIdleWaits)
      : steps_(std::move(steps)), onSnapshot_(std::move(onSnapshot)), clock_(clock),
        skipIdleWaits_(skipIdleWaits) {}

  Machine* machine = nullptr;  // set before the program starts

  void DeliverKeys(Machine& m) override {
    const bool idle = IdlePass(m);
    for (;;) {
      if (!current_) {
        current_ = steps_ ? steps_() : std::nullopt;
        waiting_ = false;
        if (!current_) {
          // The script is used up: the run ends here with 0.
          Snapshot(m, "last");
          snappedLast_ = true;
          throw ProgramEnd{0};
        }
      }
      switch (current_->kind) {
        case Step::kKeys:
          for (const std::string& key : current_->keys) m.PushKey(key);
          pushed_ = true;
          current_.reset();
          return;
        case Step::kWait:
          if (!waiting_) {
            waiting_ = true;
            waitUntil_ = m.nanos + std::llround(current_->seconds * 1e9);
          }
          if (m.nanos < waitUntil_) {
            // Keys or a call at this poll start a pass of another kind.
            if (idle && !pushed_ && skipIdleWaits_) SkipIdlePasses(m);
            return;
          }
          break;
        case Step::kSnap:
          Snapshot(m, current_->name);
          break;
        case Step::kCall:
          if (current_->call) current_->call(m);
          pushed_ = true;  // a call may push keys or change the machine
          break;
      }
      current_.reset();
    }
  }

  // The program ended: its last screen is the snapshot "last".
  void End(int status) override {
    (void)status;
    if (!snappedLast_ && machine != nullptr) Snapshot(*machine, "last");
  }

 private:
  void Snapshot(const Machine& m, const std::string& name) {
    if (onSnapshot_) onSnapshot_(m, name);
  }

  // Whether the program's last pass (from the last poll to this one) was idle: it was handed
  // no key, cost what the pass before it cost, left the screen and the random state as they
  // were, and no sound plays. Such a loop either only polls (it reads nothing that changes)
  // or also reads the clock and shows what it reads (the timer's line): either way each pass
  // does what the last did, and the screen after a pass depends on the clock's reading, not on
  // the passes before it. The one thing a clock-reading pass keeps is whether the clock went
  // past midnight, so a skip never crosses a midnight (SkipIdlePasses).
  bool IdlePass(const Machine& m) {
    const std::int64_t cost = m.nanos - lastPoll_;
    const bool idle = polled_ && !pushed_ && cost >= pacing::kEmptyReadKeyNanos &&
                      cost == lastCost_ && m.screenVersion == lastVersion_ &&
                      m.randomState == lastRandom_ && m.beeper.Idle();
    lastCost_ = pushed_ ? -1 : cost;
    polled_ = true;
    pushed_ = false;
    lastPoll_ = m.nanos;
    lastVersion_ = m.screenVersion;
    lastRandom_ = m.randomState;
    return idle;
  }

  // Lets the idle passes up to the wait's end go by in one step: machine time moves on by whole
  // passes to the poll before the one at which the wait ends, so that the program polls again
  // at the very machine time it would have reached pass by pass. A skip stops a pass short of
  // the next midnight of the machine's clock; the passes around it run one by one.
  void SkipIdlePasses(Machine& m) {
    const std::int64_t pass = lastCost_;
    std::int64_t passes = (waitUntil_ - m.nanos + pass - 1) / pass - 1;  // to the last poll
    const double seconds = clock_ + static_cast<double>(m.nanos) / 1e9;
    const double midnight = (std::floor(seconds / 86400.0) + 1.0) * 86400.0;
    const auto beforeMidnight =
        static_cast<std::int64_t>((midnight - seconds) * 1e9) / pass - 2;  // passes that fit
    passes = std::min(passes, beforeMidnight);
    if (passes <= 0) return;
    m.Spend(passes * pass);
    lastPoll_ = m.nanos;
  }

  StepSource steps_;
  SnapshotSink onSnapshot_;
  std::optional<Step> current_;
  double clock_;  // the time of day at machine time 0
  bool skipIdleWaits_;
  bool waiting_ = false;
  bool snappedLast_ = false;
  std::int64_t waitUntil_ = 0;
  // The last poll, for IdlePass.
  bool polled_ = false;
  bool pushed_ = false;
  std::int64_t lastPoll_ = 0;
  std::int64_t lastCost_ = -1;
  std::uint64_t lastVersion_ = 0;
  std::uint32_t lastRandom_ = 0;
};


}  // namespace

std::optional<std::string> KeyOfScriptToken(std::string_view token) {
  if (std::optional<std::string> key = KeyOfToken(token)) return key;
  // The PC key names of the README's table, blanks left out, and the key names of a browser,
  // in any case: Return, Enter, PageDown, ArrowUp, ...
  const auto same = [](std::string_view a, std::string_view b) {
    std::string plain;
    for (const char c : b) {
      if (c != ' ') plain += c;
    }
    return a.size() == plain.size() &&
           std::equal(a.begin(), a.end(), plain.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const KeyName& key : kKeyNames) {
    if (same(token, key.pcKey) || (!key.sdlName.empty() && same(token, key.sdlName)) ||
        (!key.domKey.empty() && key.domKey != " " && same(token, key.domKey))) {
      return std::string(key.code);
    }
  }
  if (token.size() == 3 && token[0] == '\'' && token[2] == '\'') {
    const unsigned char c = static_cast<unsigned char>(token[1]);
    if (c >= 0x21 && c <= 0x7E) return std::string(1, static_cast<char>(c));
  }
  return std::nullopt;
}

namespace {

// Calls `take` with each step of the script in turn.
void ParseSteps(std::string_view script, const std::function<void(Step&&)>& take) {
  std::size_t at = 0;
  while (at < script.size()) {
    if (std::isspace(static_cast<unsigned char>(script[at]))) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < script.size() && !std::isspace(static_cast<unsigned char>(script[end]))) ++end;
    const std::string_view token = script.substr(at, end - at);
    at = end;
    Step step;
    if (token.starts_with("wait=")) {
      step.kind = Step::kWait;
      const std::optional<double> seconds = SecondsOf(token.substr(5));
      if (!seconds) {
        throw ScriptError("bad wait time in token \"" + MessageText(token) + "\"");
      }
      step.seconds = *seconds;
      if (step.seconds > kMaxWaitSeconds) {
        throw ScriptError("wait time in token \"" + MessageText(token) +
                          "\" beyond a year of machine time (at most wait=31536000)");
      }
    } else if (token.starts_with("snap=")) {
      step.kind = Step::kSnap;
      step.name = std::string(token.substr(5));
      if (step.name == "last") {
        throw ScriptError("snapshot name \"last\" is kept for the screen the run ends on");
      }
      if (!ValidSnapshotName(step.name)) {
        throw ScriptError("bad snapshot name in token \"" + MessageText(token, 60) +
                          "\" (1 to 200 letters, digits, '_', '-', '.'; not starting with '.')");
      }
    } else {
      std::optional<std::vector<std::string>> keys = SplitKeys(token);
      if (!keys) throw ScriptError("unknown token \"" + MessageText(token) + "\"");
      if (keys->size() > static_cast<std::size_t>(Machine::kKeyQueueSize)) {
        throw ScriptError("a chord of " + std::to_string(keys->size()) +
                          " keys; the key queue holds at most " +
                          std::to_string(Machine::kKeyQueueSize));
      }
      step.keys = std::move(*keys);
    }
    take(std::move(step));
  }
}

// The first byte of a step in a CompactScript: a chord's count of keys (1 to the key queue's
// size), or one of these.
constexpr std::uint8_t kWaitByte = 0xFE;  // then the seconds as the 8 bytes of a double
constexpr std::uint8_t kSnapByte = 0xFF;  // then the name's index, 4 bytes
static_assert(Machine::kKeyQueueSize < kWaitByte);

template <typename T>
void PutBytes(std::vector<std::uint8_t>& bytes, const T& value) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
  bytes.insert(bytes.end(), first, first + sizeof value);
}

template <typename T>
T GetBytes(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  at += sizeof value;
  return value;
}

}  // namespace

std::vector<Step> ParseScript(std::string_view script) {
  std::vector<Step> steps;
  ParseSteps(script, [&steps](Step&& step) { steps.push_back(std::move(step)); });
  return steps;
}

CompactScript ParseCompactScript(std::string_view script) {
  CompactScript compact;
  ParseSteps(script, [&compact](Step&& step) { compact.Add(step); });
  compact.ShrinkToFit();
  return compact;
}

void CompactScript::Add(const Step& step) {
  switch (step.kind) {
    case Step::kKeys:
      bytes_.push_back(static_cast<std::uint8_t>(step.keys.size()));
      for (const std::string& key : step.keys) {
        bytes_.push_back(static_cast<std::uint8_t>(key.at(0)));
        bytes_.push_back(key.size() > 1 ? static_cast<std::uint8_t>(key[1]) : 0);
      }
      break;
    case Step::kWait:
      bytes_.push_back(kWaitByte);
      PutBytes(bytes_, step.seconds);
      break;
    case Step::kSnap:
      bytes_.push_back(kSnapByte);
      PutBytes(bytes_, static_cast<std::uint32_t>(names_.size()));
      names_.push_back(step.name);
      break;
    case Step::kCall:
      throw std::logic_error("a compact script holds no calls");
  }
}

std::optional<Step> CompactScript::StepAt(std::size_t& at) const {
  if (at >= bytes_.size()) return std::nullopt;
  Step step;
  const std::uint8_t first = bytes_[at++];
  if (first == kWaitByte) {
    step.kind = Step::kWait;
    step.seconds = GetBytes<double>(bytes_, at);
  } else if (first == kSnapByte) {
    step.kind = Step::kSnap;
    step.name = names_[GetBytes<std::uint32_t>(bytes_, at)];
  } else {
    step.kind = Step::kKeys;
    for (int i = 0; i < first; ++i, at += 2) {
      std::string key(1, static_cast<char>(bytes_[at]));
      if (bytes_[at + 1] != 0) key += static_cast<char>(bytes_[at + 1]);
      step.keys.push_back(std::move(key));
    }
  }
  return step;
}

StepSource StepsFrom(CompactScript script) {
  auto shared = std::make_shared<CompactScript>(std::move(script));
  auto at = std::make_shared<std::size_t>(0);
  return [shared, at]() { return shared->StepAt(*at); };
}

StepSource StepsFrom(std::vector<Step> steps) {
  auto shared = std::make_shared<std::vector<Step>>(std::move(steps));
  auto next = std::make_shared<std::size_t>(0);
  return [shared, next]() -> std::optional<Step> {
    if (*next >= shared->size()) return std::nullopt;
    return std::move((*shared)[(*next)++]);
  };
}

int Session::Run(const std::function<void()>& program) {
  ScriptFrontEnd front(steps, onSnapshot, clock, skipIdleWaits);
  RunOptions run;
  run.commandLine = commandLine;
  run.machineClock = clock;
  run.prepare = [this, &front](Machine& machine) {
    front.machine = &machine;
    if (onSound) machine.beeper.SetLogSink(onSound);
  };
  return RunProgram(front, run, program);
}

// The driver's own file names inside --out: a link already there is replaced, never followed,
// and the files are test output, not worth a flush to the disk each.
constexpr OutputOptions kOutFolderFile{.followLink = false, .durable = false};

void WriteSnapshot(const Machine& machine, const std::string& directory, const std::string& name) {
  const std::filesystem::path base = std::filesystem::path(directory) / name;
  auto picture = std::make_unique<Picture>();
  ComposePicture(machine, *picture);
  if (!WritePng(base.string() + ".png", *picture, kOutFolderFile)) {
    throw std::runtime_error("cannot write " + base.string() + ".png");
  }
  std::string error;
  if (!WriteOutputFile(base.string() + ".txt", TextSnapshot(machine), error, kOutFolderFile)) {
    throw std::runtime_error(error);
  }
}

namespace {

// The whole of a file, or of standard input for "-"; nullopt when it cannot be read.
std::optional<std::string> ReadScriptFile(const std::string& path) {
  std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string text;
  std::array<char, 65536> buffer{};
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) text.append(buffer.data(), got);
  const bool failed = std::ferror(file) != 0;
  if (file != stdin) std::fclose(file);
  if (failed) return std::nullopt;
  return text;
}

}  // namespace

int DriveMain(int argc, char** argv,
              const std::function<void(const HostOptions&, const SettingsKeeper&)>& program) {
  // A line for what is wrong and one that points to the usage, which is --help's alone.
  const auto fail = [](const std::string& message) {
    std::cerr << "tenpaku-drive: " << message << "\nsee tenpaku-drive --help for the usage\n";
    return 2;
  };
  const StartOptions start =
      ParseOverSettings(kDrive, std::vector<std::string>(argv + 1, argv + argc), false);
  const ParsedOptions& parsed = start.parsed;
  if (!parsed.error.empty()) return fail(parsed.error);
  if (parsed.options.help) {
    std::cout << DriveUsageText();
    return 0;
  }
  const DriveOptions& drive = parsed.options.drive;
  const std::string& outDir = drive.out;
  std::optional<std::string> keys = drive.keys;
  if (drive.keysFile) {
    keys = ReadScriptFile(*drive.keysFile);
    if (!keys) return fail("cannot read the script file " + *drive.keysFile);
  }

  CompactScript steps;
  try {
    steps = ParseCompactScript(keys.value_or(""));
  } catch (const ScriptError& error) {
    return fail(error.what());
  }
  keys.reset();  // the text of a long script is not kept beside its steps

  std::error_code error;
  std::filesystem::create_directories(outDir, error);
  if (!std::filesystem::is_directory(outDir)) return fail("cannot create directory " + outDir);
  const std::string logPath = (std::filesystem::path(outDir) / "sound.log").string();
  OutputFile log(logPath, kOutFolderFile);
  if (!log.ok()) return fail(log.error());
  std::FILE* logFile = log.stream();

  Session session;
  session.steps = StepsFrom(std::move(steps));
  session.clock = drive.clock;
  session.commandLine = parsed.options.commandLine;
  session.onSnapshot = [&outDir](const Machine& machine, const std::string& name) {
    WriteSnapshot(machine, outDir, name);
  };
  session.onSound = [logFile, &logPath](const SoundEvent& event) {
    const std::string line = SoundLogLine(event) + "\n";
    if (std::fputs(line.c_str(), logFile) == EOF) {
      throw std::runtime_error("cannot write " + logPath);
    }
  };
  int status = 0;
  try {
    const SettingsKeeper keep = FileSettingsKeeper(start.settingsPath, start.kept);
    status = session.Run([&program, &parsed, &keep] { program(parsed.options, keep); });
  } catch (const std::exception& failure) {
    std::cerr << "tenpaku-drive: " << failure.what() << "\n";
    return 2;
  }
  if (!log.Commit()) {
    std::cerr << "tenpaku-drive: " << log.error() << "\n";
    return 2;
  }
  return status;
}

}  // namespace drive
