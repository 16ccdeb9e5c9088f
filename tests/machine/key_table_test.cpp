// The one table of keys against the codes the machine must give, and against the README and
// usage texts that are written from it or must agree with it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "front_ends/seam/host_options.h"
#include "machine/key_table.h"

namespace {

TEST(KeyTable, TokensGiveTheMachinesKeyCodes) {
  struct Case {
    std::string token;
    std::string code;
  };
  // The PC's codes, written out here independently of the table.
  const std::vector<Case> cases = {
      {"UP", {"\0H", 2}},        {"DOWN", {"\0P", 2}},     {"LEFT", {"\0K", 2}},
      {"RIGHT", {"\0M", 2}},     {"HOME", {"\0G", 2}},     {"HELP", {"\0O", 2}},
      {"ROLLUP", {"\0Q", 2}},    {"ROLLDOWN", {"\0I", 2}}, {"INS", {"\0R", 2}},
      {"DEL", {"\0S", 2}},       {"ESC", "\x1B"},          {"RET", "\r"},
      {"SPACE", " "},            {"BS", "\b"},             {"TAB", "\t"},
      {"F1", {"\0\x3B", 2}},     {"F10", {"\0\x44", 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOfToken(c.token), c.code) << c.token;
  }
  // F10 is the last function key with a token, and tokens match by case.
  EXPECT_EQ(KeyOfToken("F11"), std::nullopt);
  EXPECT_EQ(KeyOfToken("up"), std::nullopt);
  // F5 lies four above the first code of its row: 0x3B + 4 = 0x3F plain, 0x54 + 4 = 0x58 shifted.
  EXPECT_EQ(FunctionKey(5), std::string("\0\x3F", 2));
  EXPECT_EQ(FunctionKey(5, true), std::string("\0\x58", 2));
  EXPECT_EQ(FunctionKey(10, true), std::string("\0\x5D", 2));
}

TEST(KeyTable, EveryPcKeyHasOneMeaningOnEachFrontEnd) {
  std::set<std::string_view> sdl;
  std::set<std::string_view> dom;
  std::set<std::string_view> pc;
  for (const KeyName& key : kKeyNames) {
    // insert reports false for a name already in the set, which is how a duplicate shows.
    EXPECT_TRUE(pc.insert(key.pcKey).second) << key.pcKey;
    // An empty name means the key has none on that front end. Several entries may be empty, so
    // they stay out of the duplicate check.
    if (!key.sdlName.empty()) {
      EXPECT_TRUE(sdl.insert(key.sdlName).second) << key.sdlName;
    }
    if (!key.domKey.empty()) {
      EXPECT_TRUE(dom.insert(key.domKey).second) << key.domKey;
    }
  }
  // Must stop the test on null, because the next line reads through the pointer.
  ASSERT_NE(KeyOfDomKey("PageDown"), nullptr);
  EXPECT_EQ(KeyOfDomKey("PageDown")->code, kKeyRollUp);
  EXPECT_EQ(KeyOfDomKey("Unidentified"), nullptr);
  // Entries without a DOM name hold an empty string, and the lookup must not take an empty name as
  // a match for one of them.
  EXPECT_EQ(KeyOfDomKey(""), nullptr);
}

std::string ReadmeText() {
  // A file that cannot be opened leaves the text empty, which the caller checks before it searches
  // for rows.
  std::ifstream in(std::string(TENPAKU_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KeyTable, ReadmesKeyTableAgreesWithIt) {
  const std::string readme = ReadmeText();
  ASSERT_FALSE(readme.empty());
  for (const KeyName& key : kKeyNames) {
    // The function keys share a single row, checked after the loop.
    if (key.functionKey) continue;
    // The leading line break ties the match to the start of a table row. Spacing and backquotes
    // count too, so a reformatted README table fails here.
    const std::string row = "\n| " + std::string(key.pcKey) + " | " + std::string(key.label) +
                            " | `" + std::string(key.token) + "` |";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
  const FunctionKeyRange range = FunctionKeys();
  ASSERT_NE(range.first, nullptr);
  const KeyName* firstFunction = range.first;
  const KeyName* lastFunction = range.last;
  // The shared row joins the first and last function key with an ellipsis in each of its three
  // columns.
  const std::string row = "\n| " + std::string(firstFunction->pcKey) + " … " +
                          std::string(lastFunction->pcKey) + " | " +
                          std::string(firstFunction->label) + " … " +
                          std::string(lastFunction->label) + " | `" +
                          std::string(firstFunction->token) + "` … `" +
                          std::string(lastFunction->token) + "` |";
  EXPECT_NE(readme.find(row), std::string::npos) << row;
}

TEST(KeyTable, UsageTextNamesEveryKey) {
  const std::string usage = UsageText();
  for (const KeyName& key : kKeyNames) {
    if (key.functionKey) continue;
    // The blanks on both sides keep a short key name from being found inside a longer one.
    EXPECT_NE(usage.find("  " + std::string(key.pcKey) + " "), std::string::npos) << key.pcKey;
  }
  EXPECT_NE(usage.find("F1..F10"), std::string::npos);
  const std::string tokens = KeyTokenList();
  EXPECT_NE(tokens.find("ROLLDOWN"), std::string::npos);
  EXPECT_NE(tokens.find("F1..F10"), std::string::npos);
  // A token repeated for neighbouring entries would show up as this pair; the list must name it
  // once.
  EXPECT_EQ(tokens.find("RET RET"), std::string::npos);
}

}  // namespace
