// What the tests of the real front ends (the window under Xvfb, the terminal in tmux) share:
// their time limits, the built programs they start, the headless driver's run of the same keys
// to compare with, and the samples of an audio file the beeper wrote.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "control/program.h"
#include "control/program_options.h"
#include "front_ends/driver/drive.h"
#include "machine/machine.h"
#include "machine/sound.h"

namespace front_end_runs {

// The opening takes about 4 s; a loaded machine is slower.
inline constexpr std::chrono::seconds kOpeningLimit{20};
inline constexpr std::chrono::seconds kScreenLimit{10};
// A program told to end ends at once; the limit is for a loaded machine, not the program's speed.
inline constexpr std::chrono::seconds kEndLimit{10};

// The path of a built program.
inline std::filesystem::path BuiltProgram(const std::string& name) {
  return std::filesystem::path(TENPAKU_BINARY_DIR) / name;
}

// A run of the program with these options on the driver's headless machine.
struct DriverRun {
  std::string commandLine{};
  ProgramOptions options{};
  std::function<void(const SoundEvent&)> onSound{};  // may be empty
  std::function<void(Machine&)> atEnd{};             // on the machine once the keys are used up
};

// Runs the program on the driver for the keys of a tenpaku-drive script.
inline void RunOnDriver(const std::string& script, const DriverRun& run) {
  std::vector<drive::Step> steps = drive::ParseScript(script);
  if (run.atEnd) {
    drive::Step last;
    last.kind = drive::Step::kCall;
    last.call = run.atEnd;
    steps.push_back(std::move(last));
  }
  drive::Session session;
  session.steps = drive::StepsFrom(std::move(steps));
  session.commandLine = run.commandLine;
  session.onSound = run.onSound;
  session.Run([&run] { ProgramMain(run.options); });
}

// The sound log of the driver's run of `script`.
inline std::vector<SoundEvent> DriverSoundLog(const std::string& script) {
  std::vector<SoundEvent> log;
  RunOnDriver(script, {.onSound = [&log](const SoundEvent& e) { log.push_back(e); }});
  return log;
}

// The 16-bit little-endian samples of an audio file.
inline std::vector<std::int16_t> ReadSamples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto lo = static_cast<unsigned char>(bytes[2 * i]);
    const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
    samples[i] = static_cast<std::int16_t>(lo | hi << 8);
  }
  return samples;
}

}  // namespace front_end_runs
