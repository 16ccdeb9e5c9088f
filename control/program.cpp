#include "control/program.h"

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

void ProgramMain() {
  const std::string& titleLine = TitleLine();
  const std::string& creditLine = CreditLine();
  // The hand arrays live as long as the program: every training run borrows them, and the
  // previous problem of one run is still there when the next run starts.
  HandState hands{};
  MenuState menu{};
  ClearScreen();
  PlayTone(131, 1000);
  ShowOpening(titleLine, creditLine);
  DrawMenu(titleLine, creditLine);
  RunMenu(menu, hands, titleLine, creditLine);
}
