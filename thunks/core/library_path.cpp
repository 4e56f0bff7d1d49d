// The 16-bit library's path beside the communication thunks (see library_path.h).
#include "library_path.h"

#include <cctype>
#include <cstring>

namespace thunks {
namespace {

// Finds the folder by cutting the module's file name off its path, then appends the 16-bit
// library's name. The tail is compared byte by byte without regard to case, since the path is
// upper case and the file system's answer may not be. An empty or overlong tail never matches,
// which keeps the caller's length subtraction from wrapping below zero.
bool EndsWithIgnoringCase(const std::string& text, const char* tail) {
  const size_t length = std::strlen(tail);
  if (length == 0 || length > text.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char a = static_cast<unsigned char>(text[text.size() - length + i]);
    const unsigned char b = static_cast<unsigned char>(tail[i]);
    if (std::toupper(a) != std::toupper(b)) return false;
  }
  return true;
}

}  // namespace

std::string SixteenBitLibraryPath(const std::string& modulePath, const char* exactName) {
  if (exactName == nullptr) return kCommSixteenBitLibrary;
  std::string folder;
  // The match must be the whole path or follow a backslash. Otherwise "C:\PROGRAM\XQVCOMM32.DLL"
  // with "QVCOMM32.DLL" would leave the folder "C:\PROGRAM\X".
  if (EndsWithIgnoringCase(modulePath, exactName) &&
      (modulePath.size() == std::strlen(exactName) ||
       modulePath[modulePath.size() - std::strlen(exactName) - 1] == '\\')) {
    folder = modulePath.substr(0, modulePath.size() - std::strlen(exactName));
  } else {
    const size_t slash = modulePath.find_last_of('\\');
    if (slash == std::string::npos) return kCommSixteenBitLibrary;
    folder = modulePath.substr(0, slash + 1);
  }
  return folder + kCommSixteenBitLibrary;
}

}  // namespace thunks
