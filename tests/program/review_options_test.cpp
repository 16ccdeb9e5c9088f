// Review is on in answer mode unless --review=off: the default asks for nothing that a run
// without answer mode or without a history would have to refuse, while --review named does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front_ends/seam/host_options.h"

namespace {

TEST(ReviewOption, IsOnByDefaultOffWithOffAndAskedForOnlyWhenNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
    bool review;
  };
  const std::vector<Case> cases{
      {{}, "", true},
      {{"--answer"}, "", true},
      {{"--answer", "--no-history"}, "", true},
      {{"--answer", "--review"}, "", true},
      {{"--answer", "--review=on"}, "", true},
      {{"--answer", "--review=off"}, "", false},
      {{"--review=off"}, "", false},
      {{"--answer", "--review=off", "--no-history"}, "", false},
      {{"--review"}, "--review works in answer mode: add --answer", true},
      {{"--answer", "--review", "--no-history"},
       "--review needs the history that --no-history leaves out",
       true},
      {{"--answer", "--review=maybe"},
       "--review takes no value (or on or off), not \"maybe\"",
       true},
  };
  for (const Programs program : {kTenpaku, kDrive}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = c.args;
      if (program == kDrive) args.push_back("--out=o");
      SCOPED_TRACE(args.empty() ? "(none)" : args.back());
      const ParsedOptions parsed = ParseOptions(program, args);
      EXPECT_EQ(parsed.error, c.error);
      if (c.error.empty()) {
        EXPECT_EQ(parsed.options.program.review, c.review);
      }
    }
  }
}

}  // namespace
