// The language module list, the selection of one module and the lookups of
// data resources in it and in the plug-in.
#include "language_modules.h"

#include <memory>
#include <vector>

namespace tabulo::web {
namespace {

constexpr int kModulesFolderString = 999;
constexpr int kFirstGroupString = 1000;
constexpr int kDisplayNameLength = 63;
constexpr int kBuiltInLanguageEntry = 6;  // "ZEnglish" of the miscellaneous list

HMODULE gPlugin = nullptr;
std::unique_ptr<LanguageModuleList> gList;
// The loaded module of each list entry, by position.
std::vector<HMODULE> gLoaded;
char gCurrentLetter = '?';
HMODULE gSelected = nullptr;

int CompareDisplayNames(const std::string& a, const std::string& b) {
  // CompareStringA returns 1, 2 or 3 for less, equal and greater; subtracting 2 gives the usual
  // -1, 0 and 1.
  return ::CompareStringA(LOCALE_USER_DEFAULT, SORT_STRINGSORT, a.c_str(), -1, b.c_str(), -1) - 2;
}

// Language modules hold resources only: they are mapped as data files, so
// no code of theirs runs in the host.
HMODULE LoadModuleFile(const std::string& path) {
  return ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

std::string LoadText(HMODULE module, int number, int capacity) {
  std::string text(size_t(capacity) + 1, '\0');
  const int length = ::LoadStringA(module, UINT(number), text.data(), capacity + 1);
  text.resize(length > 0 ? size_t(length) : 0);
  return text;
}

char FirstUpper(const std::string& text) {
  const char c = text.empty() ? '\0' : text[0];
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Returns a pointer into the mapped module, not a copy: it stays valid only until that module is
// unloaded, which selecting another language can do.
const uint8_t* FindDataResource(HMODULE module, LPCSTR name, size_t* length) {
  *length = 0;
  if (!module) return nullptr;
  HRSRC found = ::FindResourceA(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  const auto* data = loaded ? static_cast<const uint8_t*>(::LockResource(loaded)) : nullptr;
  const DWORD size = found ? ::SizeofResource(module, found) : 0;
  if (!data || size < 4) return nullptr;
  // The first four bytes hold the length, lowest byte first. It is limited to what the resource
  // contains: in one of 100 bytes, a stated 200 becomes 96 and a stated 50 stays 50.
  const uint32_t stated = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  *length = stated < size - 4 ? stated : size - 4;
  return data + 4;
}

// An index outside the list, such as gLoaded.size(), keeps nothing and so unloads all.
void UnloadAllBut(size_t keep) {
  for (size_t i = 0; i < gLoaded.size(); ++i) {
    if (i == keep || !gLoaded[i]) continue;
    ::FreeLibrary(gLoaded[i]);
    gLoaded[i] = nullptr;
  }
}

bool ListEntry(const uint8_t* list, size_t length, int n, std::string& out) {
  if (GetListString(list, length, n, out)) return true;
  out.clear();
  return false;
}

}  // namespace

void SetPluginModule(HMODULE module) { gPlugin = module; }
HMODULE PluginModule() { return gPlugin; }

const LanguageModuleList* LanguageModules() { return gList.get(); }

bool AddLanguageModule(const std::string& path, char platformLetter) {
  if (!gList) return false;
  HMODULE module = LoadModuleFile(path);
  if (!module) return false;
  bool added = false;
  // Each group takes three strings: 1000 name, 1001 language letter, 1002 platform letter, then
  // 1003 to 1005, and so on. The first empty name ends the search, so groups must follow without
  // gaps.
  for (int group = kFirstGroupString;; group += 3) {
    const std::string name = LoadText(module, group, kDisplayNameLength);
    if (name.empty()) break;
    const char platform = FirstUpper(LoadText(module, group + 2, 1));
    const char letter = FirstUpper(LoadText(module, group + 1, 1));
    // Groups of other platforms are not this plug-in's.
    if (platform != FirstUpper(std::string(1, platformLetter)) || letter == '\0') continue;
    if (gList->Add(path, name, letter)) {
      added = true;
      // Add may place the entry anywhere in the list, so the empty handle goes in at the same
      // position; appending it would pair later entries with the wrong module.
      gLoaded.insert(gLoaded.begin() + (gList->Find(letter) - gList->Modules().data()), nullptr);
    }
  }
  ::FreeLibrary(module);
  return added;
}

void LoadLanguageModules() {
  if (gList) return;
  gList = std::make_unique<LanguageModuleList>(CompareDisplayNames);
  gLoaded.clear();
  char own[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(gPlugin, own, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string builtIn;
  size_t builtInLength = 0;
  const uint8_t* misc = GetPluginResource(MAKEINTRESOURCEA(kMiscellaneousList), &builtInLength);
  GetListString(misc, builtInLength, kBuiltInLanguageEntry, builtIn);
  // The first letter of the built-in language entry serves as the platform letter that modules
  // must match, with 'Z' if the entry is missing.
  const char platform = builtIn.empty() ? 'Z' : builtIn[0];
  const std::string path(own, length);
  AddLanguageModule(path, platform);
  // The part up to and including the last backslash is kept, so the folder name can be added
  // directly.
  const std::string folder = path.substr(0, path.rfind('\\') + 1) + LoadText(gPlugin, kModulesFolderString, 255);
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + "\\*.WLX").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      AddLanguageModule(folder + "\\" + found.cFileName, platform);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
}

void FreeLanguageModules() {
  UnloadAllBut(gLoaded.size());
  gLoaded.clear();
  gList.reset();
  // The handle was just unloaded, so it must not remain selected.
  gSelected = nullptr;
  gCurrentLetter = '?';
}

uint32_t SelectLanguage(char given, char configured) {
  const char letter = LanguageLetterToSelect(given, configured);
  if (letter == gCurrentLetter) return 0;
  gSelected = nullptr;
  const LanguageModule* match = gList ? gList->Find(letter) : nullptr;
  if (!match) {
    // No module of that language: lookups fall back to the plug-in itself.
    UnloadAllBut(gLoaded.size());
    gCurrentLetter = '?';
    return 0;
  }
  const size_t index = size_t(match - gList->Modules().data());
  UnloadAllBut(index);
  // Recorded before loading, so a module that fails is not tried again at each lookup. Until a
  // reset or another letter, later calls return 0 with nothing selected.
  gCurrentLetter = letter;
  // After a reset the module may still be mapped; its handle is then used again.
  if (!gLoaded[index]) gLoaded[index] = LoadModuleFile(match->path);
  if (!gLoaded[index]) {
    const DWORD error = ::GetLastError();
    return error ? error : ERROR_MOD_NOT_FOUND;
  }
  gSelected = gLoaded[index];
  return 0;
}

// Only the letter is forgotten; the mapped module stays until the next selection decides about it.
void ResetLanguageSelection() { gCurrentLetter = '?'; }

char SelectedLanguageLetter() { return gSelected ? gCurrentLetter : '?'; }

const uint8_t* FindLanguageResource(LPCSTR name, size_t* length) { return FindDataResource(gSelected, name, length); }

const uint8_t* GetPluginResource(LPCSTR name, size_t* length) { return FindDataResource(gPlugin, name, length); }

const uint8_t* FindEmbeddedFile(const std::string& name, char configured, size_t* length) {
  const uint8_t* data = nullptr;
  if ((SelectLanguage('?', configured) & 0xffff) == 0) data = FindLanguageResource(name.c_str(), length);
  // The second lookup sets the length anew, so it belongs to whichever data is returned.
  return data ? data : GetPluginResource(name.c_str(), length);
}

bool GetLanguageListString(std::string& out, int list, int n, char configured) {
  out.clear();
  if (list < kFirstLocalisedList || list > kLastLocalisedList) return false;
  if (SelectLanguage('?', configured) & 0xffff) return false;
  size_t namesLength = 0;
  const uint8_t* names = GetPluginResource(MAKEINTRESOURCEA(kOptionListNames), &namesLength);
  std::string listName;
  // The list number becomes a 1-based entry in the table of names: the first localised list reads
  // entry 1, the next one entry 2.
  if (!GetListString(names, namesLength, list - (kFirstLocalisedList - 1), listName)) return false;
  size_t length = 0;
  const uint8_t* data = nullptr;
  // A selected module that lacks this list gives false; the plug-in's 'Z' list is used only when
  // no module is selected.
  if (gSelected) {
    data = FindLanguageResource(LocalisedListResourceName(gCurrentLetter, listName).c_str(), &length);
  } else {
    data = GetPluginResource(LocalisedListResourceName('Z', listName).c_str(), &length);
  }
  return ListEntry(data, length, n, out);
}

bool GetLanguageResString(std::string& out, int list, int n, char configured) {
  out.clear();
  size_t length = 0;
  const uint8_t* data = nullptr;
  if (!(SelectLanguage('?', configured) & 0xffff)) data = FindLanguageResource(MAKEINTRESOURCEA(list), &length);
  // Falls back when the whole list is missing. If the module has the list but not entry n, the
  // result is false and the plug-in is not asked.
  if (!data) data = GetPluginResource(MAKEINTRESOURCEA(list), &length);
  return ListEntry(data, length, n, out);
}

}  // namespace tabulo::web
