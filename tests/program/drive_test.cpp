// The driver's script language and its text snapshot format.
#include "front_ends/driver/drive.h"
#include "machine/snapshot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "control/program.h"
#include "machine/console.h"
#include "machine/headless.h"
#include "machine/key_table.h"
#include "machine/picture.h"
#include "machine/sjis.h"
#include "tests/program/harness.h"

namespace {

// A token stands for one step holding one key, so the parse must give exactly one of each. The
// capital and mixed-case spellings share the table because both kinds have to reach the same key
// strings.
TEST(Script, KeyTokens) {
  // The function keys are built with an explicit length of 2 because their first byte is 0; a
  // plain literal would end there and give an empty string. The roll names cross over: PageDown
  // has to give the key of ROLLUP, and pageup that of ROLLDOWN. The token ''' is a quote between
  // quotes.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"UP", std::string(kKeyUp)},
      {"DOWN", std::string(kKeyDown)},
      {"LEFT", std::string(kKeyLeft)},
      {"RIGHT", std::string(kKeyRight)},
      {"HELP", std::string(kKeyHelp)},
      {"HOME", std::string(kKeyHome)},
      {"ROLLUP", std::string(kKeyRollUp)},
      {"ROLLDOWN", std::string(kKeyRollDown)},
      {"ESC", "\x1B"},
      {"RET", "\r"},
      {"SPACE", " "},
      {"BS", "\b"},
      {"INS", std::string(kKeyIns)},
      {"DEL", std::string(kKeyDel)},
      {"F1", std::string("\0;", 2)},
      {"F10", std::string("\0D", 2)},
      {"'x'", "x"},
      {"'+'", "+"},
      {"'''", "'"},
      // The PC key names, blanks left out, in any case.
      {"Return", "\r"},
      {"keypadEnter", "\r"},
      {"PageDown", std::string(kKeyRollUp)},
      {"pageup", std::string(kKeyRollDown)},
      {"Escape", "\x1B"},
      {"End", std::string(kKeyHelp)},
      {"Backspace", "\b"},
      {"Up", std::string(kKeyUp)},
      // A browser's key names: RET's other name among them.
      {"ENTER", "\r"},
      {"Enter", "\r"},
      {"ArrowDown", std::string(kKeyDown)},
  };
  for (const auto& [token, key] : cases) {
    SCOPED_TRACE(token);
    const std::vector<drive::Step> steps = drive::ParseScript(token);
    // Asserted, not expected, since the lines below index steps[0].
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, drive::Step::kKeys);
    EXPECT_EQ(steps[0].keys, std::vector<std::string>{key});
  }
}

// The plus sign both joins the keys of a chord and can be a key itself when quoted, so RET+'a'+'+'
// is three keys in one step and not four parts.
TEST(Script, CombinedKeysWaitsAndSnapshots) {
  const std::vector<drive::Step> steps =
      drive::ParseScript("  RET+'a'+'+'  wait=2.5\twait=0 snap=first-shot.1 SPACE ");
  // The chord, two waits, the snapshot and SPACE make five. The tab separates tokens as a blank
  // does, and the blanks at both ends add no step.
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].keys, (std::vector<std::string>{"\r", "a", "+"}));
  EXPECT_EQ(steps[1].kind, drive::Step::kWait);
  EXPECT_DOUBLE_EQ(steps[1].seconds, 2.5);
  EXPECT_DOUBLE_EQ(steps[2].seconds, 0);
  EXPECT_EQ(steps[3].kind, drive::Step::kSnap);
  EXPECT_EQ(steps[3].name, "first-shot.1");
  EXPECT_EQ(steps[4].keys, std::vector<std::string>{" "});
  // An empty script is legal and has no steps; it is not an error.
  EXPECT_TRUE(drive::ParseScript("").empty());
}

// The rejected forms mark the edges of the grammar: RET in lower case, function keys outside F1 to
// F10 or with a leading zero, empty parts of a chord, quotes around anything but one character,
// waits that are negative, not finite or above 31536000 seconds, and snapshot names with a slash
// or a leading dot. In "snap=a b" the blank ends the name, so the bad token is b. The name last is
// refused too: sessions deliver a snapshot under it that no script asks for.
TEST(Script, BadTokensAreRejected) {
  for (const std::string token :
       {"FOO",     "ret",      "F0",    "F11",       "F01",      "RET+",         "+RET",
        "RET++UP", "'ab'",     "''",    "'x",        "wait=",    "wait=-1",      "wait=x",
        "wait=1s", "wait=inf", "snap=", "snap=../x", "snap=a/b", "snap=.hidden", "snap=a b", "snap=last", "wait=31536001"}) {
    SCOPED_TRACE(token);
    // The valid RET in front shows that a bad token rejects the whole script; the steps before it
    // are not handed back.
    EXPECT_THROW(drive::ParseScript("RET " + token), drive::ScriptError);
  }
}

TEST(Script, ABadTokenIsNamedWithItsControlBytesEscaped) {
  try {
    // The hex escape ends at the bracket, which is no hex digit, so the token is F, the byte 1B
    // and then [2J.
    drive::ParseScript("RET F\x1b[2J");
    ADD_FAILURE() << "accepted";
  } catch (const drive::ScriptError& error) {
    // The message must hold a backslash, x and two capital hex digits in place of the raw byte, so
    // that printing it sends no control sequence to a terminal.
    EXPECT_STREQ(error.what(), "unknown token \"F\\x1B[2J\"");
  }
}

TEST(Script, AChordPressesAtMostAKeyQueueOfKeys) {
  std::string chord = "'a'";
  // Counting starts at 1 because the chord already holds one key; the loop brings it to exactly
  // kKeyQueueSize. That full chord must parse, and one key more must throw.
  for (int i = 1; i < Machine::kKeyQueueSize; ++i) chord += "+'a'";
  EXPECT_EQ(drive::ParseScript(chord)[0].keys.size(), 64u);
  EXPECT_THROW(drive::ParseScript(chord + "+'a'"), drive::ScriptError);
}

// The compact form of a script gives back the steps the script parses to: keys of one and two
// bytes (a function key's first byte is 0), a full chord, waits and snapshots.
TEST(Script, TheCompactFormGivesBackEveryStep) {
  // The name a comes back near the end of the script, so a repeated snapshot name has to survive
  // the compact form as well.
  std::string script = "wait=0.25 snap=a ";
  for (const KeyName& key : kKeyNames) script += std::string(key.token) + " ";
  std::string chord = "F1";
  for (int i = 1; i < Machine::kKeyQueueSize; ++i) chord += "+'x'";
  // 31536000 is the longest wait the parser takes; one second more is among the rejected tokens
  // above.
  script += chord + " RET+'+' wait=31536000 snap=a snap=b.2 wait=0";
  const std::vector<drive::Step> expected = drive::ParseScript(script);
  // StepsFrom turns the compact script into a source that is called once per step, so the steps
  // come out in order and cannot be indexed like the expected ones.
  const drive::StepSource compact = drive::StepsFrom(drive::ParseCompactScript(script));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const std::optional<drive::Step> step = compact();
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->kind, expected[i].kind);
    EXPECT_EQ(step->keys, expected[i].keys);
    // Compared exactly, without a tolerance: a wait must come back as the same double the plain
    // parser gives.
    EXPECT_EQ(step->seconds, expected[i].seconds);
    EXPECT_EQ(step->name, expected[i].name);
  }
  // After the last step the source answers with an empty optional, which is how a reader learns
  // that the script is over.
  EXPECT_FALSE(compact().has_value());
  EXPECT_THROW(drive::ParseCompactScript("RET FOO"), drive::ScriptError);
}

TEST(TextSnapshot, CharactersOnceAndColoursByCell) {
  // The text functions below take no machine argument, yet their output is read from m.machine, so
  // m has to exist before the first of them is called.
  HeadlessMachine m;
  SetTextColour(4);
  MoveCursor(1, 1);
  PrintText(Sjis("aｽ萬　b"), false);
  SetTextColour(7);
  MoveCursor(2, 79);
  PrintText(Sjis("九"), false);  // the last two columns of the row
  MoveCursor(3, 1);
  PrintText(Sjis("一二"), false);
  MoveCursor(3, 2);
  PrintText("x", false);  // breaks 一 and leaves its left half a blank
  std::istringstream lines(TextSnapshot(m.machine));
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // 25 rows of characters, one empty line and 25 rows of colours make 51. Row r of the screen is
  // therefore all[r - 1] for its characters and all[r + 25] for its colours.
  ASSERT_EQ(all.size(), 51u);
  // The text fills seven columns: one each for a, the half-width kana and b, two each for the wide
  // character and the wide blank. That leaves 73 blanks.
  EXPECT_EQ(all[0], "aｽ萬　b" + std::string(73, ' '));
  EXPECT_EQ(all[1], std::string(78, ' ') + "九");
  EXPECT_EQ(all[2], " x二" + std::string(76, ' '));
  EXPECT_EQ(all[25], "");
  // A wide character is written once above but has a colour digit for both of its cells, hence
  // 4444 for the first three characters. The wide blank shows no glyph and gives two dots.
  EXPECT_EQ(all[26], "4444..4" + std::string(73, '.'));
  EXPECT_EQ(all[27], std::string(78, '.') + "77");
  EXPECT_EQ(all[28], ".777" + std::string(76, '.'));
  // A colour row has one ASCII character per cell, so its byte size equals the column count. The
  // character rows are UTF-8 and have no such fixed size.
  for (int row = 26; row < 51; ++row) EXPECT_EQ(all[row].size(), 80u) << row;
}

TEST(SoundLog, LinesOfTheThreeKinds) {
  // The time counts billionths of a second and is printed in seconds, rounded to two places: 1.234
  // gives 1.23, and 61.006 below gives 61.01 without being split into minutes. A gap leaves out
  // the frequency, and a stop leaves out the length too.
  EXPECT_EQ(SoundLogLine({1'234'000'000, SoundEvent::kTone, 784, 31}), "1.23 tone 784 31");
  EXPECT_EQ(SoundLogLine({0, SoundEvent::kGap, 0, 4}), "0.00 gap 4");
  EXPECT_EQ(SoundLogLine({61'006'000'000, SoundEvent::kStop, 0, 0}), "61.01 stop");
}

// What a run leaves: each snapshot's text and picture, and the sound log.
struct Record {
  std::vector<std::string> snapshots;
  std::vector<std::string> sounds;
  int status = -1;
};

// Plays the script once from the given clock. The callbacks hold a reference to the local record,
// which works because Run has finished with them before the record is returned.
Record RunRecorded(const std::string& script, double clock, bool skipIdleWaits) {
  Record record;
  drive::Session session;
  session.steps = drive::StepsFrom(drive::ParseScript(script));
  session.clock = clock;
  session.skipIdleWaits = skipIdleWaits;
  session.onSnapshot = [&record](const Machine& machine, const std::string& name) {
    Picture picture;
    ComposePicture(machine, picture);
    // The name stands first and ends at the newline, so a failed comparison can print it without
    // the rest.
    record.snapshots.push_back(name + "\n" + TextSnapshot(machine) +
                               std::string(picture.begin(), picture.end()));
  };
  session.onSound = [&record](const SoundEvent& event) {
    record.sounds.push_back(SoundLogLine(event));
  };
  record.status = session.Run([] { ProgramMain(ProgramOptions{}); });
  return record;
}

// A wait that passes in one step leaves the same snapshots and the same sound log as the same
// wait poll by poll: on the idle menu, on a problem with the timer off, with the timer running
// (its display, the chime and a midnight), and with a key pressed at the end of a wait.
TEST(Session, AWaitSkippedInOneStepLeavesWhatItLeavesPollByPoll) {
  struct Case {
    const char* name;
    std::string script;
    double clock;
  };
  const std::string run = program_test::StartRun(7);
  // The clock is in seconds of the day. The timer case starts at 86000 and waits 2 and then 400
  // seconds, so it passes 86400 with the timer on; the last case passes it on the menu, half a
  // second after its start.
  const Case cases[] = {
      {"menu", "wait=2000.005 snap=a DOWN wait=1000 snap=b UP wait=0.0105 snap=c ESC", 43200},
      {"problem", run + "wait=3000.3 snap=a SPACE SPACE wait=1 snap=b ESC ESC", 43200},
      {"timer", run + "wait=2 ROLLUP wait=400 snap=a SPACE SPACE wait=5 ROLLDOWN wait=700 snap=b",
       86000},
      {"midnight", "wait=1000 snap=a RET wait=2 snap=b", 86399.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Record skipped = RunRecorded(c.script, c.clock, true);
    const Record polled = RunRecorded(c.script, c.clock, false);
    EXPECT_EQ(skipped.status, polled.status);
    // The loop indexes both lists by the same i, so unequal lengths must stop the test here.
    ASSERT_EQ(skipped.snapshots.size(), polled.snapshots.size());
    for (std::size_t i = 0; i < skipped.snapshots.size(); ++i) {
      // Compared inside EXPECT_TRUE so that a failure does not print the strings, which hold whole
      // pictures as raw bytes.
      EXPECT_TRUE(skipped.snapshots[i] == polled.snapshots[i])
          << skipped.snapshots[i].substr(0, skipped.snapshots[i].find('\n'));
    }
    EXPECT_EQ(skipped.sounds, polled.sounds);
  }
}

}  // namespace
