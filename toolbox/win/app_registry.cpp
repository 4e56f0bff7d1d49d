// Application registry settings named by resource strings (see app_registry.h).
#include "app_registry.h"

#include "toolbox_state.h"

namespace toolbox {

// Reads string settings below HKEY_CURRENT_USER, taking the key path from a string resource.
// LoadResourceString tries the resource module before the process module, and
// ReadAppRegistryString returns the caller's default as soon as a step fails.
std::string LoadResourceString(UINT id) {
  char text[256];
  for (HINSTANCE module : {State().resourceInstance, State().processModule}) {
    if (module != nullptr && LoadStringA(module, id, text, sizeof text) > 0) return text;
  }
  return std::string();
}

std::string ReadAppRegistryString(UINT keyStringId, const char* valueName, const char* defaultValue) {
  const std::string key = LoadResourceString(keyStringId);
  if (key.empty()) return defaultValue;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return defaultValue;
  }
  char value[256] = "";
  // One byte is held back for the terminator written below, because registry strings may be stored
  // without one. Text longer than 255 bytes fails the query and gives the default.
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(handle, valueName, nullptr, &type,
                                       reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(handle);
  if (result != ERROR_SUCCESS || type != REG_SZ) return defaultValue;
  value[size < sizeof value ? size : sizeof value - 1] = '\0';
  return value;
}

}  // namespace toolbox
