#include "control/program.h"

#include <memory>

#include "control/menu.h"
#include "hands/hand_state.h"
#include "machine/console.h"
#include "machine/music.h"
#include "machine/sjis.h"
#include "machine/version.h"
#include "screens/menu_screen.h"
#include "screens/opening.h"

const std::string& TitleLine() {
  static const std::string title = Sjis("麻雀待牌鍛錬『テ ン 白』") + std::string(kVersion) + " ";
  return title;
}

const std::string& CreditLine() {
  static const std::string credit = "(C) 2026 The TENPAKU Authors ";
  return credit;
}

RunSettings RunSettingsOf(const ProgramOptions& options, History* history) {
  return {TextsIn(options.language, options.digits),
          ProgressTextsOf(options.language),
          options.answer,
          options.minWaits,
          options.review,
          history,
          options.digits};
}

void ProgramMain(const ProgramOptions& options) {
  // Closed when the program ends, also through the host's End: ProgramEnd unwinds through here.
  const std::unique_ptr<History> history = OpenRunHistory(options);
  const ProgramContext program{options, TextsIn(options.language),
                               ProgressTextsOf(options.language), history.get()};
  const std::string& titleLine = TitleLine();
  const std::string& creditLine = CreditLine();
  // The hand arrays live as long as the program: every training run borrows them, and the
  // previous problem of one run is still there when the next run starts.
  HandState hands{};
  MenuState menu{};
  ClearScreen();
  PlayTone(131, 1000);
  ShowOpening(titleLine, creditLine);
  DrawMenu(program, titleLine, creditLine);
  RunMenu(program, menu, hands, titleLine, creditLine);
}
