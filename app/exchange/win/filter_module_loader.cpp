#include "filter_module_loader.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace tabulo::exchange {
namespace {

constexpr int kFileTypeString = 9110;
constexpr int kTransCallOrdinal = 128;
const char kSystemFolder[] = "SYSTEM\\";

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string folder(path, length);
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::vector<FilterTypeEntry> ListFilterModuleTypes() {
  std::vector<FilterTypeEntry> entries;
  const std::string folder = ProgramFolder() + kSystemFolder;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*.IMP").c_str(), &found);
  for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
    HMODULE module = LoadLibraryExA((folder + found.cFileName).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) continue;
    char text[256];
    const int length = LoadStringA(module, kFileTypeString, text, sizeof text);
    FreeLibrary(module);
    FilterTypeEntry entry;
    if (length > 0 && ParseFilterTypeEntry(std::string(text, size_t(length)), &entry)) {
      entry.moduleFile = found.cFileName;
      entries.push_back(entry);
    }
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  // The folder's listing order is the file system's; by name (as the
  // system's own disks list them) the pop-up's entries keep their places.
  std::stable_sort(entries.begin(), entries.end(), [](const FilterTypeEntry& a, const FilterTypeEntry& b) {
    return lstrcmpiA(a.moduleFile.c_str(), b.moduleFile.c_str()) < 0;
  });
  return entries;
}

std::unique_ptr<FilterModule> LoadFilterModule(FileTypeCode type) {
  for (const FilterTypeEntry& entry : ListFilterModuleTypes()) {
    if (entry.type != type) continue;
    const std::string path = ProgramFolder() + kSystemFolder + entry.moduleFile;
    if (!FileExists(path)) return nullptr;
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path.c_str());
    SetErrorMode(oldMode);
    if (module == nullptr) return nullptr;
    auto entryPoint = reinterpret_cast<importers::TransCallProc>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(kTransCallOrdinal))));
    if (entryPoint == nullptr) {
      FreeLibrary(module);
      return nullptr;
    }
    return std::make_unique<EntryFilterModule>(entryPoint, [module] { FreeLibrary(module); });
  }
  return nullptr;
}

}  // namespace tabulo::exchange
