// Byte-order conversion of the stored records: each record is described by
// the list of its numbers, and one routine reverses them.
#include "stored_records.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tabulo::shell {
namespace {

constexpr bool kMachineIsBigEndian = false;

void Reverse(uint8_t* bytes, int width) { std::reverse(bytes, bytes + width); }

// N comes from the table itself, so the count always matches it.
template <size_t N>
void Swap(uint8_t* record, const StoredField (&fields)[N]) {
  SwapStoredFields(record, fields, N);
}

// A rectangle is four words; a point two.
constexpr StoredField kWindowFields[] = {{4, 2},  {6, 2},  {8, 2},  {10, 2}, {12, 2}, {14, 2},
                                         {16, 2}, {18, 2}, {20, 4}, {26, 2}, {28, 2}, {30, 2}};
constexpr StoredField kFlagsAndRectFields[] = {{2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}};
constexpr StoredField kFourWordFields[] = {{2, 2}, {4, 2}, {6, 2}, {8, 2}};
constexpr StoredField kTwoIdentifierFields[] = {{2, 2}, {4, 2}};
constexpr StoredField kThreeIdentifierFields[] = {{2, 2}, {4, 2}, {6, 2}};
constexpr StoredField kWordAt2[] = {{2, 2}};
constexpr StoredField kLongAt2[] = {{2, 4}};
constexpr StoredField kTwelveByteFields[] = {{6, 2}, {8, 2}, {10, 2}};
constexpr StoredField kFieldEntryFields[] = {{2, 2}, {18, 4}};
constexpr StoredField kPageSetupFields[] = {{0, 4}, {12, 2}, {14, 2}, {16, 2}, {18, 2}};
constexpr StoredField kLongAndTwoWordsFields[] = {{0, 4}, {4, 2}, {6, 2}};
constexpr StoredField kTwoWordsFields[] = {{0, 2}, {2, 2}};
// The item count at 16 is left out because SwapCatalogEntryRecord must read it in machine order
// and so reverses it itself.
constexpr StoredField kCatalogHeadFields[] = {{2, 4}, {6, 4}, {10, 4}, {14, 2}};
// Offset 16 is skipped: the type there is a single byte, and it picks the second table in
// SwapLayoutObjectRecord.
constexpr StoredField kLayoutObjectHead[] = {{0, 2},  {2, 2},  {4, 2},  {6, 2},  {8, 2}, {10, 2},
                                             {12, 2}, {14, 2}, {18, 2}, {20, 2}, {22, 2}};
constexpr StoredField kLayoutObjectType0[] = {{30, 2}, {32, 2}};
constexpr StoredField kLayoutObjectType1[] = {{30, 2}};
constexpr StoredField kLayoutObjectType8[] = {{40, 4}, {44, 2}, {46, 2}};

}  // namespace

// Works in place without checking the record's size: the record must reach the end of its furthest
// field, 22 bytes for kFieldEntryFields (18 + 4).
void SwapStoredFields(uint8_t* record, const StoredField* fields, size_t count) {
  if (kMachineIsBigEndian) return;
  for (size_t i = 0; i < count; ++i) Reverse(record + fields[i].offset, fields[i].width);
}

void SwapDocWindowRecord(StoredWindowRecord* record) { Swap(reinterpret_cast<uint8_t*>(record), kWindowFields); }

void SwapDocInfoRecord(DocInfoRecord* record) {
  for (uint32_t& value : record->longs) Reverse(reinterpret_cast<uint8_t*>(&value), 4);
}

void SwapDocSettingsRecord(DocSettingsRecord* record) { Swap(reinterpret_cast<uint8_t*>(record), kWordAt2); }

// The count is read while in machine order: after its reversal on the way in, before it on the way
// out. On the wrong side a count of 3 would read as 768 and pull in all 13 items.
void SwapCatalogEntryRecord(uint8_t* record, SwapDirection direction) {
  Swap(record, kCatalogHeadFields);
  uint8_t* countBytes = record + 16;
  if (direction == SwapDirection::kToMachine) Reverse(countBytes, 2);
  uint16_t count;
  std::memcpy(&count, countBytes, 2);
  if (direction == SwapDirection::kToStored) Reverse(countBytes, 2);
  // A damaged count must not carry the conversion past the record's end.
  int items = std::min<int>(count, kCatalogEntryMaxItems);
  // Each item takes 8 bytes from 18 on, its long in the last four. The 13th long covers 118 to
  // 121, within the 126 bytes.
  for (int i = 0; i < items; ++i) Reverse(record + 22 + 8 * i, 4);
}

void SwapStoredLongValue(uint8_t* value) { Swap(value, kLongAt2); }
void SwapStoredShortValue(uint8_t* value) { Swap(value, kWordAt2); }
void SwapFlagsAndRectValue(uint8_t* value) { Swap(value, kFlagsAndRectFields); }
void SwapFourWordValue(uint8_t* value) { Swap(value, kFourWordFields); }
void SwapTwoIdentifierValue(uint8_t* value) { Swap(value, kTwoIdentifierFields); }
void SwapThreeIdentifierKey(uint8_t* value) { Swap(value, kThreeIdentifierFields); }
void SwapPasswordRecord(uint8_t* value) { Swap(value, kWordAt2); }
void SwapTwelveByteRecord(uint8_t* value) { Swap(value, kTwelveByteFields); }
void SwapFieldEntryOptions(uint8_t* value) { Swap(value, kFieldEntryFields); }
void SwapPageSetupRecord(uint8_t* value) { Swap(value, kPageSetupFields); }
void SwapLongAndTwoWords(uint8_t* value) { Swap(value, kLongAndTwoWordsFields); }
void SwapTwoWords(uint8_t* value) { Swap(value, kTwoWordsFields); }

// The type byte reads the same in either order, so the routine works both ways and undoes itself
// when run twice. An unlisted type gets only its head converted.
void SwapLayoutObjectRecord(uint8_t* value) {
  Swap(value, kLayoutObjectHead);
  switch (value[16]) {
    case 0:
    case 11: Swap(value, kLayoutObjectType0); break;
    case 1:
    case 2: Swap(value, kLayoutObjectType1); break;
    case 8:
    case 9: Swap(value, kLayoutObjectType8); break;
    default: break;
  }
}

void SwapWordArray(uint8_t* words, size_t byteCount) {
  // Written as i + 1 so that a count of 0 does not wrap around; with 5 bytes two words are
  // reversed and the last byte stays.
  for (size_t i = 0; i + 1 < byteCount; i += 2) Reverse(words + i, 2);
}

// Shifting unsigned bits gives the same bytes on a machine of either order: 1 becomes 5, 4, 0, 0,
// 0, 1 and -2 ends in FF FF FF FE. The output is already big-endian and needs no swap.
void PackLongValue(int32_t value, uint8_t* out) {
  uint32_t bits = uint32_t(value);
  out[0] = 5;
  out[1] = 4;
  for (int i = 0; i < 4; ++i) out[2 + i] = uint8_t(bits >> (24 - 8 * i));
}

}  // namespace tabulo::shell
