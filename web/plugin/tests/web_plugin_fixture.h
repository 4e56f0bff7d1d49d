// The web plug-in's objects inside the test program, whose own resources hold
// the plug-in's strings and lists (the plug-in's .rc is built into it), with
// the settings key and the log files of the program's folder cleared around
// each test.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mac_appln.h"
#include "web_plugin.h"

namespace tabulo::web::testing {

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool FileExists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class WebPluginTest : public ::testing::Test {
 protected:
  static constexpr const char* kLogNames[3] = {"Access.log", "Error.log", "Info.log"};

  void SetUp() override { Clean(); }
  void TearDown() override {
    ShutDownWebPlugin();
    Clean();
  }
  void Clean() {
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kWebSettingsKey);
    for (const char* name : kLogNames) ::DeleteFileA((MacAppln::ProgramFolder() + name).c_str());
  }
  HKEY Key() {
    HKEY key = nullptr;
    EXPECT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kWebSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr),
              ERROR_SUCCESS);
    return key;
  }
  void SetNumber(const char* name, DWORD value) {
    HKEY key = Key();
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
  }
  void SetText(const char* name, const std::string& text) {
    HKEY key = Key();
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
    ::RegCloseKey(key);
  }
  // The stored value as raw type and bytes.
  bool Query(const char* name, DWORD* type, std::string* bytes) {
    HKEY key = Key();
    char data[512];
    DWORD size = sizeof data;
    const bool found = ::RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(data), &size) == 0;
    ::RegCloseKey(key);
    if (found) bytes->assign(data, size);
    return found;
  }
  std::string LogPath(int n) { return MacAppln::ProgramFolder() + kLogNames[n]; }
  intptr_t Start(int16_t version = 14) { return InitWebPlugin(version, ::GetModuleHandleA(nullptr)); }
};

}  // namespace tabulo::web::testing
