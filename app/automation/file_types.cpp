// The program's file types under HKEY_CLASSES_ROOT: the extension naming
// its type, the type's description and icon and, for database files, the
// open and print commands of the shell.
#include <string>

#include "automation_server.h"
#include "xresource.h"

namespace tabulo::app::automation {
namespace {

constexpr int16_t kDatabaseType = 2081, kIconKey = 2084, kVerbsKey = 2085, kOpenKey = 2086, kPrintKey = 2087,
                  kCommandKey = 2088, kDatabaseValueName = 2100, kDatabaseValue = 2101;

std::string Text(int16_t id) {
  XCString text;
  return XLoadString(text, uint32_t(id)) ? std::string(text) : std::string();
}

std::string DefaultValue(HKEY key) {
  char value[512] = {};
  LONG size = sizeof value;
  return ::RegQueryValueA(key, nullptr, value, &size) == ERROR_SUCCESS ? std::string(value) : std::string();
}

void SetValue(HKEY key, const char* name, const std::string& value) {
  ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
}

HKEY CreateKey(HKEY parent, const std::string& name) {
  HKEY key = nullptr;
  if (name.empty() ||
      ::RegCreateKeyExA(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

std::string ProgramPath() {
  char path[MAX_PATH] = {};
  DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length < MAX_PATH ? length : 0);
}

// A command of the database type: its verb's key with the command under it.
void SetCommand(HKEY verbs, int16_t verb, const std::string& command) {
  HKEY verbKey = CreateKey(verbs, Text(verb));
  if (verbKey == nullptr) return;
  if (HKEY commandKey = CreateKey(verbKey, Text(kCommandKey))) {
    SetValue(commandKey, nullptr, command);
    ::RegCloseKey(commandKey);
  }
  ::RegCloseKey(verbKey);
}

// The extension is the text of string `first` (a leading "." added when it
// has none), the type's name string first + 1, its description first + 2.
void RegisterFileType(int16_t first, const char* icon) {
  std::string extension = Text(first), typeName = Text(int16_t(first + 1));
  if (extension.empty() || typeName.empty()) return;
  if (extension[0] != '.') extension.insert(0, ".");
  // A type the user gave to another program stays that program's.
  if (HKEY key = CreateKey(HKEY_CLASSES_ROOT, extension)) {
    if (DefaultValue(key).empty()) SetValue(key, nullptr, typeName);
    if (first == kDatabaseType) SetValue(key, Text(kDatabaseValueName).c_str(), Text(kDatabaseValue));
    ::RegCloseKey(key);
  }
  HKEY type = CreateKey(HKEY_CLASSES_ROOT, typeName);
  if (type == nullptr) return;
  if (DefaultValue(type).empty()) SetValue(type, nullptr, Text(int16_t(first + 2)));
  const std::string program = ProgramPath();
  if (HKEY iconKey = CreateKey(type, Text(kIconKey))) {
    SetValue(iconKey, nullptr, program + ",-" + icon);
    ::RegCloseKey(iconKey);
  }
  if (first == kDatabaseType) {
    if (HKEY verbs = CreateKey(type, Text(kVerbsKey))) {
      SetCommand(verbs, kOpenKey, "\"" + program + "\" \"%1\"");
      SetCommand(verbs, kPrintKey, "\"" + program + "\" /p \"%1\"");
      ::RegCloseKey(verbs);
    }
  }
  ::RegCloseKey(type);
}

}  // namespace

void RegisterFileTypes() {
  static const struct {
    int16_t first;
    const char* icon;
  } kTypes[] = {{2081, "2"}, {2092, "3"}, {2089, "4"}, {2095, "5"}, {2102, "6"}, {2108, "7"}, {2105, "8"}};
  for (const auto& type : kTypes) RegisterFileType(type.first, type.icon);
}

}  // namespace tabulo::app::automation
