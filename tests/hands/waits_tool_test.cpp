// tenpaku-waits run as a process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hands/hand_modes.h"
#include "tests/hands/complete_hands.h"
#include "tools/common/child_process.h"

namespace {

// RunTool fills this by position. The first two members have the same type, so swapping them would
// still compile and exchange the two streams.
struct ToolRun {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or 128 + the signal that ended it
};

// mkstemp writes the unique name over the X's in place and creates the file, which is then
// reopened by name to write the contents. The caller has to unlink it.
std::string TempFile(const std::string& contents) {
  std::string name = testing::TempDir() + "tenpaku-waits-XXXXXX";
  const int fd = mkstemp(name.data());
  EXPECT_GE(fd, 0);
  close(fd);
  // The unnamed stream is destroyed at the end of this statement, so the contents are flushed
  // before the name is handed out.
  std::ofstream(name, std::ios::binary) << contents;
  return name;
}

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  // An empty file makes this insertion set the failbit on text, but str() still returns the empty
  // string, which is what a silent stream should give.
  text << in.rdbuf();
  return text.str();
}

// All three streams are files rather than pipes, so neither side can block on a full pipe however
// much is fed in or printed. Without input the tool gets an empty file and meets its end at once.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "") {
  const std::string in = TempFile(input);
  const std::string out = TempFile("");
  const std::string err = TempFile("");
  std::vector<std::string> argv{TENPAKU_WAITS};
  argv.insert(argv.end(), args.begin(), args.end());
  const int status = WaitForChild(StartChild(argv, {.input = in, .output = out, .errors = err}));
  // The output is read only after the child has ended and before the files are unlinked.
  ToolRun run{ReadAll(out), ReadAll(err), status};
  unlink(in.c_str());
  unlink(out.c_str());
  unlink(err.c_str());
  return run;
}

TEST(WaitsToolTest, KnownHandsAsArguments) {
  const ToolRun run = RunTool({"2344", "12345", "34555", "4566678", "1111234", "33345678",
                               "2344456789", "22234566678", "2233445566778", "1112345678999"});
  EXPECT_EQ(run.out,
            "2344: 1 4\n"
            "12345: 3 6\n"
            "34555: 2 5\n"
            "4566678: 3 6 9\n"
            "1111234: 4\n"
            "33345678: 3 6 9\n"
            "2344456789: 1 4 7\n"
            "22234566678: 6 9\n"
            "2233445566778: 2 5 8\n"
            "1112345678999: 1 2 3 4 5 6 7 8 9\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(WaitsToolTest, AnyDigitOrderAndNotReadyHands) {
  const ToolRun run = RunTool({"4432", "9998765432111", "1357"});
  // The hand is echoed as typed, not sorted. A hand that is not ready is a valid answer: its line
  // stops at the colon, with no trailing space, and the status stays 0.
  EXPECT_EQ(run.out, "4432: 1 4\n9998765432111: 1 2 3 4 5 6 7 8 9\n1357:\n");
  EXPECT_EQ(run.status, 0);
}

TEST(WaitsToolTest, BadHandsAreReportedAndTheRestAnswered) {
  struct Case {
    std::string hand;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"12a4", "character 'a' is not a tile number 1-9"},
      {"1034", "character '0' is not a tile number 1-9"},
      {"2 344", "character ' ' is not a tile number 1-9"},
      {"123456", "6 tiles; a hand has 4, 5, 7, 8, 10, 11 or 13 tiles"},
      {"123", "3 tiles; a hand has 4, 5, 7, 8, 10, 11 or 13 tiles"},
      {"12345678912345", "14 tiles; a hand has 4, 5, 7, 8, 10, 11 or 13 tiles"},
      {"22222", "5 tiles of 2; there are only four of each number"},
      {"1", "1 tile; a hand has 4, 5, 7, 8, 10, 11 or 13 tiles"},
      {"2344p", "suit 'p': these hands are of the one suit the drill knows, the characters (m)"},
      {"23m44", "tile numbers after the last suit letter 'm'"},
      {"m2344", "suit letter 'm' without tile numbers before it"},
  };
  // A good hand stands before, between and after the bad ones, so each error must leave the next
  // line readable. The 11 cases therefore give 12 answers, which is why the loop below runs to i
  // <= cases.size().
  std::string input = "2344\n";
  std::string expectedErr;
  for (const auto& c : cases) {
    input += c.hand + "\n2344\n";
    expectedErr += c.hand + ": error: " + c.reason + "\n";
  }
  const ToolRun run = RunTool({}, input);
  std::string expectedOut;
  for (std::size_t i = 0; i <= cases.size(); ++i) expectedOut += "2344: 1 4\n";
  EXPECT_EQ(run.out, expectedOut);
  EXPECT_EQ(run.err, expectedErr);
  EXPECT_EQ(run.status, 1);

  // An empty argument counts as a hand and is reported, with nothing before the colon, whereas an
  // empty line on standard input is skipped.
  const ToolRun args = RunTool({"2344", "", "22222"});
  EXPECT_EQ(args.out, "2344: 1 4\n");
  EXPECT_EQ(
      args.err,
      ": error: empty hand\n22222: error: 5 tiles of 2; there are only four of each number\n");
  EXPECT_EQ(args.status, 1);
}

TEST(WaitsToolTest, LinesAreTrimmedAndBlankLinesAndAByteOrderMarkSkipped) {
  // The spaces also end the \xBF escape, which would otherwise swallow the digits of 2344 as
  // further hex digits.
  const ToolRun run = RunTool({}, "\xEF\xBB\xBF  2344\t\r\n\n12345\r\n   \n");
  EXPECT_EQ(run.out, "2344: 1 4\n12345: 3 6\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(WaitsToolTest, TheSuitLetterOfTheOneSuitMayBeWritten) {
  const ToolRun run = RunTool({"2344m", "2m3m4m4m", "23M44m"});
  EXPECT_EQ(run.out, "2344m: 1 4\n2m3m4m4m: 1 4\n23M44m: 1 4\n");
  EXPECT_EQ(run.status, 0);
}

TEST(WaitsToolTest, ABadHandIsQuotedShortAndWithoutControlBytes) {
  // The hand goes through standard input because an argument would end at the NUL. That byte is
  // appended as a counted string, since a plain literal would be cut off there.
  const std::string hand = "\x1B[2J" + std::string(1'000'000, 'x') + std::string(1, '\0');
  const ToolRun run = RunTool({}, hand + "\n2344\n");
  EXPECT_EQ(run.out, "2344: 1 4\n");
  // The quote covers the first 40 bytes of the hand: the escape byte, "[2J" and 36 of the x's. The
  // escape byte counts as one though it is printed as four characters.
  EXPECT_EQ(run.err, "\\x1B[2J" + std::string(36, 'x') +
                         "...: error: character 0x1B is not a tile number 1-9\n");
  EXPECT_EQ(run.status, 1);
}

TEST(WaitsToolTest, ReadAndWriteFailuresEndWithStatusOne) {
  // The quotes keep a path with spaces as one word for the shell.
  const std::string command = std::string("'") + TENPAKU_WAITS + "'";
  const auto status = [](const std::string& line) {
    const int raw = std::system(line.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  // /dev/full opens normally but refuses every write. An output this short may sit in a buffer
  // until the end, so the tool must also notice a failure in the last flush.
  EXPECT_EQ(status(command + " 2344 >/dev/full 2>/dev/null"), 1);
  EXPECT_EQ(status("echo 2344 | " + command + " >/dev/full 2>/dev/null"), 1);
  // Opening the root directory for reading succeeds, but reading from it fails, which must not
  // pass for an empty input.
  EXPECT_EQ(status(command + " </ >/dev/null 2>/dev/null"), 1);
  // The same command with a working output gives 0, so the first failure above comes from the
  // write.
  EXPECT_EQ(status(command + " 2344 >/dev/null"), 0);
}

TEST(WaitsToolTest, OptionsAndHelp) {
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: tenpaku-waits"), std::string::npos);
  // A wrong option ends with 2, apart from the 1 for bad hands, and before the valid hand after it
  // is answered.
  const ToolRun bad = RunTool({"--fast", "2344"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("unknown option --fast"), std::string::npos);
  const ToolRun dashes = RunTool({"--", "2344"});
  EXPECT_EQ(dashes.out, "2344: 1 4\n");
}

// Each explained split must be a pair (for pair sizes) and melds that use the hand plus the
// wait exactly.
TEST(WaitsToolTest, ExplainGivesAValidSplitForEachWait) {
  const std::vector<std::string> hands = {
      "2344", "34555", "1111234", "2233445566778", "1112345678999", "22234566678", "1357"};
  const ToolRun run = RunTool(std::vector<std::string>{"--explain"}, [&] {
    std::string input;
    for (const auto& h : hands) input += h + "\n";
    return input;
  }());
  EXPECT_EQ(run.status, 0);
  std::istringstream lines(run.out);
  std::string line;
  std::string hand;
  std::string waits;
  int explained = 0;
  // Each explanation line takes its wait off the front of waits, so anything left when the next
  // hand starts was never explained. The last hand has no successor and is checked after the loop.
  auto finishHand = [&] { EXPECT_EQ(waits, "") << hand << ": waits left unexplained"; };
  while (std::getline(lines, line)) {
    // Explanation lines are indented by two spaces; any other line opens a new hand.
    if (line.rfind("  ", 0) != 0) {
      finishHand();
      hand = line.substr(0, line.find(':'));
      waits.clear();
      for (char c : line.substr(line.find(':') + 1)) {
        if (c != ' ') waits += c;
      }
      continue;
    }
    ASSERT_GE(line.size(), 5u) << line;
    // In "  4: 44 *456 (two-sided)" the wait is at index 2 and the split starts at index 5,
    // running up to the bracket.
    const char wait = line[2];
    // This has to stop the test, because front() on an empty string is undefined.
    ASSERT_FALSE(waits.empty()) << line;
    EXPECT_EQ(wait, waits.front()) << hand << ": " << line;
    waits.erase(0, 1);
    hands_test::Counts want{};
    for (char c : hand) want[c - '0'] += 1;
    want[wait - '0'] += 1;
    // The split, then the basic wait in brackets.
    const std::size_t bracket = line.find(" (");
    ASSERT_NE(bracket, std::string::npos) << line;
    const std::string shape = line.substr(bracket);
    EXPECT_TRUE(shape == " (two-sided)" || shape == " (closed)" || shape == " (edge)" ||
                shape == " (pair wait)" || shape == " (double pair)")
        << line;
    hands_test::Counts got{};
    std::istringstream parts(line.substr(5, bracket - 5));
    std::string part;
    int pairs = 0;
    int starred = 0;
    while (parts >> part) {
      if (part[0] == '*') {
        // The group the wait completes holds it.
        part.erase(0, 1);
        ++starred;
        EXPECT_NE(part.find(wait), std::string::npos) << line;
      }
      for (char c : part) got[c - '0'] += 1;
      if (part.size() == 2) {
        EXPECT_EQ(part[0], part[1]) << line;
        ++pairs;
      } else {
        // Stops the test here because the checks below read part[2].
        ASSERT_EQ(part.size(), 3u) << line;
        const bool triplet = part[0] == part[1] && part[1] == part[2];
        const bool run3 = part[1] == part[0] + 1 && part[2] == part[1] + 1;
        EXPECT_TRUE(triplet || run3) << line;
      }
    }
    EXPECT_EQ(pairs, hands_test::PairKindOf(static_cast<int>(hand.size())) == 1 ? 1 : 0) << line;
    EXPECT_EQ(got, want) << hand << ": " << line;
    EXPECT_EQ(starred, 1) << line;
    ++explained;
  }
  finishHand();
  // One term for each ready hand in order; 1357 adds none. Without this total, an empty output
  // would pass the loop unchecked.
  EXPECT_EQ(explained, 2 + 2 + 1 + 3 + 9 + 2);
}

TEST(WaitsToolTest, ExplainMarksTheCompletedGroupAndNamesItsWait) {
  // One hand for each basic wait, in the order two-sided, closed, edge, double pair and pair wait.
  const ToolRun run = RunTool({"--explain", "4456", "1124", "1255", "1133", "1234"});
  EXPECT_EQ(run.out,
            "4456: 4 7\n"
            "  4: 44 *456 (two-sided)\n"  // the run, not the pair
            "  7: 44 *567 (two-sided)\n"
            "1124: 3\n"
            "  3: 11 *234 (closed)\n"
            "1255: 3\n"
            "  3: 55 *123 (edge)\n"
            "1133: 1 3\n"
            "  1: 33 *111 (double pair)\n"
            "  3: 11 *333 (double pair)\n"
            "1234: 1 4\n"
            "  1: *11 234 (pair wait)\n"
            "  4: *44 123 (pair wait)\n");
  EXPECT_EQ(run.status, 0);
}

// The tool answers every hand of every size like the reference, in one process.
TEST(WaitsToolTest, EveryHandOnStandardInput) {
  const hands_test::CompleteHands reference;
  std::string input;
  std::string expected;
  for (const HandMode& mode : kHandModes) {
    // Input and expected output grow in the same pass, so their lines stay in the same order.
    hands_test::ForEachHand(mode.TileCount, [&](const hands_test::Counts& counts) {
      const std::string written = hands_test::Written(counts);
      input += written + "\n";
      expected += written + ":";
      const auto waits = reference.Waits(counts, mode.PairKind, mode.MeldCount);
      for (int t = 1; t <= 9; ++t) {
        if (waits[t - 1] == 1) expected += " " + std::to_string(t);
      }
      expected += "\n";
    });
  }
  const ToolRun run = RunTool({}, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Compared as a bool because EXPECT_EQ would print both huge strings on a mismatch.
  EXPECT_TRUE(run.out == expected) << "output differs from the reference";
}

}  // namespace
