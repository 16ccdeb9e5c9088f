#include "control/program.h"
#include "platform/sjis.h"
#include "platform/window/icon.h"
#include "platform/window/window_app.h"
#include "screens/icon_tile.h"

int main(int argc, char** argv) {
  WindowLook look;
  // The title line without its closing blank, and the first tile of the problem screen.
  const std::string title = Utf8FromSjis(TitleLine());
  look.title = title.substr(0, title.find_last_not_of(' ') + 1);
  const IconTile tile = DrawIconTile(kIconSize);
  look.iconRgba = IconRgba(*tile.picture, tile.cropX, tile.cropY);
  return WindowMain(argc, argv, [] { ProgramMain(); }, look);
}
