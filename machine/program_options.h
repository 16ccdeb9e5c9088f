// What the front-end options switch on in the program beyond what it always was. Every front
// end parses them the same way (ParseProgramOption) and hands them to the machine; the program
// reads them with TheOptions(). With every field at its default the program is unchanged.
#pragma once

#include <string>
#include <string_view>

enum class Language { kJapanese, kEnglish };

struct ProgramOptions {
  bool answer = false;  // --answer: the player enters the waits and the program judges them
  int minWaits = 1;     // --min-waits=K (1..9): every problem has at least K waits
  Language language = Language::kJapanese;  // --lang=ja|en: the language of the screens
  // Where answer mode keeps its history (progress/history.h): --history=FILE names the file,
  // --no-history keeps none.
  std::string historyFile;
  bool noHistory = false;
  bool review = false;  // --review: each run starts with the hands missed and not yet made good
  friend bool operator==(const ProgramOptions&, const ProgramOptions&) = default;
};

// The options that only make sense together, once all are parsed: "" or the error.
std::string CheckProgramOptions(const ProgramOptions& options);
// The options of the installed machine's program.
const ProgramOptions& TheOptions();
