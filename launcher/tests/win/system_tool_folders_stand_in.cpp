// The launcher's test build starts system tools from the SYSTEM folder
// beside it, where its test puts stand-in programs; everything else about
// finding and starting them is the product's own code.
#include "commands.h"

namespace launcher {

std::vector<std::string> SystemToolFolders() { return {LauncherFolder() + "SYSTEM\\"}; }

}  // namespace launcher
