// The field definition store: every field's 12-byte definition record, kept
// in the file's tree under [03][05][field key][02] and read through a
// library-wide cache of 256 records keyed by the open file's serial and the
// field. Writes go straight to the file; the cache never holds unwritten
// changes.
#pragma once
#include <cstdint>

#include "os/engine_errors.h"

// Stored big-endian; held in memory with the 16-bit members in native order.
struct TFieldDefinition {
  uint8_t storageKind;
  uint8_t dataType;
  uint8_t indexOptions;
  uint8_t indexLanguage;
  uint8_t codeSet;
  uint8_t access;
  uint16_t optionFlags;
  uint16_t validationFlags;
  uint16_t repetitions;
};
static_assert(sizeof(TFieldDefinition) == 12, "a field definition is 12 bytes");

// The host's cursor value meaning "no cursor": flush the entries of all files.
constexpr int16_t kAllFilesCursor = -32640;

uint8_t FD_InitDefinitions();
void FD_DisposeDefinitions();
uint8_t FD_GetFieldDefinition(int16_t cursor, const uint8_t* fieldKey, TFieldDefinition* definition);
// Stores the definition and then updates the cache, so that a definition the
// disk refused is never read back from the cache. Answers LocalPut's result;
// kErrBadParameter for an unusable key or a cursor on no file.
[[nodiscard]] EngineErr FD_PutFieldDefinition(int16_t cursor, const uint8_t* fieldKey,
                                              const TFieldDefinition* definition);
void FD_FlushDefinitions(int16_t cursor, const uint8_t* fieldKey);
