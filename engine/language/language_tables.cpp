// Finding and loading the index languages' tables among the engine's "XLAG"
// resources. One script holds them: the Windows build compiles it into the
// resources of every program that links the engine, and both builds compile
// it into a table, which the native build searches instead.
#include "language/language_tables.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "native_resources.h"

XNativeResourceTable* EngineLanguageTables();

namespace {

constexpr uint32_t kLanguageResourceType = 0x584C4147;  // 'XLAG'
constexpr int32_t kFirstLanguageId = 1000;
constexpr int32_t kFallbackId = 2000;
// Aliases may chain; a loop among damaged tables must still end.
constexpr int kMostAliasSteps = 16;

}  // namespace

const uint8_t* FindCompiledLanguageResource(int32_t id, uint32_t* size) {
  const XNativeResourceTable* table = EngineLanguageTables();
  for (size_t i = 0; i < table->resourceCount; ++i) {
    const XNativeResource& resource = table->resources[i];
    if (resource.type == kLanguageResourceType && resource.id == id) {
      *size = resource.size;
      return resource.data;
    }
  }
  return nullptr;
}

const uint8_t* FindLanguageResource(int32_t id, uint32_t* size) {
#ifdef _WIN32
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "XLAG");
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return nullptr;
  *size = SizeofResource(module, found);
  return static_cast<const uint8_t*>(LockResource(loaded));
#else
  return FindCompiledLanguageResource(id, size);
#endif
}

bool LoadLanguageTable(uint8_t language, uint8_t* table) {
  int32_t id = kFirstLanguageId + language;
  for (int step = 0; step < kMostAliasSteps; ++step) {
    uint32_t size = 0;
    const uint8_t* data = FindLanguageResource(id, &size);
    if (!data) {
      if (id == kFallbackId) return false;
      id = kFallbackId;
      continue;
    }
    if (size >= uint32_t(kLanguageTableSize)) {
      memcpy(table, data, kLanguageTableSize);
      return true;
    }
    if (size < 2) return false;
    id = kFirstLanguageId + (data[0] | (data[1] << 8));
  }
  return false;
}

int ListPosition(const uint8_t* table, int listOffset, uint8_t c) {
  int count = table[listOffset] > 15 ? 15 : table[listOffset];
  for (int i = 1; i <= count; ++i)
    if (table[listOffset + i] == c) return i;
  return 0;
}
