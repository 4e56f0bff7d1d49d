/*
 * Derives the help file's path from the module's own folder, and keeps the cursor to restore when
 * context-help mode ends.
 */
#include "help_path.h"

namespace tabulo::shell {

namespace {
constexpr size_t kLongestHelpFolder = 247;
}

std::string HelpFilePath(const std::string& moduleName) {
  size_t cut = moduleName.find_last_of("\\:");
  std::string folder = cut == std::string::npos ? std::string() : moduleName.substr(0, cut + 1);
  return folder + (folder.size() > kLongestHelpFolder ? "?" : "QVPro50.hlp");
}

bool SwitchHelpMode(WindowSupportData& block, bool on, uintptr_t presentCursor, uintptr_t helpCursor,
                    uintptr_t* show) {
  // Switching on twice would store the help cursor as savedCursor and lose the one to restore.
  if ((block.helpMode != 0) == on) return false;
  block.helpMode = on ? 1 : 0;
  if (on) {
    block.savedCursor = presentCursor;
    block.helpCursor = helpCursor;
    *show = helpCursor;
  } else {
    *show = block.savedCursor;
  }
  return true;
}

}  // namespace tabulo::shell
