// The history across processes: a driver killed between two problems leaves every judged row
// readable; a read-only file is said and left alone; tenpaku-stats on a fixture history gives
// the expected table, CSV, JSON and chart, and clear errors.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "progress/history.h"
#include "tests/history/history_support.h"
#include "tests/program/harness.h"
#include "tests/support/png_reader.h"

namespace history_test {
namespace {

using ::testing::HasSubstr;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Starts `argv` with `env` added to the environment, its output into files of `folder`; as the
// unprivileged user "nobody" when `unprivileged` and the tests run as root.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const TempFolder& folder, bool unprivileged = false) {
  const std::string out = folder.File("stdout");
  const std::string err = folder.File("stderr");
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  dup2(outFd, 1);
  dup2(errFd, 2);
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  if (unprivileged && geteuid() == 0) {
    constexpr gid_t kNobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

Ran RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               bool unprivileged = false) {
  TempFolder folder;
  if (unprivileged) chmod(folder.path().c_str(), 0777);
  const pid_t pid = Start(argv, env, folder, unprivileged);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Bytes(folder.File("stdout")),
          Bytes(folder.File("stderr"))};
}

TEST(HistoryProcess, ADriverKilledBetweenTwoProblemsLeavesEveryJudgedRowReadable) {
  TempFolder folder;
  const std::string path = folder.File("h.sqlite3");
  constexpr int kJudged = 5;
  // Five problems judged, then the driver holds still on the sixth: its snapshot goes into a
  // FIFO that nobody reads.
  const std::string keys = program_test::StartRun(7) + "wait=3 " +
                           program_test::Repeat("'1' SPACE SPACE wait=0.2", kJudged) +
                           "snap=hold";
  std::filesystem::create_directories(folder.File("out"));
  ASSERT_EQ(mkfifo((folder.File("out") + "/hold.png").c_str(), 0600), 0);
  const pid_t pid = Start({TENPAKU_DRIVE_PATH, "--answer", "--history=" + path, "--out",
                           folder.File("out"), "--keys", keys},
                          {}, folder);
  int seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (seen < kJudged && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    try {
      seen = std::stoi(RawDb(path).Value("SELECT count(*) FROM problems"));
    } catch (const std::exception&) {
      // Not made yet.
    }
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(seen, kJudged);

  // Nothing closed the history: its log is still beside it, and holds every row.
  EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
  {
    RawDb raw(path);
    EXPECT_EQ(raw.Value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.Value("SELECT group_concat(id) FROM problems"), "1,2,3,4,5");
  }
  // The next run goes on keeping in it.
  std::string error;
  std::unique_ptr<History> history = History::Open(path, false, error);
  ASSERT_NE(history, nullptr) << error;
  HistoryRow row;
  row.tileCount = 7;
  history->Keep(row);
  EXPECT_EQ(row.id, kJudged + 1);
}

TEST(HistoryProcess, AReadOnlyHistoryIsSaidAndLeftAloneWhileTheDrillGoesOn) {
  TempFolder folder;
  chmod(folder.path().c_str(), 0755);
  const std::string path = folder.File("h.sqlite3");
  MakeFile(path, Fixture("history-v1.sql"));
  RawDb(path, SQLITE_OPEN_READWRITE).Exec("PRAGMA journal_mode = DELETE");
  chmod(path.c_str(), 0444);
  const std::string before = Bytes(path);
  const std::string out = folder.File("out");
  std::filesystem::create_directory(out);
  chmod(out.c_str(), 0777);
  // The unprivileged user may not reach the build folder (a clone in a private folder): the
  // driver runs from a copy in the test's own folder.
  const std::string drive = folder.File("tenpaku-drive");
  std::filesystem::copy_file(TENPAKU_DRIVE_PATH, drive);
  chmod(drive.c_str(), 0755);
  const Ran ran = RunProcess({drive, "--answer", "--history=" + path, "--out", out, "--keys",
                              "RET wait=3 '1' SPACE wait=0.5 snap=judged SPACE ESC wait=3 ESC"},
                             {}, true);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "tenpaku: history " + path + ": it is read-only; this run keeps no history\n");
  EXPECT_THAT(Bytes(out + "/judged.txt"), HasSubstr("正解"));
  EXPECT_EQ(Bytes(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST(HistoryProcess, TheDriverRefusesOptionsThatExcludeEachOther) {
  TempFolder folder;
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--review"}, "--review works in answer mode: add --answer"},
      {{"--answer", "--review", "--no-history"},
       "--review needs the history that --no-history leaves out"},
      {{"--history=a", "--no-history"}, "--history and --no-history exclude each other"},
      {{"--history="}, "--history wants the name of a file"},
  };
  for (const auto& [options, message] : cases) {
    std::vector<std::string> argv{TENPAKU_DRIVE_PATH, "--out", folder.File("out")};
    argv.insert(argv.end(), options.begin(), options.end());
    const Ran ran = RunProcess(argv);
    EXPECT_EQ(ran.status, 2) << message;
    EXPECT_THAT(ran.err, ::testing::StartsWith("tenpaku-drive: " + message + "\n"));
  }
}

// tenpaku-stats on the fixture history, as of 2026-12-20 in UTC.
class StatsTool : public ::testing::Test {
 protected:
  void SetUp() override { MakeFile(path_, Fixture("stats.sql")); }
  // The table in English, unless the options say otherwise (--import takes no --lang).
  Ran Stats(std::vector<std::string> options) const {
    const bool named = std::any_of(options.begin(), options.end(), [](const std::string& o) {
      return o.starts_with("--lang") || o.starts_with("--import") || o == "--help";
    });
    if (!named) options.push_back("--lang=en");
    options.insert(options.begin(), {TENPAKU_STATS_PATH, "--history=" + path_});
    return RunProcess(options, {"TZ=UTC"});
  }
  std::string Expected(const std::string& name) const {
    std::string text = Fixture(name);
    for (std::size_t at; (at = text.find("{HISTORY}")) != std::string::npos;) {
      text.replace(at, 9, path_);
    }
    return text;
  }
  TempFolder folder_;
  std::string path_ = folder_.File("history.sqlite3");
};

TEST_F(StatsTool, TheTableTheCsvAndTheJsonOfAFixture) {
  const Ran table = Stats({"--until=2026-12-20"});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out, Expected("stats-table.txt"));
  const Ran csv = Stats({"--until=2026-12-20", "--csv"});
  EXPECT_EQ(csv.out, Expected("stats.csv"));
  const Ran json = Stats({"--until", "2026-12-20", "--json"});
  EXPECT_EQ(json.out, Expected("stats.json"));
  EXPECT_EQ(json.err, "");
}

// The table follows --lang, Japanese by default as the program: its words, its columns aligned
// as the English table's, a Japanese character two columns wide.
TEST_F(StatsTool, TheTableIsInJapaneseUnlessAskedForEnglish) {
  const std::string options[] = {"", "--lang=ja"};
  for (const std::string& lang : options) {
    std::vector<std::string> argv{TENPAKU_STATS_PATH, "--history=" + path_, "--until=2026-12-20"};
    if (!lang.empty()) argv.push_back(lang);
    const Ran ran = RunProcess(argv, {"TZ=UTC"});
    EXPECT_EQ(ran.status, 0);
    std::istringstream lines(ran.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_GE(all.size(), 8u) << ran.out;
    EXPECT_EQ(all[0], "履歴: " + path_);
    EXPECT_EQ(all[1],
              "8 問 を判定 (2026-12-10 ～ 2026-12-20、BS で再生した 1 問は数えていません)。"
              "最近7日は 2026-12-14 ～ 2026-12-20。");
    EXPECT_EQ(all[3],
              "                  全期間                        最近7日"
              "                        それ以前");
    EXPECT_EQ(all[4],
              "枚数    問題数 正解率 中央値   平均    問題数 正解率 中央値   平均"
              "    問題数 正解率 中央値   平均");
    EXPECT_EQ(all[5],
              "    4        1   0.0%    7.0    7.0         1   0.0%    7.0    7.0"
              "         0      -      -      -");
    EXPECT_EQ(all.back(), "復習待ち (tenpaku --answer): 4枚 1手、7枚 1手、13枚 1手");
  }
}

TEST_F(StatsTool, SinceAndUntilChooseTheDays) {
  // Every row of the last three days of the fixture, the one after --until included.
  const Ran csv = Stats({"--since=2026-12-19", "--csv"});
  std::vector<std::string> ids;
  std::istringstream lines(csv.out);
  for (std::string line; std::getline(lines, line);) ids.push_back(line.substr(0, line.find(',')));
  EXPECT_THAT(ids, ::testing::ElementsAre("id", "7", "8", "9"));
  const Ran table = Stats({"--since=2026-12-19", "--until=2026-12-19"});
  EXPECT_THAT(table.out, HasSubstr("1 problem judged from 2026-12-19 to 2026-12-19;"));
  const Ran none = Stats({"--since=2027-01-01"});
  EXPECT_THAT(none.out, HasSubstr("No judged problems in these days.\n"));
  EXPECT_EQ(none.status, 0);
}

TEST_F(StatsTool, BadOptionsEndWithStatusTwoAndAnUnreadableHistoryWithOne) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad{
      {{"--bogus"}, "unknown option --bogus"},
      {{"--since=2026-13-01"}, "--since wants a date as YYYY-MM-DD, not \"2026-13-01\""},
      {{"--until=yesterday"}, "--until wants a date as YYYY-MM-DD, not \"yesterday\""},
      {{"--csv", "--json"}, "--csv and --json exclude each other"},
      {{"--csv=1"}, "option --csv takes no value"},
      {{"--lang=fr"}, "--lang wants ja or en, not \"fr\""},
      {{"--since=2026-12-20", "--until=2026-12-19"}, "--until is before --since"},
      {{"--png"}, "option --png needs a value"},
  };
  for (const auto& [options, message] : bad) {
    const Ran ran = Stats(options);
    EXPECT_EQ(ran.status, 2) << message;
    EXPECT_THAT(ran.err, ::testing::StartsWith("tenpaku-stats: " + message + "\nusage:"));
    EXPECT_EQ(ran.out, "");
  }
  WriteBytes(folder_.File("garbage"), std::string(4096, 'g'));
  MakeFile(folder_.File("foreign"), "CREATE TABLE t (x);");
  const std::vector<std::pair<std::string, std::string>> unreadable{
      {folder_.File("garbage"), "it is damaged or not an SQLite file; it is left as it is"},
      {folder_.File("foreign"), "it is not a history of tenpaku"},
  };
  for (const auto& [file, reason] : unreadable) {
    const Ran ran = RunProcess({TENPAKU_STATS_PATH, "--history=" + file});
    EXPECT_EQ(ran.status, 1) << file;
    EXPECT_EQ(ran.err, "tenpaku-stats: cannot read the history " + file + ": " + reason + "\n");
  }
  // No history at all is none yet, said in the table's language, Japanese as the program's.
  const struct {
    const char* lang;
    std::string said;
  } none[] = {
      {"--lang=en", "History: {FILE}\nNo history yet: tenpaku --answer keeps one there.\n"},
      {"--lang=ja", "履歴: {FILE}\n履歴はまだありません（tenpaku --answer で記録されます）。\n"},
      {"--lang=ja", "履歴: {FILE}\n履歴はまだありません（tenpaku --answer で記録されます）。\n"},
  };
  for (const auto& c : none) {
    std::vector<std::string> argv{TENPAKU_STATS_PATH, "--history=" + folder_.File("missing")};
    if (&c != &none[2]) argv.push_back(c.lang);
    const Ran missing = RunProcess(argv);
    EXPECT_EQ(missing.status, 0);
    std::string said = c.said;
    said.replace(said.find("{FILE}"), 6, folder_.File("missing"));
    EXPECT_EQ(missing.out, said);
    EXPECT_FALSE(std::filesystem::exists(folder_.File("missing")));
  }
  const Ran help = Stats({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, ::testing::StartsWith("usage: tenpaku-stats"));
}

// Rows the program would never write, put there by something else: each output leaves them out,
// the same as without them, and says how many on standard error.
TEST_F(StatsTool, RowsOfTheWrongFormAreLeftOutOfEveryOutputAndCounted) {
  RawDb(path_, SQLITE_OPEN_READWRITE)
      .Exec(
          "INSERT INTO problems VALUES"
          " (11, '', 0, 0, '', '', '', '', 0, 0, 0, 0, 0, 0),"
          " (12, '2026-12-16T12:00:00Z', 4, 1, '3334', '3334', '245', '=cmd|'' /C calc''!A0',"
          "  0, 700, 0, 0, 1, 0),"
          " (13, '2026-12-16T12:00:00Z', 4, 1, '3334', '3334', '245', '245', 1, 2147483647,"
          "  0, 0, 1, 0),"
          " (14, '2026-12-16T12:00:00Z', 9, 1, '123456789', '123456789', '369', '369', 1, 100,"
          "  0, 0, 1, 0),"
          " (15, '2026-02-30T12:00:00Z', 4, 1, '3334', '3334', '245', '245', 1, 100, 0, 0, 1, 0);");
  const std::string said =
      "tenpaku-stats: history " + path_ + ": 5 rows of the wrong form left out\n";
  const struct {
    std::vector<std::string> options;
    std::string expected;
  } cases[] = {
      {{"--until=2026-12-20"}, Expected("stats-table.txt")},
      {{"--until=2026-12-20", "--csv"}, Expected("stats.csv")},
      {{"--until=2026-12-20", "--json"}, Expected("stats.json")},
      {{"--until=2026-12-20", "--png=" + folder_.File("chart.png")}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.back());
    const Ran ran = Stats(c.options);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, c.expected);
    EXPECT_EQ(ran.err, said);
  }
  EXPECT_TRUE(std::filesystem::exists(folder_.File("chart.png")));
}

// A day's thinking time widens its column: every field stands apart, and the rows stay as long
// as the heading.
TEST_F(StatsTool, TheTableWidensAColumnForItsWidestFigure) {
  RawDb(path_, SQLITE_OPEN_READWRITE)
      .Exec(
          "INSERT INTO problems SELECT id + 100, '2026-12-20T10:00:00Z', 7, 1, '2345567',"
          " '2345567', '258', '258', 1, 8640000, 0, 0, 1, 0 FROM problems WHERE id <= 3;");
  const Ran ran = Stats({"--until=2026-12-20"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  std::istringstream lines(ran.out);
  std::vector<std::string> table;
  for (std::string line; std::getline(lines, line) && !line.starts_with("Times are");) {
    if (line.starts_with("tiles ") || !table.empty()) table.push_back(line);
  }
  ASSERT_EQ(table.size(), 4u) << ran.out;
  EXPECT_THAT(table[2], HasSubstr(" 86400.0 "));
  for (const std::string& line : table) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.size(), table[0].size());
    std::istringstream words(line);
    std::vector<std::string> fields{std::istream_iterator<std::string>(words),
                                    std::istream_iterator<std::string>()};
    EXPECT_EQ(fields.size(), 13u);
  }
}

// Reading leaves nothing beside the file: with no program keeping it, it is read as it stands;
// while one keeps it, its rows in the write-ahead log are read too.
TEST_F(StatsTool, ReadingLeavesNoFilesBesideTheHistoryAndReadsTheRowsOfARunningProgram) {
  const auto files = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--until=2026-12-20"}, {"--csv"}, {"--json"}}) {
    SCOPED_TRACE(options.back());
    const Ran ran = Stats(options);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_THAT(files(), ::testing::ElementsAre("history.sqlite3"));
  }
  std::string error;
  std::unique_ptr<History> running = History::Open(path_, false, error);
  ASSERT_NE(running, nullptr) << error;
  HistoryRow row;
  row.judgedAt = "2026-12-20T12:00:00Z";
  row.tileCount = 4;
  row.sorted = true;
  row.shownHand = row.sortedHand = "1113";
  row.waits = row.guess = "23";
  row.correct = true;
  ASSERT_TRUE(running->Keep(row));
  const Ran csv = Stats({"--csv"});
  EXPECT_THAT(csv.out, HasSubstr("\r\n" + std::to_string(row.id) + ",\"2026-12-20T12:00:00Z\","));
}

TEST_F(StatsTool, ImportPutsACsvsNewProblemsAmongTheKeptInTheOrderJudged) {
  const std::string header =
      "id,judged_at,tile_count,sorted,shown_hand,sorted_hand,waits,guess,correct,"
      "thinking_hundredths,hint_used,replay,min_waits,review,skipped\r\n";
  // Two problems judged before everything of the fixture, and one of its own rows again.
  const std::string fixture = Expected("stats.csv");
  const std::string firstRow =
      fixture.substr(header.size(), fixture.find("\r\n", header.size()) + 2 - header.size());
  const std::string csv = folder_.File("import.csv");
  WriteBytes(
      csv,
      header +
          "1,\"2026-12-01T08:00:00Z\",4,1,\"1113\",\"1113\",\"23\",\"2\",0,500,0,0,1,0,0\r\n"
          "2,\"2026-12-01T08:01:00Z\",4,1,\"1113\",\"1113\",\"23\",\"23\",1,400,0,0,1,0,0\r\n" +
          firstRow);
  const Ran ran = Stats({"--import=" + csv});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "imported 2 problems into " + path_ + " (1 kept already)\n");
  {
    RawDb db(path_);
    const auto rows = db.Query("SELECT id, judged_at, guess FROM problems ORDER BY id LIMIT 4");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "2026-12-01T08:00:00Z", "2"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "2026-12-01T08:01:00Z", "23"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "2026-12-10T09:00:00Z", "147"}));
    EXPECT_EQ(db.Query("SELECT count(*) FROM problems")[0][0], "12");  // the fixture's 10 and 2
  }
  const Ran again = Stats({"--import=" + csv});
  EXPECT_EQ(again.out, "imported 0 problems into " + path_ + " (3 kept already)\n");

  // A CSV with a fault changes nothing; --import stands alone.
  const std::string before = Bytes(path_);
  const struct {
    std::string rows;
    const char* fault;
  } faults[] = {
      {"1,\"2026-12-01T08:00:00Z\",4,1,\"1113\",\"1113\",\"24\",\"2\",0,5,0,0,1,0,0\r\n",
       "line 2: waits are not the hand's (23)"},
      {"1,\"2026-12-01T08:00:00Z\",4,1,\"1113\",\"1113\",\"23\",\"2\",0,5,0,0,1,0,0\r\n"
       "2,\"2026-12-01T08:00:09Z\",4,1,\"1113\",\"1113\",\"23\",\"\",0,5,0,0,1,0,2\r\n",
       "line 3: skipped wants 0 or 1"},
  };
  for (const auto& fault : faults) {
    WriteBytes(csv, header + fault.rows);
    const Ran bad = Stats({"--import=" + csv});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "tenpaku-stats: cannot import " + csv + ": " + fault.fault + "\n");
    EXPECT_EQ(Bytes(path_), before);
  }
  EXPECT_EQ(Stats({"--import=" + csv, "--csv"}).status, 2);
  EXPECT_EQ(Stats({"--import=" + folder_.File("none.csv")}).status, 1);
  WriteBytes(csv, "");
  const Ran empty = Stats({"--import=" + csv});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "tenpaku-stats: cannot import " + csv +
                           ": the file is empty (a history's CSV starts with a line naming its "
                           "columns)\n");
}

TEST_F(StatsTool, PngDrawsTheChartInTheProgramsEightColours) {
  const std::string png = folder_.File("chart.png");
  const Ran ran = Stats({"--until=2026-12-20", "--png=" + png});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "");
  const RgbImage image = ReadPng(png);
  ASSERT_EQ(image.width, kScreenWidth);
  ASSERT_EQ(image.height, kScreenHeight);
  const auto colour = [&image](int x, int y) {
    const std::size_t at = 3 * static_cast<std::size_t>(y * kScreenWidth + x);
    // Each channel is off or full: bit 2 red, bit 1 green, bit 0 blue.
    return (image.rgb[at] != 0 ? 4 : 0) | (image.rgb[at + 1] != 0 ? 2 : 0) |
           (image.rgb[at + 2] != 0 ? 1 : 0);
  };
  std::set<int> plotted;
  for (std::size_t i = 0; i < image.rgb.size(); ++i) {
    EXPECT_TRUE(image.rgb[i] == 0 || image.rgb[i] == 255) << i;
    if (image.rgb[i] != 0 && image.rgb[i] != 255) break;
  }
  for (int y = 88; y <= 376; ++y) {
    for (int x = 56; x <= 624; ++x) plotted.insert(colour(x, y));
  }
  // The axes in white, the dotted lines in blue; the lines of 7 and 13 tiles in cyan and
  // yellow, and the one point of 4 tiles in white: 7 seconds on 12-16, six days of ten along.
  EXPECT_EQ(colour(52, 150), 7);
  EXPECT_EQ(colour(300, 376), 7);
  EXPECT_TRUE(plotted.count(1) && plotted.count(3) && plotted.count(6));
  EXPECT_EQ(colour(60 + 560 * 6 / 10, 376 - 7 * 128 / 40), 7);
  // The 13-tile point of the last day, a 100 % day, stands at the top of the percent panel.
  EXPECT_EQ(colour(620, 88), 6);
}

}  // namespace
}  // namespace history_test
