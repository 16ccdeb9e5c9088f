// tenpaku-stats: what the history of answer mode shows. A table of each tile count (problems,
// share right, median and mean thinking time, over everything, the last seven days and the days
// before) and the hands most often missed; every row as CSV; the figures as JSON; the progress
// chart as a PNG drawn by the program's own console.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front_ends/seam/host_options.h"
#include "machine/quoted_text.h"
#include "progress/history.h"
#include "progress/history_csv.h"
#include "progress/history_sqlite.h"
#include "progress/progress.h"
#include "progress/progress_chart.h"
#include "progress/progress_texts.h"
#ifdef TENPAKU_STATS_PNG
#include "machine/headless.h"
#include "machine/picture.h"
#endif

namespace {

// A text longer than 31 characters is cut by snprintf instead of running past the buffer.
// Fixed(66.666, 1) gives 66.7.
std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The columns UTF-8 text takes in a terminal: the table's Japanese characters take two each.
std::size_t Columns(const std::string& text) {
  // Counts lead bytes, not characters decoded: ASCII adds one, a byte from 0xC0 up adds two, and
  // the continuation bytes 0x80 to 0xBF add nothing. A three-byte kanji followed by "a" gives 2 +
  // 0 + 0 + 1 = 3. An accented Latin letter counts as two as well.
  std::size_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ++columns;
    } else if (byte >= 0xC0) {
      columns += 2;
    }
  }
  return columns;
}

// Text already as wide as the field comes back whole, so a long value shifts its line but loses no
// characters.
std::string RightAligned(const std::string& text, std::size_t width) {
  const std::size_t columns = Columns(text);
  return columns >= width ? text : std::string(width - columns, ' ') + text;
}

std::string LeftAligned(std::string text, std::size_t width) {
  const std::size_t columns = Columns(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

// The four fields of one group of the table: problems, share right, median and mean.
using GroupFields = std::array<std::string, 4>;

// An empty group shows dashes, so that no share or median is asked of zero problems. The order of
// the fields is the one the headings in PrintSizes follow.
GroupFields FieldsOf(const Figures& f) {
  if (f.problems == 0) return {"0", "-", "-", "-"};
  return {std::to_string(f.problems), Fixed(f.PercentRight(), 1) + "%",
          SecondsText(f.medianSeconds), SecondsText(f.meanSeconds)};
}

// The widths of a group's fields: problems 8, the others 7, each widened so that a field keeps
// a blank before it whatever the figures (a median of hours, say).
std::array<std::size_t, 4> GroupWidths(const std::vector<GroupFields>& rows) {
  // The first field needs no blank of its own, since the tile column or the gap between groups
  // already stands before it. "100.0%" has six characters and just fits 7 with its blank; a median
  // of nine characters widens its column to 10.
  std::array<std::size_t, 4> widths{8, 7, 7, 7};
  for (const GroupFields& fields : rows) {
    for (std::size_t f = 0; f < fields.size(); ++f) {
      widths[f] = std::max(widths[f], fields[f].size() + (f == 0 ? 0 : 1));
    }
  }
  return widths;
}

// An odd blank goes to the left: five columns of text in a width of 10 get (5 + 1) / 2 = 3 blanks
// before and 2 after. Text wider than the field gets none.
std::string Centred(const std::string& text, std::size_t width) {
  const std::size_t columns = Columns(text);
  const std::size_t left = columns >= width ? 0 : (width - columns + 1) / 2;
  return LeftAligned(std::string(left, ' ') + text, width);
}

// The table of the tile counts: the groups of all problems, the last 7 days and the days before.
void PrintSizes(std::ostream& out, const std::vector<SizeSummary>& sizes,
                const StatsTableTexts& texts) {
  // Pointers to members let one loop walk the three groups. Their order must match kTitles,
  // because the same index g picks the group, its title and its widths.
  constexpr Figures SizeSummary::*kGroups[] = {&SizeSummary::all, &SizeSummary::recent,
                                               &SizeSummary::before};
  const std::string kTitles[] = {texts.allTitle, texts.recentTitle, texts.beforeTitle};
  const std::string kHeads[] = {texts.problemsHead, texts.rightHead, texts.medianHead,
                                texts.meanHead};
  // Indexed by group, then tile count, then field. Everything is formatted before anything is
  // printed, because a column's width depends on its longest entry.
  std::array<std::vector<GroupFields>, 3> fields;
  std::array<std::array<std::size_t, 4>, 3> widths;
  for (std::size_t g = 0; g < 3; ++g) {
    for (const SizeSummary& size : sizes) fields[g].push_back(FieldsOf(size.*kGroups[g]));
    widths[g] = GroupWidths(fields[g]);
  }
  // Lays out one line from a callable giving the text of group g, field f. The heading and the
  // figures both go through it, so they share widths and gaps.
  const auto line = [&](auto&& text) {
    std::string row;
    for (std::size_t g = 0; g < 3; ++g) {
      if (g > 0) row += "  ";
      for (std::size_t f = 0; f < 4; ++f) row += RightAligned(text(g, f), widths[g][f]);
    }
    return row;
  };
  // Six blanks stand over the tile column, which is five columns of number and one blank in the
  // rows below.
  std::string titles = "      ";
  for (std::size_t g = 0; g < 3; ++g) {
    std::size_t width = 0;
    for (const std::size_t w : widths[g]) width += w;
    titles += (g > 0 ? "  " : "") + Centred(kTitles[g], width);
  }
  // Drops the padding that centring left at the end. With nothing but blanks, npos + 1 wraps to 0
  // and the whole line is erased.
  titles.erase(titles.find_last_not_of(' ') + 1);
  out << titles << "\n";
  out << LeftAligned(texts.tilesHead, 6)
      << line([&](std::size_t, std::size_t f) { return kHeads[f]; }) << "\n";
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    out << RightAligned(std::to_string(sizes[i].tileCount), 5) << " "
        << line([&](std::size_t g, std::size_t f) { return fields[g][i][f]; }) << "\n";
  }
}

void PrintTable(std::ostream& out, const std::string& path, const Summary& summary,
                const SummaryRange& range, const StatsTableTexts& texts) {
  out << texts.history << path << "\n";
  const int problems = summary.Problems();
  // Without problems the report ends here, leaving out the replays, the missed hands and the
  // review line. The message depends on whether a range was asked for, as an empty range does not
  // mean an empty history.
  if (problems == 0) {
    out << (range.since || range.until ? texts.noProblemsInDays : texts.noProblems) << "\n";
    return;
  }
  out << problems << (problems == 1 ? texts.problemWord : texts.problemsWord);
  if (summary.firstDay && summary.lastDay) {
    out << texts.judgedFrom << DayText(*summary.firstDay) << texts.judgedTo
        << DayText(*summary.lastDay);
  }
  if (summary.replays > 0) {
    out << texts.replaysBefore << summary.replays
        << (summary.replays == 1 ? texts.replayWord : texts.replaysWord) << texts.replaysAfter;
  }
  // Seven days with both ends counted, hence 6 is taken off: an end day numbered 100 gives 94 to
  // 100.
  out << texts.lastDays << DayText(range.EndDay() - 6) << texts.judgedTo << DayText(range.EndDay())
      << texts.end << "\n\n";
  PrintSizes(out, summary.sizes, texts);
  out << texts.timeNote << "\n";

  out << "\n" << texts.missedTitle << "\n";
  if (summary.missed.empty()) {
    out << texts.noMissed << "\n";
  } else {
    out << LeftAligned(texts.tilesHead, 7) << LeftAligned(texts.handHead, 15)
        << LeftAligned(texts.waitsHead, 11) << texts.countsHead << "\n";
    // The table stops at kMissedShown hands, while the JSON lists all that the summary holds.
    for (std::size_t i = 0; i < summary.missed.size() && i < kMissedShown; ++i) {
      const MissedShape& shape = summary.missed[i];
      // The widths with their two blanks add up to those of the headings: 5 + 2 = 7, 13 + 2 = 15
      // and 9 + 2 = 11. Change both together.
      out << RightAligned(std::to_string(shape.tileCount), 5) << "  "
          << LeftAligned(shape.sortedHand, 13) << "  " << LeftAligned(shape.waits, 9) << "  "
          << shape.missed << "/" << shape.seen << "\n";
    }
  }

  // Sizes with nothing due are passed over, so the separator depends on whether the text has
  // begun, not on the position in the list. If it stays empty, the line says that none are due.
  std::string due;
  for (const SizeSummary& size : summary.sizes) {
    const std::size_t hands = size.dueForReview;
    if (hands == 0) continue;
    if (!due.empty()) due += texts.dueBetween;
    due += std::to_string(size.tileCount) + texts.dueSizeWord + std::to_string(hands) +
           (hands == 1 ? texts.handWord : texts.handsWord);
  }
  out << "\n" << texts.dueLabel << (due.empty() ? texts.noneDue : due) << "\n";
}

// The three shares and times of an empty group are null, so a reader can tell no data from a true
// 0.
std::string JsonFigures(const Figures& f) {
  std::string json = "{\"problems\": " + std::to_string(f.problems) +
                     ", \"right\": " + std::to_string(f.right) + ", \"percent_right\": ";
  if (f.problems == 0) return json + "null, \"median_seconds\": null, \"mean_seconds\": null}";
  return json + Fixed(f.PercentRight(), 1) + ", \"median_seconds\": " + Fixed(f.medianSeconds, 2) +
         ", \"mean_seconds\": " + Fixed(f.meanSeconds, 2) + "}";
}

// The null goes out bare and a day goes out as a quoted string.
std::string JsonDay(const std::optional<DayNumber>& day) {
  return day ? JsonString(DayText(*day)) : "null";
}

void PrintJson(std::ostream& out, const std::string& path, const Summary& summary,
               const SummaryRange& range) {
  // The structure is the same whatever the figures: with no rows the zero counts and empty arrays
  // are still written, so a reader finds every key.
  out << "{\n  \"history\": " << JsonString(path) << ",\n  \"since\": " << JsonDay(range.since)
      << ",\n  \"until\": " << JsonDay(range.until) << ",\n  \"last_7_days\": ["
      << JsonString(DayText(range.EndDay() - 6)) << ", " << JsonString(DayText(range.EndDay()))
      << "],\n  \"problems\": " << summary.Problems() << ",\n  \"replays\": " << summary.replays
      << ",\n  \"sizes\": [";
  // The separator is written before each item, which leaves no comma after the last. An empty
  // array closes at once as [], without the line break.
  for (std::size_t i = 0; i < summary.sizes.size(); ++i) {
    const SizeSummary& size = summary.sizes[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\"tiles\": " << size.tileCount
        << ", \"all\": " << JsonFigures(size.all)
        << ",\n     \"last_7_days\": " << JsonFigures(size.recent)
        << ",\n     \"before\": " << JsonFigures(size.before)
        << ",\n     \"due_for_review\": " << size.dueForReview << "}";
  }
  out << (summary.sizes.empty() ? "" : "\n  ") << "],\n  \"missed\": [";
  for (std::size_t i = 0; i < summary.missed.size(); ++i) {
    const MissedShape& shape = summary.missed[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\"tiles\": " << shape.tileCount
        << ", \"hand\": " << JsonString(shape.sortedHand)
        << ", \"waits\": " << JsonString(shape.waits) << ", \"missed\": " << shape.missed
        << ", \"seen\": " << shape.seen << "}";
  }
  out << (summary.missed.empty() ? "" : "\n  ") << "],\n  \"days\": [";
  for (std::size_t i = 0; i < summary.days.size(); ++i) {
    const DayFigures& day = summary.days[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\"day\": " << JsonString(DayText(day.day))
        << ", \"tiles\": " << day.tileCount << ", \"figures\": " << JsonFigures(day.figures) << "}";
  }
  out << (summary.days.empty() ? "" : "\n  ") << "]\n}\n";
}

#ifdef TENPAKU_STATS_PNG
// The machine must be there before the chart is drawn, since DrawProgressChart is not handed one;
// ComposePicture then takes the picture from it. False covers a refused drawing as well as a
// failed write, and the caller reports both alike.
bool WriteChart(const std::string& path, const Summary& summary, Language language) {
  HeadlessMachine m;
  try {
    DrawProgressChart(summary, ProgressTextsOf(language));
  } catch (const ProgramEnd&) {
    // The machine refused a figure it cannot draw (ERR=5, said on standard error): no picture.
    return false;
  }
  Picture picture;
  ComposePicture(m.machine, picture);
  return WritePng(path, picture);
}
#endif

// The bytes of a file, or the reason it cannot be read.
std::optional<std::string> ReadFile(const std::string& path, std::string& bytes) {
  namespace fs = std::filesystem;
  // An empty return means success, and text is the reason for failure. The kind and size of the
  // file are tested before it is opened, so a directory or a pipe is turned away and an oversized
  // file is not loaded into memory.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return "there is no such file";
  if (!fs::is_regular_file(status)) return "it is not a file";
  if (fs::file_size(path, ec) > kMostHistoryCsvBytes) {
    // Shifting by 20 bits turns bytes into MiB: 3,145,728 would give 3.
    return "it is larger than " + std::to_string(kMostHistoryCsvBytes >> 20) +
           " MiB, which no history's CSV is";
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string(std::strerror(errno));
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::string(std::strerror(errno));
  return std::nullopt;
}

// Adds the problems of a CSV to the history (made when missing); the exit status.
int Import(const StatsOptions& options, const std::string& historyFile) {
  // The whole CSV is read and parsed before the history is opened, so a file that fails either
  // step leaves the history untouched.
  std::string csv;
  if (const std::optional<std::string> why = ReadFile(options.import, csv)) {
    std::cerr << "tenpaku-stats: cannot read " << options.import << ": " << *why << "\n";
    return 1;
  }
  std::vector<HistoryRow> imported;
  std::string error;
  if (!ReadHistoryCsv(csv, imported, error)) {
    std::cerr << "tenpaku-stats: cannot import " << options.import << ": " << error << "\n";
    return 1;
  }
  // The second argument tells Open whether this is the default place. Paths are compared as spelt,
  // so another spelling of the same file counts as a different one.
  const std::unique_ptr<History> history =
      History::Open(historyFile, historyFile == DefaultHistoryPath(), error);
  std::size_t added = 0;
  // The kept rows are read and written again in one transaction, so that a problem a running
  // tenpaku keeps meanwhile is not lost.
  const auto merge = [&](std::vector<HistoryRow>& rows) {
    // The merge works on the rows it is handed, not on a copy read earlier. The count is kept
    // outside the callback for the message below, and the result says whether anything was added.
    rows = MergeHistories(rows, imported, added);
    return added > 0;
  };
  // The rewrite is not tried when opening failed, and error then still holds the reason from Open.
  if (!history || !RewriteHistory(*history, merge, error)) {
    std::cerr << "tenpaku-stats: cannot keep the history " << historyFile << ": " << error << "\n";
    return 1;
  }
  std::cout << "imported " << added << (added == 1 ? " problem" : " problems") << " into "
            << historyFile;
  // The rows not added are reported as kept already: 10 read and 7 added gives 3.
  if (imported.size() > added) std::cout << " (" << imported.size() - added << " kept already)";
  std::cout << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedOptions parsed =
      ParseOptions(kStats, std::vector<std::string>(argv + 1, argv + argc));
  // A parsing error is reported before help is looked at. Status 2 stands for a command line that
  // cannot be used, 1 for a run that failed.
  if (!parsed.error.empty()) {
    std::cerr << "tenpaku-stats: " << parsed.error << "\n" << StatsUsageText();
    return 2;
  }
  if (parsed.options.help) {
    std::cout << StatsUsageText();
    return 0;
  }
  const StatsOptions& options = parsed.options.stats;
  const Language language = parsed.options.program.language;
  // A copy, since the default path may replace it below; options stays a reference into parsed.
  std::string historyFile = parsed.options.program.historyFile;
#ifndef TENPAKU_STATS_PNG
  if (!options.png.empty()) {
    std::cerr << "tenpaku-stats: this build writes no PNG (built without libpng)\n";
    return 2;
  }
#endif
  if (historyFile.empty()) historyFile = DefaultHistoryPath();
  // Still empty after the default was tried, so there is no place to look.
  if (historyFile.empty()) {
    std::cerr << "tenpaku-stats: no history named, and neither XDG_DATA_HOME nor HOME is set\n";
    return 1;
  }

  // An import is a run of its own: it returns before a range is set or a row is read.
  if (!options.import.empty()) return Import(options, historyFile);

  SummaryRange range;
  range.since = options.since;
  range.until = options.until;
  // The day is taken once, so a run that passes midnight keeps to one range.
  range.today = LocalToday();
  // The table is the output when no other was asked for; a PNG alone also turns it off.
  const bool table = !options.csv && !options.json && options.png.empty();

  // No history yet: the table says so, and every other output is that of no rows.
  std::error_code none;
  const bool exists = std::filesystem::exists(historyFile, none);
  if (!exists && table) {
    const StatsTableTexts& texts = StatsTableTextsOf(language);
    std::cout << texts.history << historyFile << "\n" << texts.noHistoryYet << "\n";
    // The flush forces the text out so that a failed write shows in the exit status.
    return std::cout.flush() ? 0 : 1;
  }
  std::string error;
  // Stays null when there is no file. The steps below test it, so they are skipped and the output
  // is that of zero rows.
  std::unique_ptr<History> history;
  if (exists && !(history = History::OpenForReading(historyFile, error))) {
    std::cerr << "tenpaku-stats: cannot read the history " << historyFile << ": " << error << "\n";
    return 1;
  }

  // The rows stream from the file: the CSV a line at a time, the figures gathered as they come.
  Summariser summariser(range);
  // Holds the summariser by reference, so the summariser must outlive the reading. The CSV
  // replaces this visitor below, and then nothing is gathered.
  std::function<void(const HistoryRow&)> visit = [&summariser](const HistoryRow& row) {
    summariser.Add(row);
  };
  if (options.csv) {
    // The header goes out before any row is read, so a missing history still gives a valid CSV of
    // one line. The visitor applies the range itself, as the rows bypass the summariser.
    std::cout << HistoryCsvHeader();
    visit = [&range](const HistoryRow& row) {
      if (InRange(row, range)) std::cout << HistoryCsvLine(row);
    };
  }
  std::size_t skipped = 0;
  // Rows already streamed as CSV cannot be taken back when reading fails midway; status 1 marks
  // that output as incomplete.
  if (history && !VisitHistoryRows(*history, visit, skipped, error)) {
    std::cerr << "tenpaku-stats: cannot read the history " << historyFile << ": " << error << "\n";
    return 1;
  }
  // This can be asked only after the last row. The figures are not printed if the file changed,
  // but CSV lines have gone out by then, so the status matters to whoever reads them.
  if (history && !HistoryStoodStill(*history)) {
    std::cerr << "tenpaku-stats: the history " << historyFile
              << " changed while it was read (a tenpaku began keeping it); run this again\n";
    return 1;
  }
  // A notice, not a failure: the exit status is unaffected, and standard error keeps it out of the
  // CSV or JSON.
  if (skipped > 0) {
    std::cerr << "tenpaku-stats: history " << historyFile << ": " << skipped
              << (skipped == 1 ? " row" : " rows") << " of the wrong form left out\n";
  }
  if (!options.csv) {
    // The review counts stand as the whole history leaves them, whatever the range.
    const Summary summary = summariser.Done();
    if (options.json) {
      PrintJson(std::cout, historyFile, summary, range);
    } else if (table) {
      PrintTable(std::cout, historyFile, summary, range, StatsTableTextsOf(language));
    }
#ifdef TENPAKU_STATS_PNG
    // Tested apart from the JSON and the table, so one run can give both JSON and a chart.
    if (!options.png.empty() && !WriteChart(options.png, summary, language)) {
      std::cerr << "tenpaku-stats: cannot write " << options.png << "\n";
      return 1;
    }
#endif
  }
  // Output is buffered, so a full disk may show only at the flush. Testing the stream before it
  // could report success for a file cut short.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "tenpaku-stats: cannot write the output\n";
    return 1;
  }
  return 0;
}
