// The records the program keeps in database files, and their conversion
// between the stored order (numbers big-endian, packed to 2-byte alignment)
// and the machine's order. Every conversion is its own inverse, except the
// two counted records, whose element count must be read in machine order.
//
// A conversion names which bytes of a record are numbers of which width;
// bytes not named travel as they are. The accessors over the storage slots
// are in stored_values.h.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tabulo::shell {

// One number of a stored record: its offset and width in bytes (2 or 4).
struct StoredField {
  uint16_t offset;
  uint8_t width;
};

// Reverses the byte order of each listed field (no effect on a big-endian machine).
void SwapStoredFields(uint8_t* record, const StoredField* fields, size_t count);

enum class SwapDirection { kToMachine, kToStored };

// Stored window record (34 bytes): rectangles at 4 and 12, the document
// flags at 20, the default format word at 26, the scroll origin at 28.
#pragma pack(push, 2)
struct StoredWindowRecord {
  uint8_t length;     // 33
  uint8_t sortState;
  uint8_t viewBytes[2];  // a view value of the document, stored as it is
  int16_t rect[4];    // top, left, bottom, right in the MDI client
  int16_t rectCopy[4];
  uint32_t docFlags;
  uint8_t formatByte2;
  uint8_t formatByte3;
  uint16_t formatWord0;
  int16_t scrollOrigin[2];  // v, h
  uint8_t formatByte4;
  uint8_t formatByte5;
};
#pragma pack(pop)
static_assert(sizeof(StoredWindowRecord) == 34, "the stored window record is 34 bytes");

// Usage figures of a document: 59 longs.
struct DocInfoRecord {
  uint32_t longs[59];
};
static_assert(sizeof(DocInfoRecord) == 236, "the info record is 236 bytes");

// Document settings record (54 bytes): length 53, the flags word at 2, three
// keys of 6 bytes at 4, 10, 16, then 32 bytes.
#pragma pack(push, 2)
struct DocSettingsRecord {
  uint8_t length;
  uint8_t pad;
  uint16_t flags;
  uint8_t keys[3][6];
  uint8_t rest[32];
};
#pragma pack(pop)
static_assert(sizeof(DocSettingsRecord) == 54, "the settings record is 54 bytes");

// Catalog entry record (126 bytes): longs at 2, 6, 10, a word at 14, the item
// count at 16 and up to 13 items of a four-character type and a long.
constexpr size_t kCatalogEntrySize = 126;
constexpr int kCatalogEntryMaxItems = 13;

void SwapDocWindowRecord(StoredWindowRecord* record);
void SwapDocInfoRecord(DocInfoRecord* record);
void SwapDocSettingsRecord(DocSettingsRecord* record);
// Converts the item longs of as many items as the count names, never more
// than fit in the record.
void SwapCatalogEntryRecord(uint8_t* record, SwapDirection direction);

// The fixed-layout records other parts of the program store.
void SwapStoredLongValue(uint8_t* value);       // 6 bytes: long at 2
void SwapStoredShortValue(uint8_t* value);      // 4 bytes: word at 2
void SwapFlagsAndRectValue(uint8_t* value);     // 16 bytes
void SwapFourWordValue(uint8_t* value);         // 10 bytes
void SwapTwoIdentifierValue(uint8_t* value);    // 6 bytes
void SwapThreeIdentifierKey(uint8_t* value);    // 8 bytes
void SwapPasswordRecord(uint8_t* value);        // 68 bytes
void SwapTwelveByteRecord(uint8_t* value);      // 12 bytes
void SwapFieldEntryOptions(uint8_t* value);     // 22 bytes
void SwapPageSetupRecord(uint8_t* value);       // 24 bytes
void SwapLongAndTwoWords(uint8_t* value);       // 8 bytes
void SwapTwoWords(uint8_t* value);              // 4 bytes
void SwapLayoutObjectRecord(uint8_t* value);    // 50 bytes, by its type byte at 16
void SwapWordArray(uint8_t* words, size_t byteCount);

// The six bytes 5, 4 and the long most significant first.
void PackLongValue(int32_t value, uint8_t* out);

}  // namespace tabulo::shell
