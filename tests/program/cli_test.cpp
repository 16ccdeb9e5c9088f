// tenpaku-drive as a process: its options, exit status and the files it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/screen.h"
#include "machine/version.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the driver through the shell and judges it from outside, by its exit status, its two output
// streams and the files under --out. Drive() leaves the streams in dir_, where Stderr() and
// Lines() read them back; a later run overwrites them, and also the files of a shared out_, so a
// test must read one run's results before it starts the next. gtest builds a new fixture for each
// test, which keeps one test's members apart from another's. IsColourLine() and IsSoundLogLine()
// check the form of a line where its exact content doesn't matter.
class DriveProcess : public ::testing::Test {
 protected:

  // Runs the driver with these arguments (each quoted for the shell); its exit status.
  int Drive(const std::vector<std::string>& arguments) {
    std::string command = std::string("'") + TENPAKU_DRIVE_PATH + "'";
    // Single quotes keep blanks, as in " -c" or a whole key script, inside one argument. An
    // argument must not hold a single quote itself, since that would end the quoting.
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " >'" + (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    // A run that did not exit normally gives -1, which equals neither of the statuses 0 and 2 that
    // the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Colour lines are plain ASCII, one character per text column, so the byte length is also the
  // width in columns. Text lines hold UTF-8 and could not be measured this way.
  static bool IsColourLine(const std::string& line) {
    return line.size() == kTextColumns && line.find_first_not_of("01234567.") == std::string::npos;
  }

  // "SECONDS tone HZ TICKS", "SECONDS gap TICKS" or "SECONDS stop", seconds to two decimals.
  static bool IsSoundLogLine(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    const auto number = [](const std::string& word) {
      return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
    };
    if (words.empty()) return false;
    const std::size_t point = words[0].find('.');
    // Exactly two characters must follow the point: in "0.00" it stands at 1 and the size is 4.
    // number() refuses an empty word, a sign and a second point, so ".00" and "-1.00" fail too.
    if (point == std::string::npos || point + 3 != words[0].size() ||
        !number(words[0].substr(0, point)) || !number(words[0].substr(point + 1))) {
      return false;
    }
    // The word count is compared exactly, so a line with a missing or an extra field is refused.
    if (words.size() == 4 && words[1] == "tone") return number(words[2]) && number(words[3]);
    if (words.size() == 3 && words[1] == "gap") return number(words[2]);
    return words.size() == 2 && words[1] == "stop";
  }

  // A file that can't be opened gives no lines rather than an error, so callers check the size
  // before they index. A newline at the end of the file adds no empty line.
  static std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  std::string Stderr() const {
    std::ifstream file(dir_ / "stderr");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  TempFolder scratch_{"tenpaku-drive"};
  // Members are initialised in the order they are declared: dir_ needs scratch_, and out_ needs
  // dir_. out_ is only a path here; no folder is made for it.
  const fs::path dir_ = scratch_.path();
  const fs::path out_ = dir_ / "out";
};

TEST_F(DriveProcess, WritesSnapshotsAndTheSoundLogAndExitsWithTheProgramsStatus) {
  ASSERT_EQ(Drive({"--out", out_.string(), "--keys", "snap=menu ESC"}), 0);
  for (const char* name : {"menu.png", "menu.txt", "last.png", "last.txt", "sound.log"}) {
    EXPECT_TRUE(fs::exists(out_ / name)) << name;
  }
  const std::vector<std::string> text = Lines(out_ / "menu.txt");
  // The layout is 25 text rows, an empty line, then 25 colour rows. Screen row r has its text at
  // index r - 1 and its colours at 25 + r, so text index 17 pairs with colour index 26 + 17 = 43.
  ASSERT_EQ(text.size(), 51u);
  EXPECT_NE(text[1].find("麻雀待牌鍛錬『テ ン 白』" + std::string(kVersion)), std::string::npos);
  EXPECT_EQ(text[25], "");
  for (std::size_t row = 26; row < 51; ++row) {
    EXPECT_TRUE(IsColourLine(text[row])) << row;
  }

  const std::vector<std::string> log = Lines(out_ / "sound.log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "0.00 tone 131 33000");  // the start-up tone
  for (const std::string& line : log) EXPECT_TRUE(IsSoundLogLine(line)) << line;
  EXPECT_NE(log.back().find(" stop"), std::string::npos);  // the end stops the sound
}

TEST_F(DriveProcess, AUsedUpScriptWritesTheLastSnapshotAndExitsZero) {
  ASSERT_EQ(Drive({"--out", out_.string(), "--keys", "RET"}), 0);
  const std::vector<std::string> text = Lines(out_ / "last.txt");
  ASSERT_EQ(text.size(), 51u);
  EXPECT_NE(text[10].find("何待ちですか?"), std::string::npos);
  EXPECT_TRUE(fs::exists(out_ / "last.png"));
}

TEST_F(DriveProcess, CommandTailAndClock) {
  // The suit row is red exactly in the colour style.
  const std::vector<std::pair<std::vector<std::string>, char>> cases{
      {{}, '7'},           {{"--", "-C"}, '4'}, {{"--", " -c"}, '4'}, {{"--", "-C "}, '7'},
      {{"--", "-x"}, '7'},
  };
  // The cases fix how the tail is read: a blank before the switch and a small letter are accepted,
  // while a blank after it leaves the plain style.
  for (const auto& [tail, suitColour] : cases) {
    std::vector<std::string> arguments{"--out", out_.string(), "--keys", "RET"};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    ASSERT_EQ(Drive(arguments), 0);
    // Index 47 is 26 + 21, the colours of screen row 22, and [2] is its third column.
    EXPECT_EQ(Lines(out_ / "last.txt")[47][2], suitColour) << (tail.empty() ? "" : tail[1]);
  }
  // The clock seeds the hands: another start time gives other problems.
  std::vector<std::string> numerals;
  for (const char* clock : {"100", "50000.25"}) {
    ASSERT_EQ(Drive({"--out", out_.string(), "--clock", clock, "--keys",
                     "RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RET"}),
              0);
    // Kept before the next run writes over last.txt. Index 20 is the text of screen row 21.
    numerals.push_back(Lines(out_ / "last.txt")[20]);
  }
  EXPECT_NE(numerals[0], numerals[1]);
}

TEST_F(DriveProcess, LanguageOption) {
  struct Case {
    std::vector<std::string> options;
    const char* question;  // on row 11 of the problem screen
  };
  // Both spellings of the option are tried, with "=" and with the value as the next argument. When
  // it is given twice the last one counts.
  const Case cases[] = {{{}, "何待ちですか?"},
                        {{"--lang=ja"}, "何待ちですか?"},
                        {{"--lang", "en"}, "Which tiles win?"},
                        {{"--lang=en", "--lang=ja"}, "何待ちですか?"}};
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--out", out_.string(), "--keys", "RET"};
    arguments.insert(arguments.begin(), c.options.begin(), c.options.end());
    ASSERT_EQ(Drive(arguments), 0);
    EXPECT_NE(Lines(out_ / "last.txt")[10].find(c.question), std::string::npos) << c.question;
  }
  EXPECT_EQ(Drive({"--lang=fr", "--out", out_.string(), "--keys", "RET"}), 2);
  EXPECT_NE(Stderr().find("--lang wants ja or en"), std::string::npos) << Stderr();
}

TEST_F(DriveProcess, BadArgumentsAreRefusedBeforeAnythingRuns) {
  // Some cases sit just past a limit: 86400 is one more than the last whole second of a day, and
  // 1e9 seconds is far more than a year of about 31.5 million. "last" is refused because the
  // driver uses that name for its own final snapshot.
  const std::vector<std::vector<std::string>> cases{
      {"--out", "OUT", "--keys", "RET FOO"},
      {"--out", "OUT", "--keys", "snap=../escape"},
      {"--keys", "RET"},
      {"--out", "OUT", "--clock", "86400"},
      {"--out", "OUT", "--clock", "noon"},
      {"--out", "OUT", "--speed", "2"},
      {"--out"},
      {"--out", "OUT", "--keys", "RET wait=1e10"},
      {"--out", "OUT", "--keys", "RET wait=1e9"},
      {"--out", "OUT", "--keys", "snap=last"},
      {"--out", "OUT", "--keys", "snap=" + std::string(201, 'a')},
      {"--out", "OUT", "--keys", "RET", "--keys", "ESC"},
      {"--out", "OUT", "--keys", "RET", "--keys-file", "-"},
      {"--out", "OUT", "--keys-file", "NO-SUCH-FILE"},
      {"--out", "OUT", "--keys", "RET", "--history", "--answer"},
  };
  // Taken by copy, so that the word OUT can be replaced by this test's own folder.
  for (std::vector<std::string> arguments : cases) {
    for (std::string& argument : arguments) {
      if (argument == "OUT") argument = out_.string();
    }
    SCOPED_TRACE(arguments.back());
    EXPECT_EQ(Drive(arguments), 2);
    // Even when --out itself is good, its folder must not be made before the other arguments have
    // been checked.
    EXPECT_FALSE(fs::exists(out_));
    // What is wrong and a line that points to --help, not the whole usage.
    const std::string error = Stderr();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 2) << error;
    EXPECT_TRUE(error.ends_with("\nsee tenpaku-drive --help for the usage\n")) << error;
  }
  EXPECT_EQ(Drive({"--out", out_.string(), "--keys", "RET FOO"}), 2);
  EXPECT_NE(Stderr().find("\"FOO\""), std::string::npos);
  EXPECT_EQ(Drive({"--out", out_.string(), "--keys", "RET wait=1e10"}), 2);
  EXPECT_NE(Stderr().find("beyond a year"), std::string::npos);
  // An option that wants a value does not take the next option for it.
  EXPECT_EQ(Drive({"--out", out_.string(), "--history", "--answer", "--keys", "RET"}), 2);
  EXPECT_NE(Stderr().find("option --history needs a value"), std::string::npos) << Stderr();
}

TEST_F(DriveProcess, HelpExplainsTheClockAndTheScript) {
  EXPECT_EQ(Drive({"--help"}), 0);
  std::ifstream file(dir_ / "stdout");
  std::stringstream help;
  help << file.rdbuf();
  for (const char* text : {"--clock SECONDS", "since", "midnight", "--keys-file", "ROLLDOWN",
                           "wait=S", "snap=NAME", "PageDown"}) {
    EXPECT_NE(help.str().find(text), std::string::npos) << text;
  }
}

TEST_F(DriveProcess, AScriptOfAnyLengthFromAFileOrStandardInput) {
  // Longer than a command line may be: 200,000 waits, then ESC twice.
  std::string script;
  // Seven characters a turn, about 1.4 million in all. Each wait is zero, so the length grows
  // without adding program time.
  for (int i = 0; i < 200'000; ++i) script += "wait=0 ";
  script += "ESC ESC";
  const fs::path file = dir_ / "script.txt";
  // The unnamed stream is closed at the end of this statement, so the whole script is on disk
  // before the driver opens it. With a named stream the tail could still be in its buffer.
  std::ofstream(file) << script;
  EXPECT_EQ(Drive({"--out", out_.string(), "--keys-file", file.string()}), 0);
  EXPECT_TRUE(fs::exists(out_ / "last.txt"));
  // Built by hand because Drive() does not redirect standard input. The separate folder out2 keeps
  // the first run's last.txt from satisfying the check below.
  const std::string command = std::string("'") + TENPAKU_DRIVE_PATH + "' --out '" +
                              (dir_ / "out2").string() + "' --keys-file - <'" + file.string() +
                              "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::exists(dir_ / "out2" / "last.txt"));
}

// Under --min-waits=9 every 13-tile problem is 1 1 1 2 3 4 5 6 7 8 9 9 9, so the judged guesses
// are known: all nine numbers, then 1 and 5 alone.
TEST_F(DriveProcess, TheTextSnapshotShowsTheJudgedGuessItsMarksTheVerdictAndTheTally) {
  // From a file: the digit tokens' quotes would end the shell's quoting.
  const fs::path script = dir_ / "script.txt";
  std::ofstream(script) << "RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RET wait=3 '1' '2' '3' '4' '5' "
                           "'6' '7' '8' '9' wait=1 SPACE wait=1 snap=right SPACE '1' '5' wait=1 "
                           "SPACE wait=1 snap=wrong";
  ASSERT_EQ(
      Drive({"--out", out_.string(), "--answer", "--min-waits=9", "--keys-file", script.string()}),
      0);
  const std::string blanks43(43, ' ');
  const std::string nine = "一 二 三 四 五 六 七 八 九";
  const std::vector<std::string> right = Lines(out_ / "right.txt");
  ASSERT_EQ(right.size(), 51u);
  EXPECT_NE(right[6].find("9面待ち以上"), std::string::npos);
  // The text is UTF-8, where a column is not a byte offset, so the tally is found by its label.
  // The blanks at the end are compared as well, since snapshot lines keep them.
  EXPECT_EQ(right[6].substr(right[6].find("成績")), "成績 1／1   ");
  EXPECT_EQ(right[17], blanks43 + "正解    " + nine + "   ");
  EXPECT_EQ(right[18].substr(right[18].find("◯")), "◯ ◯ ◯ ◯ ◯ ◯ ◯ ◯ ◯   ");
  EXPECT_EQ(right[26 + 17], std::string(43, '.') + "2222....22.22.22.22.22.22.22.22.22...");
  // Number t starts at column index 51 + 3 * (t - 1), so 5 is at 63. A colour line can be cut at
  // 51 directly, one byte being one column.
  EXPECT_EQ(right[26 + 18].substr(51), "22.22.22.22.22.22.22.22.22...");
  const std::vector<std::string> wrong = Lines(out_ / "wrong.txt");
  ASSERT_EQ(wrong.size(), 51u);
  // Both picks of the second guess are waits, yet the seven missed ones make it wrong: two judged,
  // still one right.
  EXPECT_EQ(wrong[6].substr(wrong[6].find("成績")), "成績 1／2   ");
  EXPECT_EQ(wrong[17], blanks43 + "不正解  " + nine + "   ");
  EXPECT_EQ(wrong[18].substr(wrong[18].find("◯")), "◯ ＋ ＋ ＋ ◯ ＋ ＋ ＋ ＋   ");
  // 43 blanks, six columns of verdict and two more blanks again lead to 51. Colour 4 marks the
  // wrong verdict, 2 the picked waits 1 and 5, and 6 the waits left out.
  EXPECT_EQ(wrong[26 + 17], std::string(43, '.') + "444444..22.66.66.66.22.66.66.66.66...");
  EXPECT_EQ(wrong[26 + 18].substr(51), "22.66.66.66.22.66.66.66.66...");
}

TEST_F(DriveProcess, AFailedWriteEndsWithAClearMessageAndStatusTwo) {
  struct Case {
    const char* file;
    const char* keys;
  };
  for (const Case& c : {Case{"sound.log", "ESC ESC"}, Case{"menu.png", "snap=menu ESC ESC"},
                        Case{"menu.txt", "snap=menu ESC ESC"}}) {
    SCOPED_TRACE(c.file);
    // Clears the folder that the case before put in a file's place; otherwise that earlier
    // obstacle could fail this run instead.
    fs::remove_all(out_);
    fs::create_directories(out_);
    // A directory can't be opened as a file for writing whatever the user's rights, so this works
    // for root too, where a read-only file would not.
    fs::create_directory(out_ / c.file);  // a name that cannot be written
    EXPECT_EQ(Drive({"--out", out_.string(), "--keys", c.keys}), 2);
    EXPECT_NE(Stderr().find(std::string("cannot write ") + (out_ / c.file).string()),
              std::string::npos)
        << Stderr();
  }
}

// A link already in --out under a name the driver writes is replaced by the new file; the file
// it points at is never opened.
TEST_F(DriveProcess, LinksInTheOutFolderAreReplacedNotFollowed) {
  fs::create_directories(out_);
  const fs::path outside = dir_ / "outside";
  std::ofstream(outside) << "keep";
  for (const char* name : {"sound.log", "menu.png", "menu.txt", "last.txt"}) {
    fs::create_symlink(outside, out_ / name);
  }
  ASSERT_EQ(Drive({"--out", out_.string(), "--keys", "snap=menu ESC ESC"}), 0) << Stderr();
  for (const char* name : {"sound.log", "menu.png", "menu.txt", "last.txt"}) {
    // symlink_status looks at the entry itself. Asking about the path alone would follow a link to
    // "outside", a regular file, and pass even if the link were still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out_ / name))) << name;
  }
  // Together with the check above this shows both halves: the link is gone and its target still
  // holds its one line.
  EXPECT_EQ(Lines(outside), std::vector<std::string>{"keep"});
  EXPECT_EQ(Lines(out_ / "menu.txt").size(), 51u);
}

}  // namespace
