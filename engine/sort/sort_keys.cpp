// Building sort keys from field values.
#include "sort/sort_keys.h"

#include <cstring>

#include "words/index_entries.h"
#include "words/index_words.h"

namespace {

void WriteEmptyKey(uint8_t* sortKey) {
  sortKey[0] = 2;
  sortKey[1] = 0x00;
  sortKey[2] = 0x02;
}

}  // namespace

void BuildSortKey(NetUserBlock* block, uint8_t* sortKey) {
  StartReading(block, block->value, block->valueLength);
  // A word is begun with at most kMaxIndexWord bytes already gathered, so there is room for one
  // more word of that length and its separator before the cut below.
  uint8_t key[kMaxIndexWord * 2 + 4];
  int length = 0;
  while (length <= kMaxIndexWord && NextIndexWord(block, block->definition.dataType)) {
    memcpy(key + 1 + length, block->word + 1, block->word[0]);
    length += block->word[0];
    key[1 + length++] = kLineWordSeparator;
    // Only type 1 joins several words; for the other types the first word is the whole key.
    if (block->definition.dataType != 1) break;
  }
  if (length == 0) {
    WriteEmptyKey(sortKey);
    return;
  }
  // Words of 5 and 4 letters give 11 bytes with their separators and are stored as 10. Four words
  // of 15 give 64 and are cut to 60, inside the fourth.
  if (length > kMaxIndexWord)
    length = kMaxIndexWord;
  else
    --length;  // the trailing separator
  sortKey[0] = uint8_t(length);
  memcpy(sortKey + 1, key + 1, size_t(length));
}

void LocalSortKey(int16_t file, const uint8_t* fieldKey, uint8_t* sortKey, NetUserBlock* block) {
  if (block->valueLength <= 0) {
    WriteEmptyKey(sortKey);
    return;
  }
  if (!RefreshFileFormat(file, block)) {
    WriteEmptyKey(sortKey);
    return;
  }
  if (fieldKey && fieldKey[0] > 0) {
    uint8_t serial[16];
    CutToSerial(fieldKey + 1, serial);
    if (!ReadFieldDefinition(file, serial, &block->definition)) {
      WriteEmptyKey(sortKey);
      return;
    }
  }
  LoadLanguage(block, block->definition.indexLanguage);
  // This shortens the length in the caller's work record too.
  if (block->valueLength > 255) block->valueLength = 255;
  BuildSortKey(block, sortKey);
}
