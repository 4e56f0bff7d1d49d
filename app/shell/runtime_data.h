// The program's per-process data blocks, each made on first use in a
// run-time object cell and freed at shut-down: the application data block
// (system formats, separators, language), the window-support block
// (context-help mode, OLE mode, message hook) and the import data block.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "core/xrtobject.h"

namespace tabulo::shell {

struct AppRuntimeData : XRTData {
  AppRuntimeData();
  uint8_t bytes[1007] = {};  // 13: decimal separator, 45: language code
  uint8_t& DecimalSeparator() { return bytes[13]; }
  uint8_t& LanguageCode() { return bytes[45]; }
};

struct WindowSupportData : XRTData {
  uintptr_t messageHook = 0;   // of the context-help mode
  uint8_t helpMode = 0;
  uintptr_t savedCursor = 0;   // when help mode began
  uintptr_t helpCursor = 0;
  uint8_t oleMode = 0;
  uint8_t oneTickFlag = 0;     // cleared by every timer tick
};

struct ImportRuntimeData : XRTData {
  struct Entry {
    std::vector<uint8_t> memory;
    uint8_t rest[76] = {};
  };
  std::vector<Entry> entries;
  uint32_t fields[2] = {};
  uint8_t state[836] = {};
  uint16_t word = 0;
  uint8_t byte = 0;
  std::map<uint32_t, uint32_t> map;
};

AppRuntimeData* GetAppRuntimeData();
WindowSupportData* GetWindowSupportData();
ImportRuntimeData* GetImportRuntimeData();
// Null when the block was not made.
WindowSupportData* GetWindowSupportDataNA();
void FreeRuntimeData();

}  // namespace tabulo::shell
