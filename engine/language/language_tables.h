// The index languages' tables: how text is cut into index words and folded for
// ordering. Each language has an "XLAG" resource of the engine library, either
// a full 912-byte table or a two-byte alias naming another language.
#pragma once
#include <cstdint>

constexpr int kLanguageTableSize = 912;

// Offsets inside a table. Lists are a count byte then up to 15 characters; the
// parallel lists are read at the same position as the list they belong to.
enum : int {
  kExpansionList = 0,
  kExpansionFirst = 16,
  kExpansionSecond = 32,
  kJoinerList = 48,
  kDigitSeparatorList = 64,
  kContractionList = 80,
  kContractionSecond = 96,
  kContractionReplacement = 112,
  kContractionExtra = 128,
  kUpperCaseMap = 144,
  kIndexMap = 400,
  kDisplayMap = 656,
};

// The index map value of a byte that breaks words.
constexpr uint8_t kWordBreak = 0x20;

// Copies the table of a language (following aliases, falling back to the
// default table) into `table`. False only when not even the default exists.
bool LoadLanguageTable(uint8_t language, uint8_t* table);

// The raw resource with an id, or null; `size` receives its length. The
// Windows build reads the program's resources, the native build the table
// compiled from the same script (FindCompiledLanguageResource).
const uint8_t* FindLanguageResource(int32_t id, uint32_t* size);
const uint8_t* FindCompiledLanguageResource(int32_t id, uint32_t* size);

// Position (1-based) of a character in a list of the table, 0 when absent.
int ListPosition(const uint8_t* table, int listOffset, uint8_t c);
