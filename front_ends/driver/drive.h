// The scripted driver: runs the program on the headless machine, presses the keys of a script,
// lets machine time pass, and writes snapshots and the sound log of what a user would see and
// hear. Used by the tenpaku-drive executable and, in-process, by the end-to-end tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "front_ends/seam/host_options.h"
#include "front_ends/seam/settings_place.h"
#include "machine/machine.h"
#include "machine/sound.h"

namespace drive {

// One step of a script.
struct Step {
  enum Kind { kKeys, kWait, kSnap, kCall };
  Kind kind = kKeys;
  std::vector<std::string> keys;       // kKeys: key strings pressed together, in order
  double seconds = 0;                  // kWait: machine time to let pass
  std::string name;                    // kSnap: snapshot name
  std::function<void(Machine&)> call;  // kCall (in-process only): runs at the poll
};

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A parsed script held in a few bytes a token, for scripts of millions of tokens: a key is its
// one or two bytes after a count byte, a wait its seconds, a snapshot an index into the names.
class CompactScript {
 public:
  void Add(const Step& step);  // a step of kind kKeys, kWait or kSnap
  // The step at `at` (an offset into the script), moving `at` past it; nullopt at the end.
  std::optional<Step> StepAt(std::size_t& at) const;
  std::size_t Bytes() const { return bytes_.size(); }
  void ShrinkToFit() { bytes_.shrink_to_fit(); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::string> names_;
};

// Parses "TOKEN TOKEN ..."; throws ScriptError naming the first bad token.
std::vector<Step> ParseScript(std::string_view script);
CompactScript ParseCompactScript(std::string_view script);
// The key string of one key token ("RET", "F3", "'x'"); nullopt for an unknown token.
std::optional<std::string> KeyOfScriptToken(std::string_view token);

// Gives the steps one by one; nullopt when the script is used up.
using StepSource = std::function<std::optional<Step>()>;
StepSource StepsFrom(std::vector<Step> steps);
StepSource StepsFrom(CompactScript script);

// Receives a snapshot taken at a poll.
using SnapshotSink = std::function<void(const Machine&, const std::string& name)>;

struct Session {
  StepSource steps;
  double clock = 43200;                            // the machine's time of day at machine time 0
  std::string commandLine;                         // the program's command line
  SnapshotSink onSnapshot;                         // may be empty
  std::function<void(const SoundEvent&)> onSound;  // may be empty
  // A wait during which the program's key loop repeats the same pass (it only polls the empty
  // key queue, or polls and shows the clock's reading), with no sound playing, passes in a step
  // or a few; the snapshots and the sound log are the same as pass by pass.
  bool skipIdleWaits = true;

  // Runs `program` on a fresh headless machine until it ends (its exit status) or until the
  // script is used up at a poll of an empty key queue (snapshot "last", then 0). A program that
  // returns gives 0.
  int Run(const std::function<void()>& program);
};

// Writes DIR/NAME.png and DIR/NAME.txt.
void WriteSnapshot(const Machine& machine, const std::string& directory, const std::string& name);

// The command-line driver: tenpaku-drive --out DIR [--clock SECONDS] [--keys "SCRIPT"] [-- TAIL].
// Runs program(options, keep), the options as the command line gave them over the settings of
// --settings FILE, and `keep` keeping the settings page's changes there (empty without it).
int DriveMain(int argc, char** argv,
              const std::function<void(const HostOptions&, const SettingsKeeper&)>& program);

}  // namespace drive
