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

}  // namespace tabulo::shell
