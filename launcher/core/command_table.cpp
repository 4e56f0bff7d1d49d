// The launcher's command table (see command_table.h).
#include "command_table.h"

namespace launcher {
namespace {

// Holds the command table as constant rows and finds a row by button index or by command number;
// the index is used unchecked, so it must be 0 to 3.
const CommandRow kRows[kButtonCount] = {
    {0, kCommandInstall, kStringInstallCommand},
    {1, kCommandBrowse, kStringBrowseCommand},
    {2, kCommandViewReadMe, kStringReadMeCommand},
    {3, kCommandExit, 0},
};

}  // namespace

const CommandRow& CommandRowOfButton(int buttonIndex) { return kRows[buttonIndex]; }

const CommandRow* FindCommandRow(int command) {
  for (const CommandRow& row : kRows) {
    if (row.command == command) return &row;
  }
  // kCommandAbout, for one, has no row and ends here.
  return nullptr;
}

}  // namespace launcher
