// Windows plug-in modules and the switched-off list; see plugin_modules_win.h.
#include "plugin_modules_win.h"

#include <windows.h>

#include "intl/xintl.h"

namespace tabulo::hosts {

// Lists the plug-in files of a folder, loads them and reads their entry point and strings through
// the Windows module calls. Two free functions supply the list of switched-off plug-ins and the
// folder beside the program. The handle that `Load` returns is what the other methods take, so it
// must not be used after `Free`.
std::vector<std::string> WindowsPlugInModules::FindModules(const std::string& folder) {
  std::vector<std::string> paths;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*.QVX").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return paths;
  do {
    // The search yields bare file names, so `folder` must already end in a backslash for both the
    // pattern and these paths.
    paths.push_back(folder + found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return paths;
}

void* WindowsPlugInModules::Load(const std::string& path) {
  HMODULE module = LoadLibraryA(path.c_str());
  // A failed load gives null, which is below 32 and so comes back as `nullptr`.
  return reinterpret_cast<uintptr_t>(module) < 32 ? nullptr : module;
}

QVExternCallProcPtr WindowsPlugInModules::EntryPoint(void* module) {
  return reinterpret_cast<QVExternCallProcPtr>(GetProcAddress(static_cast<HMODULE>(module), "QVExternCallProc"));
}

std::string WindowsPlugInModules::ModuleString(void* module, int number) {
  char text[256];
  const int length = LoadStringA(static_cast<HINSTANCE>(module), UINT(number), text, sizeof text);
  if (length <= 0) return std::string();
  // The text is mapped in place, and the same length then sizes the result.
  XMapText(reinterpret_cast<unsigned char*>(text), length, kXMapWinToMac, -1);
  return std::string(text, size_t(length));
}

void WindowsPlugInModules::Free(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

std::optional<std::string> ReadDisabledPlugInsFromRegistry() {
  char value[1024];
  DWORD size = sizeof value;
  // The type filter refuses any value that is not a string; one too long for the buffer fails too
  // and reads as missing.
  if (RegGetValueA(HKEY_CURRENT_USER, "Software\\Tabulo\\Tabulo Pro\\5.0\\Plug-Ins", "Disabled", RRF_RT_REG_SZ,
                   nullptr, value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::string(value);
}

std::string PlugInFolderBesideProgram() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  // Keeps the last backslash: "C:\Apps\T.exe" becomes "C:\Apps\", then "C:\Apps\SYSTEM\".
  folder.erase(folder.find_last_of('\\') + 1);
  return folder + "SYSTEM\\";
}

}  // namespace tabulo::hosts
