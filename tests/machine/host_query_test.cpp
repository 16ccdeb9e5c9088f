// A web page's query read as the front ends' command-line options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front_ends/seam/host_options.h"

namespace {

TEST(HostQuery, GivesTheOptionsAndTheTailOfTheCommandLine) {
  struct Case {
    std::string query;
    std::vector<std::string> args;
    std::string commandLine;
  };
  const std::vector<Case> cases = {
      {"", {}, ""},
      {"?", {}, ""},
      {"tail=-C", {"--", "-C"}, "-C"},
      {"?tail=-C", {"--", "-C"}, "-C"},
      // Blanks stay in the tail: the console drops the leading ones and keeps the trailing.
      {"tail=+-c", {"--", " -c"}, " -c"},
      {"tail=-C%20", {"--", "-C "}, "-C "},
      // A tail that looks like an option is still the program's.
      {"tail=--mute", {"--", "--mute"}, "--mute"},
      {"aspect=4%3A3&mute&tail=-C", {"--aspect=4:3", "--mute", "--", "-C"}, "-C"},
      {"tail=-C&scale=2", {"--scale=2", "--", "-C"}, "-C"},
      {"&&mute&", {"--mute"}, ""},
      {"mute=&tail=-C", {"--mute", "--", "-C"}, "-C"},
      {"tail=", {}, ""},
      // A '%' without two hex digits is kept.
      {"tail=%zz%4", {"--", "%zz%4"}, "%zz%4"},
      {"tail=a%26b%3Dc", {"--", "a&b=c"}, "a&b=c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const std::vector<std::string> args = ArgsOfQuery(c.query);
    EXPECT_EQ(args, c.args);
    const ParsedOptions parsed = ParseHostOptions(args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.commandLine, c.commandLine);
  }
}

TEST(HostQuery, OptionsMeanWhatTheyMeanOnTheCommandLine) {
  const ParsedOptions parsed = ParseHostOptions(ArgsOfQuery("aspect=4:3&mute&fullscreen&scale=3"));
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.aspect43);
  EXPECT_TRUE(parsed.options.mute);
  EXPECT_TRUE(parsed.options.fullscreen);
  EXPECT_EQ(parsed.options.scale, 3);
  // A misspelt or bare option is refused as on the command line, naming what was written.
  EXPECT_NE(ParseHostOptions(ArgsOfQuery("colour")).error.find("--colour"), std::string::npos);
  EXPECT_NE(ParseHostOptions(ArgsOfQuery("tail")).error.find("--tail"), std::string::npos);
  EXPECT_NE(ParseHostOptions(ArgsOfQuery("scale=x")).error.find("\"x\""), std::string::npos);
}

}  // namespace
