// The template is handed to the system's profile reader through a temporary
// file, so its sections and keys are read exactly as a profile file is.
#include "registry_defaults.h"

#include <windows.h>
#include <wfc.h>

#include <cstring>

#include "xregistry.h"

namespace tabulo::shell {
namespace {

constexpr int kTemplateValueSize = 48;  // 47 characters and the NUL

// Writes the template's text into a new temporary file at `path`.
bool WriteTemplateFile(char* path) {
  DWORD size = 0;
  const void* data = GetResourcePtr(MAKEINTRESOURCEA(1), "TEMPLATE", nullptr, &size);
  char folder[MAX_PATH];
  if (data == nullptr) return false;
  size = DWORD(strnlen(static_cast<const char*>(data), size));  // the text, without its closing NUL
  if (::GetTempPathA(MAX_PATH, folder) == 0 || ::GetTempFileNameA(folder, "INI", 0, path) == 0)
    return false;
  HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ::DeleteFileA(path);
    return false;
  }
  DWORD written = 0;
  BOOL wrote = ::WriteFile(file, data, size, &written, nullptr);
  ::CloseHandle(file);
  if (!wrote || written != size) {
    ::DeleteFileA(path);
    return false;
  }
  return true;
}

}  // namespace

bool InstallRegistryDefaults(XRegistry& registry, const char* section, char* buffer) {
  if (registry.ReadSection(section, buffer, kRegistrySectionBufferSize) > 0) return true;
  char path[MAX_PATH];
  if (!WriteTemplateFile(path)) return false;
  DWORD used = ::GetPrivateProfileStringA(section, nullptr, "", buffer, kRegistrySectionBufferSize, path);
  bool found = used > 0;
  for (const char* key = buffer; *key != '\0'; key += std::strlen(key) + 1) {
    char value[kTemplateValueSize];
    ::GetPrivateProfileStringA(section, key, "", value, sizeof value, path);
    registry.Write(section, key, value);
  }
  ::DeleteFileA(path);
  return found;
}

}  // namespace tabulo::shell
