// The settings page (F1 on the menu), the settings file and how a start reads it: in-process for
// what the page shows and sounds, through tenpaku-drive --settings for what is kept.
#include "control/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "control/program.h"
#include "front_ends/seam/host_options.h"
#include "front_ends/seam/settings_place.h"
#include "screens/screen_layout.h"
#include "screens/settings_screen.h"
#include "tests/program/harness.h"
#include "tests/support/temp_folder.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

// The value column of the page's rows.
constexpr int kValueColumn = 46;
constexpr int kValueWidth = 16;

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ShownValue(const Shot& shot, int row) {
  return Trim(shot.Text(SettingsScreenRow(row), kValueColumn, kValueWidth));
}

// The clicks the arrow keys of a script make: one each, whether or not the value moves.
std::vector<int> ClicksOf(const std::string& keys) {
  std::istringstream in(keys);
  std::vector<int> clicks;
  for (std::string key; in >> key;) {
    if (key == "UP" || key == "DOWN") clicks.push_back(kClickUpDown);
    if (key == "LEFT" || key == "RIGHT") clicks.push_back(kClickLeftRight);
  }
  return clicks;
}

// A run of the whole program whose settings page hands its changes to `changes`.
struct KeptRun {
  std::vector<std::pair<Settings, Settings>> changes;
  Outcome Run(std::string_view script, const ProgramOptions& options = {},
              std::string commandLine = "") {
    return RunScript(script, std::move(commandLine), 43200, [this, &options] {
      ProgramMain(options, [this](const Settings& before, const Settings& after) {
        changes.emplace_back(before, after);
      });
    });
  }
};

TEST(SettingsPage, F1ShowsTheProgramsSettingsAndEscapeReturnsToTheSameMenuKeepingNothing) {
  KeptRun run;
  const Outcome outcome = run.Run("wait=3 DOWN HELP ESC snap=menu F1 snap=page ESC snap=back");
  const Shot& page = outcome["page"];
  EXPECT_EQ(Trim(page.Row(7)), "［設定］");
  const std::vector<std::string> shown = {"日本語", "オフ",   "1面待ち以上",
                                          "オン",   "漢数字", "単色"};
  for (int row = 0; row < kSettingsRows; ++row) {
    EXPECT_EQ(ShownValue(page, row), shown[static_cast<std::size_t>(row)]) << row;
    // The cursor arrow stands before the first row only.
    EXPECT_EQ(page.Text(SettingsScreenRow(row), 10, 2), row == 0 ? "→" : "  ") << row;
  }
  // The menu comes back as it was after the help pages, its cursor on the sort row with the
  // count highlight.
  EXPECT_EQ(outcome["back"].Rows(), outcome["menu"].Rows());
  EXPECT_EQ(outcome["back"].Colours(), outcome["menu"].Colours());
  EXPECT_EQ(outcome["back"].pixels, outcome["menu"].pixels);
  EXPECT_TRUE(run.changes.empty());
}

struct RowCase {
  const char* name;
  std::string keys;   // after F1
  int row;            // the row whose value shows
  const char* shown;  // its value on the page
  Settings after;
};

TEST(SettingsPage, EachRowTakesItsValuesWithTheMenusClicks) {
  const auto with = [](void (*change)(Settings&)) {
    Settings settings;
    change(settings);
    return settings;
  };
  const Settings english = with([](Settings& s) { s.language = Language::kEnglish; });
  const Settings colour = with([](Settings& s) { s.colour = true; });
  const std::vector<RowCase> cases = {
      {"language", "RIGHT", 0, "English", english},
      {"language back", "RIGHT RIGHT LEFT", 0, "日本語", Settings{}},
      {"answer mode", "DOWN RIGHT", 1, "オン", with([](Settings& s) { s.answer = true; })},
      {"floor of waits", "DOWN DOWN RIGHT RIGHT RIGHT", 2, "4面待ち以上",
       with([](Settings& s) { s.minWaits = 4; })},
      {"floor stops at 9", "DOWN DOWN " + Repeat("RIGHT", 10), 2, "9面待ち以上",
       with([](Settings& s) { s.minWaits = 9; })},
      {"floor stops at 1", "DOWN DOWN LEFT", 2, "1面待ち以上", Settings{}},
      {"review off", "DOWN DOWN DOWN RIGHT", 3, "オフ", with([](Settings& s) { s.review = false; })},
      {"review stops at on", "DOWN DOWN DOWN LEFT", 3, "オン", Settings{}},
      {"tile numerals", "DOWN DOWN DOWN DOWN RIGHT", 4, "算用数字",
       with([](Settings& s) { s.digits = true; })},
      {"tile colours", "DOWN DOWN DOWN DOWN DOWN RIGHT", 5, "カラー", colour},
      {"down stops at the last row", Repeat("DOWN", 7) + "RIGHT", 5, "カラー", colour},
      {"up stops at the first row", "UP RIGHT", 0, "English", english},
      {"other keys do nothing", "RET SPACE 'a' F1 HELP", 0, "日本語", Settings{}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeptRun run;
    const Outcome outcome = run.Run("wait=3 F1 wait=1 snap=a " + c.keys + " wait=1 snap=b ESC");
    const Shot& page = outcome["b"];
    EXPECT_EQ(ShownValue(page, c.row), c.shown);
    for (int row = 0; row < kSettingsRows; ++row) {
      // The chosen row's value stands black in its white box, the others white on black.
      const int screenRow = SettingsScreenRow(row);
      const std::string value = page.Text(screenRow, kValueColumn, kValueWidth);
      const int first = kValueColumn + static_cast<int>(value.find_first_not_of(' '));
      EXPECT_EQ(page.Colour(screenRow, first), row == c.row ? '0' : '7') << row;
      EXPECT_EQ(page.Pixel((kValueColumn - 1) * 8 + 1, (screenRow - 1) * 16 + 1),
                row == c.row ? 7 : 0)
          << row;
      EXPECT_EQ(page.Text(SettingsScreenRow(row), 10, 2), row == c.row ? "→" : "  ") << row;
    }
    EXPECT_EQ(Frequencies(outcome.TonesBetween("a", "b")), ClicksOf(c.keys));
    if (c.after == Settings{}) {
      EXPECT_TRUE(run.changes.empty());
    } else {
      ASSERT_EQ(run.changes.size(), 1u);
      EXPECT_EQ(run.changes[0].first, Settings{});
      EXPECT_EQ(run.changes[0].second, c.after);
    }
  }
}

TEST(SettingsPage, TheMenuAndTheRunsTakeTheSettingsAtOnce) {
  KeptRun run;
  // English, answer mode on, a floor of 3 waits and colour tiles; then a 4-tile run.
  const Outcome outcome = run.Run(
      "wait=3 snap=before F1 RIGHT DOWN RIGHT DOWN RIGHT RIGHT DOWN DOWN DOWN RIGHT snap=page "
      "ESC snap=menu RET wait=3 snap=run");
  // The page follows its language and tile colours as they change.
  EXPECT_EQ(Trim(outcome["page"].Row(7)), "[ SETTINGS ]");
  EXPECT_EQ(outcome["before"].Colour(4, 39), '7');
  EXPECT_EQ(outcome["page"].Colour(4, 39), outcome["menu"].Colour(4, 39));
  EXPECT_NE(outcome["menu"].Colour(4, 39), '7');
  const Shot& menu = outcome["menu"];
  EXPECT_EQ(Trim(menu.Row(7)), "[ MENU ]");
  EXPECT_NE(menu.Row(23).find("Records"), std::string::npos);  // answer mode's TAB
  const Shot& problem = outcome["run"];
  EXPECT_NE(problem.Row(11).find("Which tiles win?"), std::string::npos);
  EXPECT_NE(problem.Row(kDigitLegendRow).find("Enter waits"), std::string::npos);
  std::string screen;
  for (const std::string& row : problem.Rows()) screen += row + "\n";
  EXPECT_NE(screen.find("3 or more waits"), std::string::npos);
  ASSERT_EQ(run.changes.size(), 1u);
  EXPECT_EQ(run.changes[0].second.minWaits, 3);
}

// -C on the command line shows as colour tiles on the page, and the page takes them away.
TEST(SettingsPage, TheColourOfTheCommandLineShowsAndGoes) {
  KeptRun run;
  const Outcome outcome = run.Run(
      "wait=3 snap=before F1 DOWN DOWN DOWN DOWN DOWN snap=page LEFT ESC snap=menu", {}, "-C");
  EXPECT_EQ(ShownValue(outcome["page"], 5), "カラー");
  EXPECT_NE(outcome["before"].Colour(4, 39), '7');
  EXPECT_EQ(outcome["menu"].Colour(4, 39), '7');
  ASSERT_EQ(run.changes.size(), 1u);
  EXPECT_TRUE(run.changes[0].first.colour);
  EXPECT_FALSE(run.changes[0].second.colour);
}

TEST(SettingsFile, EveryValueOfEveryRowReadsBackAsWritten) {
  for (const SettingRow& row : SettingRows()) {
    for (int value = 0; value < static_cast<int>(row.words.size()); ++value) {
      Settings settings;
      row.set(settings, value);
      ASSERT_EQ(row.get(settings), value) << row.key;
      const std::string text = SettingsText(settings);
      EXPECT_NE(text.find("\n" + std::string(row.key) + "=" +
                          std::string(row.words[static_cast<std::size_t>(value)]) + "\n"),
                std::string::npos)
          << text;
      std::string error;
      EXPECT_EQ(SettingsOfText(text, error), settings) << text << error;
    }
  }
}

TEST(SettingsFile, ReadsWhatItKnowsAndRefusesTheRest) {
  Settings english;
  english.language = Language::kEnglish;
  Settings floor5;
  floor5.minWaits = 5;
  struct Case {
    const char* name;
    const char* text;
    std::optional<Settings> read;
    const char* error;  // a part of the reason when refused
  };
  const std::vector<Case> cases = {
      {"rows left out keep their defaults", "[tenpaku settings]\nlanguage=en\n", english, ""},
      {"blanks, comments and CRLF", "# mine\r\n\r\n[tenpaku settings]\r\n min-waits = 5 \r\n",
       floor5, ""},
      {"no heading", "language=en\n", std::nullopt, "not a settings file"},
      {"another program's file", "[General]\nlanguage=en\n", std::nullopt, "not a settings file"},
      {"empty", "", std::nullopt, "empty"},
      {"an unknown key", "[tenpaku settings]\nvolume=9\n", std::nullopt, "line 2"},
      {"a value out of range", "[tenpaku settings]\nlanguage=en\nmin-waits=0\n", std::nullopt,
       "line 3"},
      {"no equals sign", "[tenpaku settings]\nanswer\n", std::nullopt, "line 2"},
      {"binary",
       "\x7f"
       "ELF\x02\x01",
       std::nullopt, "not a settings file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(SettingsOfText(c.text, error), c.read);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(SettingsFile, KeepsOnlyTheRowsThePlayerChanged) {
  Settings kept;  // the file: English
  kept.language = Language::kEnglish;
  Settings before = kept;  // this run: --lang=ja
  before.language = Language::kJapanese;
  Settings after = before;  // the page: answer mode on
  after.answer = true;
  const Settings next = KeptAfter(kept, before, after);
  EXPECT_EQ(next.language, Language::kEnglish);
  EXPECT_TRUE(next.answer);
  // Changed back to what it was at the start: nothing to keep.
  EXPECT_EQ(KeptAfter(kept, before, before), kept);
}

// Settings under the options given: what an option names wins, the rest is the settings'.
TEST(SettingsFile, OptionsGivenWinOverTheSettingsUnderThem) {
  HostOptions under;
  under.program.language = Language::kEnglish;
  under.program.review = false;  // kept off, which no option changes
  under.program.minWaits = 4;
  under.commandLine = "-C";
  const ParsedOptions plain = ParseOptions(kTenpaku, {}, under);
  ASSERT_EQ(plain.error, "");
  EXPECT_EQ(plain.options.program, under.program);
  EXPECT_EQ(plain.options.commandLine, "-C");
  const ParsedOptions given = ParseOptions(kTenpaku, {"--lang=ja", "--min-waits=2", "x"}, under);
  ASSERT_EQ(given.error, "");
  EXPECT_EQ(given.options.program.language, Language::kJapanese);
  EXPECT_EQ(given.options.program.minWaits, 2);
  EXPECT_FALSE(given.options.program.review);
  EXPECT_EQ(given.options.commandLine, "x");
  // --review given still wants answer mode.
  EXPECT_NE(ParseOptions(kTenpaku, {"--review"}).error, "");
}

// tenpaku-drive --settings FILE: what a start reads and what the settings page keeps.
class SettingsProcess : public ::testing::Test {
 protected:

  // Runs the driver with --settings, these keys and these arguments; its exit status.
  int Drive(const std::string& keys, const std::vector<std::string>& arguments = {},
            bool settings = true) {
    std::string command = "XDG_CONFIG_HOME='" + (dir_ / "xdg").string() + "' '" +
                          TENPAKU_DRIVE_PATH + "' --out '" + (dir_ / "out").string() +
                          "' --keys '" + keys + "'";
    if (settings) command += " --settings '" + file_.string() + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " 2>'" + (dir_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Row `row` (1..25) of a snapshot's text.
  std::string SnapRow(const std::string& name, int row) const {
    std::istringstream in(Read(dir_ / "out" / (name + ".txt")));
    std::string line;
    for (int i = 0; i < row && std::getline(in, line); ++i) {
    }
    return Trim(line);
  }
  // The files in the settings' folder.
  std::vector<std::string> Folder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempFolder scratch_{"tenpaku-settings"};
  const fs::path dir_ = scratch_.path();
  const fs::path file_ = dir_ / "config" / "settings.ini";
};

// F1, English, answer mode on, ESC; each a start of its own.
constexpr const char* kEnglishAnswer = "wait=3 F1 RIGHT DOWN RIGHT ESC snap=menu";

TEST_F(SettingsProcess, TheNextStartReadsWhatThePageKept) {
  ASSERT_EQ(Drive("wait=3 snap=menu"), 0);
  EXPECT_FALSE(fs::exists(file_));  // nothing changed, nothing written
  ASSERT_EQ(Drive(kEnglishAnswer), 0);
  EXPECT_EQ(Read(file_),
            "[tenpaku settings]\nlanguage=en\nanswer=on\nmin-waits=1\nreview=on\n"
            "numerals=kanji\ntiles=plain\n");
  EXPECT_EQ(Folder(), std::vector<std::string>{"settings.ini"});  // no file left beside it
  ASSERT_EQ(Drive("wait=3 snap=menu"), 0);
  EXPECT_EQ(SnapRow("menu", 7), "[ MENU ]");
  EXPECT_EQ(SnapRow("menu", 23).substr(0, 3), "TAB");
  EXPECT_EQ(Read(dir_ / "stderr"), "");
}

TEST_F(SettingsProcess, AnOptionGivenWinsForItsRunAndIsNotKept) {
  Write(file_, "[tenpaku settings]\nlanguage=en\ntiles=colour\n");
  const auto mtime = fs::last_write_time(file_);
  ASSERT_EQ(Drive("wait=3 F1 snap=page ESC snap=menu", {"--lang=ja"}), 0);
  EXPECT_EQ(SnapRow("menu", 7), "［メニュ－］");
  EXPECT_EQ(SnapRow("page", SettingsScreenRow(5)).find("カラー") != std::string::npos, true);
  EXPECT_EQ(fs::last_write_time(file_), mtime);  // the page changed nothing
  // A change on the page keeps that row and leaves the option's out.
  ASSERT_EQ(Drive("wait=3 F1 DOWN RIGHT ESC", {"--lang=ja"}), 0);
  EXPECT_EQ(Read(file_),
            "[tenpaku settings]\nlanguage=en\nanswer=on\nmin-waits=1\nreview=on\n"
            "numerals=kanji\ntiles=colour\n");
  // The command line's tail replaces the colour of the settings.
  ASSERT_EQ(Drive("wait=3 F1 snap=page ESC", {"--", "-x"}), 0);
  EXPECT_NE(SnapRow("page", SettingsScreenRow(5)).find("Plain"), std::string::npos);
}

TEST_F(SettingsProcess, ADamagedFileSaysSoOnceGivesTheDefaultsAndStaysUntilThePlayerSaves) {
  const std::string damaged = "[tenpaku settings]\nlanguage=klingon\n";
  Write(file_, damaged);
  ASSERT_EQ(Drive("wait=3 F1 snap=page ESC snap=menu"), 0);
  const std::string error = Read(dir_ / "stderr");
  EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_EQ(SnapRow("menu", 7), "［メニュ－］");
  EXPECT_EQ(Read(file_), damaged);
  ASSERT_EQ(Drive(kEnglishAnswer), 0);
  EXPECT_EQ(Read(file_),
            "[tenpaku settings]\nlanguage=en\nanswer=on\nmin-waits=1\nreview=on\n"
            "numerals=kanji\ntiles=plain\n");
}

TEST_F(SettingsProcess, WithoutSettingsTheDriverNeitherReadsNorWritesAny) {
  Write(dir_ / "xdg" / "tenpaku" / "settings.ini", "[tenpaku settings]\nlanguage=en\n");
  ASSERT_EQ(Drive(kEnglishAnswer, {}, false), 0);
  EXPECT_EQ(Read(dir_ / "xdg" / "tenpaku" / "settings.ini"), "[tenpaku settings]\nlanguage=en\n");
  EXPECT_FALSE(fs::exists(file_));
  ASSERT_EQ(Drive("wait=3 snap=menu", {}, false), 0);
  EXPECT_EQ(SnapRow("menu", 7), "［メニュ－］");
}

// The file is the user's alone when new; an earlier file keeps its mode; a link at the name is
// replaced, its target left as it was.
TEST_F(SettingsProcess, AWrittenFileIsPrivateWhenNewAndKeepsAnEarlierMode) {
  const mode_t mask = umask(022);
  Settings english;
  english.language = Language::kEnglish;
  const std::string text = SettingsText(english);
  struct Case {
    const char* name;
    int earlier;  // the earlier file's mode; -1 for none
    bool link;    // the name is a link to the earlier file
    mode_t expected;
  };
  for (const Case& c : {Case{"new", -1, false, 0600}, Case{"earlier", 0644, false, 0644},
                        Case{"link", 0644, true, 0600}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    const fs::path outside = dir_ / "outside.ini";
    if (c.earlier >= 0) {
      Write(c.link ? outside : file_, "earlier");
      fs::permissions(c.link ? outside : file_, static_cast<fs::perms>(c.earlier));
    }
    if (c.link) {
      fs::create_directories(file_.parent_path());
      fs::create_symlink(outside, file_);
    }
    ASSERT_EQ(WriteSettingsFile(file_.string(), english), "");
    EXPECT_EQ(Read(file_), text);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
    EXPECT_EQ(static_cast<mode_t>(fs::status(file_).permissions()), c.expected);
    EXPECT_EQ(Folder(), std::vector<std::string>{"settings.ini"});
    if (c.link) {
      EXPECT_EQ(Read(outside), "earlier");
    }
  }
  umask(mask);
}

// A write that cannot be done says why, in the line the driver writes to standard error.
TEST_F(SettingsProcess, AFailedWriteSaysWhy) {
  fs::create_directories(file_);  // the name is a folder
  EXPECT_EQ(WriteSettingsFile(file_.string(), Settings{}), "cannot write: it is a folder");
  ASSERT_EQ(Drive(kEnglishAnswer), 0);
  const std::string error = Read(dir_ / "stderr");
  EXPECT_NE(error.find("tenpaku: settings " + file_.string() + ": cannot write: it is a folder\n"),
            std::string::npos)
      << error;
  EXPECT_TRUE(fs::is_directory(file_));

  fs::remove_all(dir_ / "config");
  Write(dir_ / "config", "a file where the folder should be");
  EXPECT_EQ(WriteSettingsFile(file_.string(), Settings{}).rfind("cannot make its folder: ", 0), 0u);
}

// A history that cannot be opened (its folder is a file) is said on the menu once, also when
// the settings page turns answer mode on; the stderr line says why.
TEST(HistoryNote, TheMenuSaysOnceThatTheRunKeepsNoHistory) {
  const fs::path blocker = fs::temp_directory_path() / ("tenpaku-note-" + std::to_string(getpid()));
  std::ofstream(blocker) << "not a folder";
  ProgramOptions broken;
  broken.historyFile = (blocker / "history.sqlite3").string();
  ProgramOptions answer = broken;
  answer.answer = true;
  ProgramOptions english = answer;
  english.language = Language::kEnglish;
  struct Case {
    const char* what;
    ProgramOptions options;
    const char* script;
    const char* note;  // on row 24 of snap "first"; never on "again"
  };
  const std::vector<Case> cases = {
      {"answer mode", answer, "wait=3 snap=first HELP ESC snap=again",
       "履歴を保存できないため、今回の成績は記録されません"},
      {"in English", english, "wait=3 snap=first HELP ESC snap=again",
       "The history cannot be kept: this run keeps no records"},
      {"answer mode from the settings page", broken,
       "wait=3 F1 DOWN RIGHT ESC snap=first F1 ESC snap=again",
       "履歴を保存できないため、今回の成績は記録されません"},
      {"without answer mode", broken, "wait=3 snap=first F1 ESC snap=again", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = RunScript(c.script, "", 43200, {}, c.options);
    EXPECT_EQ(Trim(outcome["first"].Row(24)), c.note);
    // The note stands beside the menu, which it leaves as it was.
    std::vector<std::string> rows = outcome["first"].Rows();
    rows[23] = outcome["again"].Row(24);
    EXPECT_EQ(rows, outcome["again"].Rows());
    EXPECT_EQ(Trim(outcome["again"].Row(24)), "");
  }
  fs::remove(blocker);
}

// The environment's variable `name` set (or unset, for nullptr) while the object lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

TEST(SettingsPlace, TheUsersFileFollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* config;
    const char* home;
    const char* path;
  };
  const std::vector<Case> cases = {
      {"/c", "/h", "/c/tenpaku/settings.ini"},
      {"relative", "/h", "/h/.config/tenpaku/settings.ini"},
      {nullptr, "/h", "/h/.config/tenpaku/settings.ini"},
      {nullptr, "", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config ? c.config : "-") + " " + (c.home ? c.home : "-"));
    const ScopedEnv config("XDG_CONFIG_HOME", c.config);
    const ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultSettingsPath(), c.path);
  }
}

// tenpaku reads the user's file under its options; the driver only the file --settings names.
TEST(SettingsPlace, AStartReadsTheUsersFileOnlyWhereItShould) {
  const fs::path folder = fs::temp_directory_path() / ("tenpaku-place-" + std::to_string(getpid()));
  fs::create_directories(folder / "tenpaku");
  std::ofstream(folder / "tenpaku" / "settings.ini") << "[tenpaku settings]\nlanguage=en\n";
  const ScopedEnv config("XDG_CONFIG_HOME", folder.c_str());
  struct Case {
    const char* what;
    Programs program;
    std::vector<std::string> args;
    bool userByDefault;
    Language language;
  };
  const std::vector<Case> cases = {
      {"tenpaku", kTenpaku, {}, true, Language::kEnglish},
      {"tenpaku with --lang", kTenpaku, {"--lang=ja"}, true, Language::kJapanese},
      {"the driver", kDrive, {"--out=x"}, false, Language::kJapanese},
      {"the driver with --settings",
       kDrive,
       {"--out=x", "--settings=" + (folder / "tenpaku" / "settings.ini").string()},
       false,
       Language::kEnglish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StartOptions start = ParseOverSettings(c.program, c.args, c.userByDefault);
    ASSERT_EQ(start.parsed.error, "");
    EXPECT_EQ(start.parsed.options.program.language, c.language);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace program_test
