// The application's registry key under HKEY_CURRENT_USER on Windows.
#include <windows.h>

#include "app_registry.h"

namespace tabulo::core {
namespace {

// Looks up one integer per call under the application's key for the current user, with the section
// as a subkey. A first query learns the value's type and size, and a second fetches the data,
// either as a 32-bit number or as short decimal text. The key is opened and closed within the
// call, so no handle is held between reads.
class Win32AppRegistry : public AppRegistry {
 public:
  bool ReadInteger(const std::string& section, const std::string& name, int64_t* value) override {
    std::string path = std::string(kAppRegistryKey) + "\\" + section;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    bool read = false;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        read = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) ==
               ERROR_SUCCESS;
        // Taken as signed, so a stored 0xFFFFFFFF reads as -1 rather than 4294967295.
        if (read) *value = int32_t(number);
      } else if (type == REG_SZ && size > 0 && size < 64) {
        char text[64] = {};
        // One byte of the zeroed buffer is held back, so the text ends in a zero even when the
        // registry holds it without a terminator.
        DWORD textSize = sizeof text - 1;
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &textSize) ==
            ERROR_SUCCESS) {
          char* end = nullptr;
          long long parsed = strtoll(text, &end, 10);
          // Requires at least one digit and nothing after the number; empty text would otherwise
          // pass as 0.
          read = end != text && *end == '\0';
          if (read) *value = parsed;
        }
      }
    }
    RegCloseKey(key);
    return read;
  }
};

}  // namespace

AppRegistry& PlatformAppRegistry() {
  static Win32AppRegistry registry;
  return registry;
}

}  // namespace tabulo::core
