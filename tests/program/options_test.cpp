// The one table of options: each program takes its rows in both forms, refuses bad values
// naming the allowed ones, never takes the next option as a value, and the README's synopses
// name the options as the table has them.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "front_ends/seam/host_options.h"

namespace {

// Runs the option parser, the help texts and the README against the rows that OptionTable()
// returns, so that a row added or changed in one place shows up wherever the others lag behind.
// Parsing tests go through Parse, which first adds what a program cannot do without, or call the
// parser directly when that addition would get in the way. The README test works in two stages:
// ReadmeSynopses gathers the text for each program, then OptionsNamedIn splits it into names and
// values to compare with the rows. The loops over the programs draw on kPrograms, whose names must
// match both the help texts and the README.
struct ProgramName {
  Programs program;
  const char* name;
};
constexpr ProgramName kPrograms[] = {
    {kTenpaku, "tenpaku"}, {kDrive, "tenpaku-drive"}, {kStats, "tenpaku-stats"}};

// A value each option takes, so that each row can be given in both forms.
std::string GoodValue(const OptionRow& row) {
  // The key is the row's own value text, so rows that share a placeholder such as FILE share a
  // sample. A row with a new placeholder needs an entry here, because at() throws for a key it
  // does not find.
  static const std::map<std::string, std::string> kValues = {
      {"N", "3"},          {"4:3|1:1", "4:3"},    {"K", "5"},
      {"ja|en", "en"},     {"FILE", "h.sqlite3"}, {"DIR", "out"},
      {"SECONDS", "3600"}, {"SCRIPT", "RET"},     {"DATE", "2026-01-02"},
      {"CSV", "h.csv"},
  };
  return kValues.at(std::string(row.value));
}

// The arguments that tenpaku-drive needs whatever else it is given.
std::vector<std::string> Needed(Programs program) {
  return program == kDrive ? std::vector<std::string>{"--out=o"} : std::vector<std::string>{};
}

ParsedOptions Parse(Programs program, std::vector<std::string> args) {
  const std::vector<std::string> needed = Needed(program);
  // They go in front so that the tested arguments keep the end of the line: an option there still
  // lacks its value, and nothing added can land behind a "--", where it would count as command
  // line.
  args.insert(args.begin(), needed.begin(), needed.end());
  return ParseOptions(program, args);
}

TEST(OptionTable, EveryValueTakesBothFormsAlike) {
  for (const auto& [program, name] : kPrograms) {
    for (const OptionRow& row : OptionTable()) {
      // Parse already supplies --out for the driver, so testing that row here would give it twice.
      if ((row.programs & program) == 0 || !row.TakesValue() || row.name == "--out") continue;
      SCOPED_TRACE(std::string(name) + " " + std::string(row.name));
      const std::string value = GoodValue(row);
      const ParsedOptions joined = Parse(program, {std::string(row.name) + "=" + value});
      const ParsedOptions apart = Parse(program, {std::string(row.name), value});
      // Both forms must parse before their options are compared. The comparisons below only show
      // that the forms agree; what the values become is checked in the next test. A field that a
      // new option sets is covered only once it is compared here too.
      EXPECT_EQ(joined.error, "");
      EXPECT_EQ(apart.error, "");
      EXPECT_EQ(apart.options.program, joined.options.program);
      EXPECT_EQ(apart.options.scale, joined.options.scale);
      EXPECT_EQ(apart.options.aspect43, joined.options.aspect43);
      EXPECT_EQ(apart.options.drive.clock, joined.options.drive.clock);
      EXPECT_EQ(apart.options.drive.keys, joined.options.drive.keys);
      EXPECT_EQ(apart.options.stats.since, joined.options.stats.since);
      EXPECT_EQ(apart.options.stats.png, joined.options.stats.png);
      // An empty rest shows that the separate value was taken by its option. In "--lang en", an
      // "en" left over would otherwise end up here.
      EXPECT_EQ(apart.options.commandLine, "");
    }
  }
}

TEST(OptionTable, OptionsSetWhatTheySayInEachProgram) {
  const ParsedOptions tenpaku =
      ParseHostOptions({"--answer", "--min-waits", "4", "--lang", "en", "--history", "h", "-C"});
  // The parsed fields are worth checking only when there is no error, so a failure stops the test
  // here.
  ASSERT_EQ(tenpaku.error, "");
  EXPECT_TRUE(tenpaku.options.program.answer);
  EXPECT_EQ(tenpaku.options.program.minWaits, 4);
  EXPECT_EQ(tenpaku.options.program.language, Language::kEnglish);
  EXPECT_EQ(tenpaku.options.program.historyFile, "h");
  EXPECT_EQ(tenpaku.options.commandLine, "-C");

  // The driver refuses a bare -C, as the table of bad command lines below shows, so "--" has to
  // come before it. --review stands ahead of --answer on purpose of the check: its need for answer
  // mode must not depend on the order.
  const ParsedOptions drive = ParseOptions(
      kDrive, {"--out", "o", "--clock=60", "--keys-file", "-", "--review", "--answer", "--", "-C"});
  ASSERT_EQ(drive.error, "");
  EXPECT_EQ(drive.options.drive.out, "o");
  EXPECT_EQ(drive.options.drive.clock, 60);
  EXPECT_EQ(drive.options.drive.keysFile, "-");  // "-" alone is a value: standard input
  EXPECT_TRUE(drive.options.program.review);
  EXPECT_EQ(drive.options.commandLine, "-C");

  const ParsedOptions stats =
      ParseOptions(kStats, {"--history", "h", "--since", "2026-01-02", "--json", "--lang=en"});
  ASSERT_EQ(stats.error, "");
  EXPECT_EQ(stats.options.program.historyFile, "h");
  EXPECT_TRUE(stats.options.stats.since.has_value());
  EXPECT_TRUE(stats.options.stats.json);
  EXPECT_EQ(stats.options.program.language, Language::kEnglish);
}

TEST(OptionTable, BadCommandLinesAreRefusedNamingWhatIsWrong) {
  struct Case {
    Programs program;
    std::vector<std::string> args;
    std::string error;
  };
  // Messages are compared whole, so a change of wording must be made here as well. In the outside
  // text, the one byte 0x1B comes back as the four characters \x1B, and a value of 50 fours is
  // shown as its first 40 followed by three dots.
  const std::vector<Case> cases = {
      // A value is never the next option.
      {kDrive, {"--history", "--answer"}, "option --history needs a value"},
      {kTenpaku, {"--lang", "--answer"}, "option --lang needs a value"},
      {kStats, {"--png", "-h"}, "option --png needs a value"},
      {kTenpaku, {"--min-waits"}, "option --min-waits needs a value"},
      // Bad values, with the allowed ones.
      {kTenpaku, {"--min-waits=10"}, "--min-waits wants a whole number from 1 to 9, not \"10\""},
      {kDrive, {"--min-waits", "0"}, "--min-waits wants a whole number from 1 to 9, not \"0\""},
      {kTenpaku, {"--min-waits=5x"}, "--min-waits wants a whole number from 1 to 9, not \"5x\""},
      {kTenpaku, {"--lang=fr"}, "--lang wants ja or en, not \"fr\""},
      {kTenpaku, {"--scale", "17"}, "--scale wants a whole number from 1 to 16, not \"17\""},
      {kTenpaku, {"--aspect=16:9"}, "--aspect wants 4:3 or 1:1, not \"16:9\""},
      {kTenpaku, {"--answer=yes"}, "--answer takes no value (or 1 or 0), not \"yes\""},
      {kDrive,
       {"--clock=86400"},
       "--clock wants seconds since midnight, 0 <= SECONDS < 86400, not \"86400\""},
      {kStats, {"--until=yesterday"}, "--until wants a date as YYYY-MM-DD, not \"yesterday\""},
      {kTenpaku, {"--mute=1"}, "option --mute takes no value"},
      {kTenpaku, {"--history="}, "--history wants the name of a file"},
      // Outside text reaches a message escaped and cut short.
      {kTenpaku, {"--lang=\x1b[2J"}, "--lang wants ja or en, not \"\\x1B[2J\""},
      {kDrive, {"--bogus\x07"}, "unknown option --bogus\\x07"},
      {kTenpaku,
       {"--aspect=" + std::string(50, '4')},
       "--aspect wants 4:3 or 1:1, not \"" + std::string(40, '4') + "...\""},
      // Options of another program.
      {kTenpaku, {"--out=o"}, "unknown option --out=o"},
      {kDrive, {"--scale=2"}, "unknown option --scale=2"},
      {kStats, {"--answer"}, "unknown option --answer"},
      {kDrive, {"-C"}, "unknown option -C"},
      // Options that exclude or need each other.
      {kTenpaku, {"--history=h", "--no-history"}, "--history and --no-history exclude each other"},
      {kDrive, {"--review"}, "--review works in answer mode: add --answer"},
      {kDrive, {"--keys=RET", "--keys-file=f"}, "one script only: --keys or --keys-file, once"},
      {kStats, {"--import=c", "--csv"}, "--import takes no other option but --history"},
  };
  for (const Case& c : cases) {
    // front() needs at least one argument, so a case with an empty list cannot go in this table.
    SCOPED_TRACE(c.args.front());
    // Parse adds --out=o for the driver, so its cases meet the error they are about and not the
    // one for a missing --out.
    const ParsedOptions parsed = Parse(c.program, c.args);
    EXPECT_EQ(parsed.error, c.error);
  }
  // This calls ParseOptions directly, since Parse would supply the very option whose absence is
  // tested.
  EXPECT_EQ(ParseOptions(kDrive, {"--keys=RET"}).error, "--out DIR is required");
}

TEST(OptionTable, HelpOfEachProgramNamesItsOptionsAndNoOthers) {
  const std::map<Programs, std::string> help = {
      {kTenpaku, UsageText()}, {kDrive, DriveUsageText()}, {kStats, StatsUsageText()}};
  for (const auto& [program, name] : kPrograms) {
    SCOPED_TRACE(name);
    const std::string& text = help.at(program);
    // The blank after the name matters: without it, "usage: tenpaku" would also match the help of
    // tenpaku-drive.
    EXPECT_TRUE(text.starts_with(std::string("usage: ") + name + " ")) << text;
    for (const OptionRow& row : OptionTable()) {
      // The line break and two blanks tie the match to the start of a help line, as in "\n
      // --lang=ja|en", so a mention of the option within a sentence does not count.
      const std::string line =
          "\n  " + std::string(row.name) + (row.TakesValue() ? "=" + std::string(row.value) : "");
      if ((row.programs & program) != 0) {
        // A row of other programs may share its name with a row this program does take, and then
        // its line may rightly appear. Only a name that FindOption does not know for this program
        // must be absent.
        EXPECT_NE(text.find(line), std::string::npos) << line;
      } else if (FindOption(program, row.name) == nullptr) {
        EXPECT_EQ(text.find(line), std::string::npos) << line;
      }
    }
  }
  EXPECT_EQ(UsageText().find("tenpaku-drive"), std::string::npos);
}

std::string ReadmeText() {
  // A README that cannot be opened yields an empty text, which later fails as a missing synopsis.
  std::ifstream in(std::string(TENPAKU_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The README's synopsis lines of each program ("    tenpaku-stats [--history=FILE] ..." and
// the lines that go on with "[" after one), by program name.
std::map<std::string, std::string> ReadmeSynopses() {
  std::map<std::string, std::string> synopses;
  std::istringstream in(ReadmeText());
  std::string line;
  std::string current;
  while (std::getline(in, line)) {
    const std::size_t text = line.find_first_not_of(' ');
    // A blank line gives npos, which is not below 4 and so needs its own test. Either kind of line
    // ends the synopsis, and a later "[" line is then not joined to it.
    if (text == std::string::npos || text < 4) {
      current.clear();
      continue;
    }
    const std::string rest = line.substr(text);
    if (text == 4 && rest.starts_with("tenpaku")) {
      // The key is the whole first word, so "tenpaku-stats" does not fall under "tenpaku". With no
      // blank in the line, substr takes all of it.
      current = rest.substr(0, rest.find(' '));
      // Appending lets several synopses of one program add up under its name.
      synopses[current] += rest + "\n";
    } else if (!current.empty() && rest.starts_with('[')) {
      synopses[current] += rest + "\n";
    } else {
      current.clear();
    }
  }
  return synopses;
}

struct NamedOption {
  std::string name;   // "--lang"
  std::string value;  // "ja|en", or empty for an option written without one
};

// The options a synopsis names: "--name", "--name VALUE", "--name=VALUE" or "--name \"VALUE\"",
// where a value starts with none of blank, '[', ']', '|', '"' and '-'.
std::vector<NamedOption> OptionsNamedIn(std::string_view synopsis) {
  // The casts are needed because a char of non-ASCII text may be negative, which the <cctype>
  // functions do not accept.
  const auto isNameChar = [](char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0 ||
           std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '-';
  };
  // '|' is not among these, so "ja|en" stays one value; it is barred only as a first character,
  // where it separates alternatives.
  const auto endsValue = [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '[' || c == ']' || c == '"';
  };
  std::vector<NamedOption> named;
  std::size_t at = 0;
  while ((at = synopsis.find("--", at)) != std::string_view::npos) {
    std::size_t end = at + 2;
    // A "--" with no lower-case letter after it is the separator, not an option. The search moves
    // past it, or it would find the same place for ever.
    if (end == synopsis.size() || std::islower(static_cast<unsigned char>(synopsis[end])) == 0) {
      at = end;
      continue;
    }
    while (end < synopsis.size() && isNameChar(synopsis[end])) ++end;
    NamedOption option{std::string(synopsis.substr(at, end - at)), ""};
    // Unless a value is taken below, the search resumes right after the name, so in "--mute
    // --lang" the second option is still found.
    at = end;
    if (end < synopsis.size() && (synopsis[end] == ' ' || synopsis[end] == '=')) {
      std::size_t start = end + 1;
      if (start < synopsis.size() && synopsis[start] == '"') ++start;
      if (start < synopsis.size() && !endsValue(synopsis[start]) && synopsis[start] != '|' &&
          synopsis[start] != '-') {
        std::size_t stop = start;
        while (stop < synopsis.size() && !endsValue(synopsis[stop])) ++stop;
        option.value = std::string(synopsis.substr(start, stop - start));
        at = stop;
      }
    }
    named.push_back(std::move(option));
  }
  return named;
}

TEST(OptionTable, ASynopsisNamesItsOptionsWithTheirValues) {
  const std::vector<NamedOption> named = OptionsNamedIn(
      "tenpaku [--lang ja|en] [--scale=N] [--mute]\n  --keys \"SCRIPT\" -- -C [--x-y]");
  // The loop below indexes named by the expected entries, so the sizes must agree first. The five
  // leave out the lone "--" and -C.
  ASSERT_EQ(named.size(), 5u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"--lang", "ja|en"}, {"--scale", "N"}, {"--mute", ""}, {"--keys", "SCRIPT"}, {"--x-y", ""}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(named[i].name, expected[i].first);
    EXPECT_EQ(named[i].value, expected[i].second);
  }
}

TEST(OptionTable, ReadmesSynopsesAgreeWithIt) {
  const std::map<std::string, std::string> synopses = ReadmeSynopses();
  for (const auto& [program, name] : kPrograms) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(synopses.contains(name));
    const std::string& synopsis = synopses.at(name);
    std::set<std::string> named;
    for (const auto& [optionName, value] : OptionsNamedIn(synopsis)) {
      named.insert(optionName);
      const OptionRow* row = FindOption(program, optionName);
      // This stops the test on an unknown name, since row is dereferenced next.
      ASSERT_NE(row, nullptr) << optionName << " in: " << synopsis;
      const std::string allowed(row->value);
      // An option written bare must be one that takes no value. A written value may be the full
      // text or one alternative: with bars around both, "ja" is found in "|ja|en|" while "j" is
      // not.
      const bool valueAgrees =
          value.empty() ? !row->TakesValue()
                        : value == allowed ||
                              ("|" + allowed + "|").find("|" + value + "|") != std::string::npos;
      EXPECT_TRUE(valueAgrees) << optionName << " " << value << " (the table: " << allowed << ")";
    }
    // tenpaku's and tenpaku-stats' synopses name all their options; the driver's README gives
    // an example and leaves the rest to its --help.
    if (program == kDrive) continue;
    // The loop above goes from the README to the table; this one goes back, to catch rows the
    // synopsis leaves out. --help and --version may be missing from it.
    for (const OptionRow& row : OptionTable()) {
      if ((row.programs & program) == 0 || row.name == "--help" || row.name == "--version") {
        continue;
      }
      EXPECT_TRUE(named.contains(std::string(row.name))) << row.name;
    }
  }
}

}  // namespace
