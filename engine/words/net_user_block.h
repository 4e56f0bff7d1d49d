// The work record through which the host drives index, find and sort-key
// operations. The host allocates and owns it; the engine keeps the loaded
// language table, the file's format record and the reading state in it, so
// that indexing many records of one field loads each only once.
#pragma once
#include <cstdint>

#include "fields/field_definitions.h"
#include "file_format.h"
#include "language/language_tables.h"

// Bits of NetUserBlock::breakFlags.
enum : uint8_t {
  kBreakAfterReturn = 0x01,  // a return came before the current word
  kBreakLongValue = 0x80,    // the value is long and continues in chunks
};

constexpr uint8_t kNoLanguageLoaded = 255;
constexpr int kMaxIndexWord = 60;

struct NetUserBlock {
  int16_t valueCursor;
  int16_t chunkCursor;
  int32_t position;     // next character position in the value, from 1
  int32_t valueLength;
  uint8_t* value;       // the value's bytes start at value[1]
  uint8_t word[kMaxIndexWord + 1];  // length-prefixed
  uint8_t breakFlags;
  uint8_t pendingChar;
  uint8_t currentChar;
  uint8_t loadedLanguage;
  TFieldDefinition definition;
  uint32_t formatStamp;
  TFileFormatRec fileFormat;
  uint8_t languageTable[kLanguageTableSize];
  intptr_t progressRef;  // the host's progress handle, -2 when none; wide enough for a pointer
};

// A work record ready for use: no table, no format record.
void InitNetUserBlock(NetUserBlock* block);
