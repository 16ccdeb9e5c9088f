// tenpaku-waits: the waits of one-suit hands, worked out by the drill's own wait finder.
//
//   tenpaku-waits [--explain] HAND...   one line per hand argument
//   tenpaku-waits [--explain]           one hand per line of standard input
//
// A hand is written as its tile numbers, e.g. 2344; it prints "2344: 1 4".

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hands/hand_modes.h"
#include "hands/hand_state.h"
#include "hands/meld_splitter.h"
#include "hands/wait_finder.h"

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
    "For each hand one line \"HAND: W W ...\" is printed, the waits ascending; nothing follows\n"
    "the colon when the hand is not ready. Without HAND arguments the hands are read from\n"
    "standard input, one per line.\n"
    "\n"
    "  --explain   after each hand, one line per wait showing one split of the completed\n"
    "              hand, e.g. \"  4: 44 234\" (pair first, then the melds)\n"
    "  --help      shows this text\n"
    "\n"
    "A bad hand prints \"HAND: error: REASON\" on standard error and the next hand is read.\n"
    "Exit status: 0 when every hand was good, 1 when some hand was bad, 2 for a bad option.\n";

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

std::string Shown(char c) {
  if (c >= 0x20 && c <= 0x7e) return std::string("'") + c + "'";
  std::array<char, 8> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "0x%02X", static_cast<unsigned char>(c));
  return buffer.data();
}

// Checks a written hand and fills the hand state from it; returns the reason it is bad, or "".
std::string ReadHand(std::string_view text, bool fromLine, HandState& hand) {
  if (text.empty()) return fromLine ? "empty line" : "empty hand";
  std::array<int, 10> counts{};
  for (char c : text) {
    if (c < '1' || c > '9') return "character " + Shown(c) + " is not a tile number 1-9";
    counts[static_cast<std::size_t>(c - '0')] += 1;
  }
  const int size = static_cast<int>(text.size());
  const std::optional<HandMode> mode = HandModeOf(size);
  if (!mode) return std::to_string(size) + " tiles; a hand has " + AllCounts() + " tiles";
  for (int t = 1; t <= 9; ++t) {
    if (counts[t] > 4) {
      return std::to_string(counts[t]) + " tiles of " + std::to_string(t) +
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

// One split of the hand plus tile t, as "44 234": the pair first, then the melds from the lowest
// number up, a triplet before a run from the same number.
std::string Explain(const HandState& hand, int t) {
  std::array<int, 10> counts = hand.TileCounts;
  counts[t] += 1;
  std::optional<HandSplit> split = SplitOf(counts, hand.PairKind, hand.MeldCount);
  if (!split) return "";
  std::sort(split->melds.begin(), split->melds.end(), [](const Meld& a, const Meld& b) {
    return a.number != b.number ? a.number < b.number : !a.run && b.run;
  });
  std::string line;
  if (split->pair != 0) line = std::string(2, static_cast<char>('0' + split->pair));
  for (const Meld& meld : split->melds) {
    if (!line.empty()) line += ' ';
    for (int i = 0; i < 3; ++i) line += static_cast<char>('0' + meld.number + (meld.run ? i : 0));
  }
  return line;
}

class Calculator {
 public:
  explicit Calculator(bool explain) : explain_(explain) {}

  // Answers one written hand; false when it was bad.
  bool Answer(std::string_view text, bool fromLine) {
    const std::string reason = ReadHand(text, fromLine, hand_);
    if (!reason.empty()) {
      Flush();
      std::cerr << text << ": error: " << reason << '\n' << std::flush;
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

  void Flush() {
    std::fwrite(out_.data(), 1, out_.size(), stdout);
    std::fflush(stdout);
    out_.clear();
  }

 private:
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
  if (!hands.empty()) {
    for (const auto hand : hands) allGood = calculator.Answer(hand, false) && allGood;
  } else {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
      allGood = calculator.Answer(Trimmed(line), true) && allGood;
    }
  }
  calculator.Flush();
  return allGood ? 0 : 1;
}
