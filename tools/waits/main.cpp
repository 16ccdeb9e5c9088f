// tenpaku-waits: the waits of one-suit hands, worked out by the drill's own wait finder.
//
//   tenpaku-waits [--explain] HAND...   one line per hand argument
//   tenpaku-waits [--explain]           one hand per line of standard input
//
// A hand is written as its tile numbers, e.g. 2344; it prints "2344: 1 4".

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hands/hand_modes.h"
#include "hands/hand_state.h"
#include "hands/wait_explainer.h"
#include "hands/wait_finder.h"
#include "machine/quoted_text.h"

namespace {

// The tile counts of the modes that `keep` accepts, as "4, 7, 10 and 13" with `last` for "and".
template <typename Keep>
std::string CountList(std::string_view last, Keep keep) {
  std::vector<int> counts;
  for (const HandMode& mode : kHandModes) {
    if (keep(mode)) counts.push_back(mode.TileCount);
  }
  std::string list;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) list += i + 1 == counts.size() ? " " + std::string(last) + " " : ", ";
    list += std::to_string(counts[i]);
  }
  return list;
}

std::string AllCounts() {
  return CountList("or", [](const HandMode&) { return true; });
}

// The help text; the tile counts come from the modes in place of the names in braces.
constexpr std::string_view kHelp =
    "Usage: tenpaku-waits [--explain] [HAND...]\n"
    "\n"
    "Prints the waits (the tile numbers that complete the hand) of one-suit hands.\n"
    "A hand is written as its tile numbers 1-9 in any order, e.g. 2344 or 1112345678999,\n"
    "and has {counts} tiles. Hands of {pair counts} tiles complete as one\n"
    "pair and melds; hands of {meld counts} tiles complete as melds only. A number the hand\n"
    "already holds four times is never a wait.\n"
    "\n"
    "The suit letter of the one suit there is may follow the numbers: 2344m and 2m3m4m4m are\n"
    "2344.\n"
    "\n"
    "For each hand one line \"HAND: W W ...\" is printed, the waits ascending; nothing follows\n"
    "the colon when the hand is not ready. Without HAND arguments the hands are read from\n"
    "standard input, one per line; blank lines and a UTF-8 byte-order mark are skipped.\n"
    "\n"
    "  --explain   after each hand, one line per wait showing one split of the completed\n"
    "              hand, e.g. \"  4: 44 *234 (two-sided)\" (pair first, then the melds;\n"
    "              the star marks the group the wait completes, and the basic wait that\n"
    "              group was follows: two-sided, closed, edge, pair wait or double pair)\n"
    "  --help      shows this text\n"
    "\n"
    "A bad hand prints \"HAND: error: REASON\" on standard error (the hand cut to 40\n"
    "characters, control bytes escaped) and the next hand is read.\n"
    "Exit status: 0 when every hand was good, 1 when some hand was bad or the input could not\n"
    "be read or the output not written, 2 for a bad option.\n";

std::string HelpText() {
  std::string text(kHelp);
  const auto fill = [&text](std::string_view name, const std::string& counts) {
    text.replace(text.find(name), name.size(), counts);
  };
  fill("{counts}", AllCounts());
  fill("{pair counts}", CountList("and", [](const HandMode& mode) { return mode.PairKind == 1; }));
  fill("{meld counts}", CountList("and", [](const HandMode& mode) { return mode.PairKind == 2; }));
  return text;
}

// "1 tile", "5 tiles".
std::string Count(int n, std::string_view thing) {
  return std::to_string(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

// The tile numbers of a hand written with or without the suit letter of the one suit there is:
// 2344, 2344m and 2m3m4m4m are the same hand. Returns the reason it is bad, or "".
std::string TileNumbers(std::string_view text, std::string& digits) {
  constexpr std::string_view kNotation = "0123456789mMpPsSzZ";
  if (text.find_first_not_of(kNotation) != std::string_view::npos) {
    digits = text;  // not the notation: the first stray character is reported
    return "";
  }
  digits.clear();
  bool lettered = false;
  std::size_t pending = 0;  // digits since the last suit letter
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
      ++pending;
    } else if (c == 'm' || c == 'M') {
      if (pending == 0) return "suit letter 'm' without tile numbers before it";
      lettered = true;
      pending = 0;
    } else if (c == 'p' || c == 's' || c == 'z' || c == 'P' || c == 'S' || c == 'Z') {
      return std::string("suit '") + c +
             "': these hands are of the one suit the drill knows, the characters (m)";
    }
  }
  if (lettered && pending > 0) return "tile numbers after the last suit letter 'm'";
  return "";
}

std::string Shown(char c) {
  if (c >= 0x20 && c <= 0x7e) return std::string("'") + c + "'";
  std::array<char, 8> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "0x%02X", static_cast<unsigned char>(c));
  return buffer.data();
}

// Checks a written hand and fills the hand state from it; returns the reason it is bad, or "".
std::string ReadHand(std::string_view written, HandState& hand) {
  if (written.empty()) return "empty hand";
  std::string text;
  if (std::string reason = TileNumbers(written, text); !reason.empty()) return reason;
  std::array<int, 10> counts{};
  for (char c : text) {
    if (c < '1' || c > '9') return "character " + Shown(c) + " is not a tile number 1-9";
    counts[static_cast<std::size_t>(c - '0')] += 1;
  }
  const int size = static_cast<int>(text.size());
  const std::optional<HandMode> mode = HandModeOf(size);
  if (!mode) return Count(size, "tile") + "; a hand has " + AllCounts() + " tiles";
  for (int t = 1; t <= 9; ++t) {
    if (counts[t] > 4) {
      return Count(counts[t], "tile") + " of " + std::to_string(t) +
             "; there are only four of each number";
    }
  }
  hand.TileCount = size;
  hand.PairKind = mode->PairKind;
  hand.MeldCount = mode->MeldCount;
  int at = 0;
  for (int t = 1; t <= 9; ++t) {
    for (int k = 0; k < counts[t]; ++k) hand.HandTiles[at++] = t;
  }
  return "";
}

// One split of the hand plus tile t, as "44 *234 (two-sided)": the pair first, then the melds
// from the lowest number up, a triplet before a run from the same number; a star marks the group
// the tile completes, and the basic wait that group was follows.
std::string Explain(const HandState& hand, int t) {
  const std::optional<WaitExplanation> explanation = ExplainWait(hand.TileCounts, t);
  if (!explanation) return "";
  const std::vector<std::vector<int>> groups = GroupTiles(explanation->split);
  std::string line;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) line += ' ';
    if (static_cast<int>(g) == explanation->completedGroup) line += '*';
    for (const int number : groups[g]) line += static_cast<char>('0' + number);
  }
  line += " (";
  line += BasicWaitName(explanation->shape);
  line += ')';
  return line;
}

class Calculator {
 public:
  explicit Calculator(bool explain) : explain_(explain) {}

  // Answers one written hand; false when it was bad.
  bool Answer(std::string_view text) {
    const std::string reason = ReadHand(text, hand_);
    if (!reason.empty()) {
      Flush();
      std::cerr << MessageText(text) << ": error: " << reason << '\n' << std::flush;
      return false;
    }
    FindWaits(hand_);
    out_.append(text);
    out_ += ':';
    for (int t = 1; t <= 9; ++t) {
      if (hand_.WaitFlags[t - 1] == 1) {
        out_ += ' ';
        out_ += static_cast<char>('0' + t);
      }
    }
    out_ += '\n';
    if (explain_) {
      for (int t = 1; t <= 9; ++t) {
        if (hand_.WaitFlags[t - 1] == 1) {
          out_ += "  ";
          out_ += static_cast<char>('0' + t);
          out_ += ": ";
          out_ += Explain(hand_, t);
          out_ += '\n';
        }
      }
    }
    if (out_.size() > (1 << 16)) Flush();
    return true;
  }

  // Writes what is waiting; false (and the failure remembered) when standard output failed.
  bool Flush() {
    if (!out_.empty() && std::fwrite(out_.data(), 1, out_.size(), stdout) != out_.size()) {
      writeFailed_ = true;
    }
    if (std::fflush(stdout) != 0) writeFailed_ = true;
    out_.clear();
    return !writeFailed_;
  }
  bool WriteFailed() const { return writeFailed_; }

 private:
  bool writeFailed_ = false;
  bool explain_;
  HandState hand_;
  std::string out_;
};

std::string_view Trimmed(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r";
  const auto first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// Answers the hands of standard input, one a line; blank lines and a UTF-8 byte-order mark at
// the start are skipped. False when the input could not be read (after saying why).
bool AnswerLines(Calculator& calculator, bool& allGood) {
  char* buffer = nullptr;
  std::size_t capacity = 0;
  bool first = true;
  ssize_t length = 0;
  while ((length = getline(&buffer, &capacity, stdin)) >= 0) {
    std::string_view line(buffer, static_cast<std::size_t>(length));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (first && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    first = false;
    line = Trimmed(line);
    if (line.empty()) continue;
    allGood = calculator.Answer(line) && allGood;
  }
  const bool failed = std::ferror(stdin) != 0;
  const int error = errno;
  std::free(buffer);
  if (failed) {
    calculator.Flush();
    std::fprintf(stderr, "tenpaku-waits: cannot read standard input: %s\n", std::strerror(error));
  }
  return !failed;
}

}  // namespace

int main(int argc, char** argv) {
  bool explain = false;
  std::vector<std::string_view> hands;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--help") {
      const std::string help = HelpText();
      std::fwrite(help.data(), 1, help.size(), stdout);
      return 0;
    } else if (!optionsEnded && arg == "--explain") {
      explain = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::cerr << "tenpaku-waits: unknown option " << arg << " (see --help)\n";
      return 2;
    } else {
      hands.push_back(arg);
    }
  }

  Calculator calculator(explain);
  bool allGood = true;
  bool readOk = true;
  if (!hands.empty()) {
    for (const auto hand : hands) allGood = calculator.Answer(hand) && allGood;
  } else {
    readOk = AnswerLines(calculator, allGood);
  }
  // Every byte of the answers must have reached standard output: a full disk or a closed pipe
  // is a failure, not a success.
  if (!calculator.Flush() || std::fclose(stdout) != 0) {
    std::fprintf(stderr, "tenpaku-waits: cannot write standard output: %s\n",
                 std::strerror(errno));
    return 1;
  }
  return allGood && readOk ? 0 : 1;
}
