// Accessors of stored values: each performs one storage operation on a
// storage cursor and converts the numbers of the value at the moment of the
// transfer, so callers only ever see machine order. Puts convert a copy and
// never change the caller's value. Values whose first byte is their length
// travel as length-prefixed strings; the others as exact-size data.
#pragma once
#include <cstdint>

#include "core/xcore.h"
#include "doc_record.h"
#include "spelling_settings.h"
#include "stored_records.h"

namespace tabulo::shell {

bool GetStoredLong(int16_t cursor, const uint8_t* key, uint8_t* value);        // 6 bytes
[[nodiscard]] int16_t PutStoredLong(int16_t cursor, const uint8_t* key, const uint8_t* value);
bool GetStoredShort(int16_t cursor, const uint8_t* key, uint8_t* value);       // 4 bytes
[[nodiscard]] int16_t PutStoredShort(int16_t cursor, const uint8_t* key, const uint8_t* value);
// The key is an identifier key (3, 2, high, low) given in machine order.
[[nodiscard]] int16_t PutStoredLongAtIdKey(int16_t cursor, const uint8_t* key, const uint8_t* value);

bool GetStoredWindowRecord(int16_t cursor, const uint8_t* key, StoredWindowRecord* record);
[[nodiscard]] int16_t PutStoredWindowRecord(int16_t cursor, const uint8_t* key, const StoredWindowRecord& record);
bool GetStoredInfoRecord(int16_t cursor, const uint8_t* key, DocInfoRecord* record);
[[nodiscard]] int16_t PutStoredInfoRecord(int16_t cursor, const uint8_t* key, const DocInfoRecord& record);
bool GetStoredSettingsRecord(int16_t cursor, const uint8_t* key, DocSettingsRecord* record);
[[nodiscard]] int16_t PutStoredSettingsRecord(int16_t cursor, const uint8_t* key, const DocSettingsRecord& record);
bool GetStoredCatalogEntry(int16_t cursor, const uint8_t* key, uint8_t* record);  // 126 bytes
[[nodiscard]] int16_t PutStoredCatalogEntry(int16_t cursor, const uint8_t* key, const uint8_t* record);

// A document's spelling settings, a large value of 1570 bytes: read through
// its writeSlot, else through its ownSlot when that differs. A value that was
// read but is too short is deleted under the writeSlot; a failed read
// deletes nothing (the key may hold something else). Null when there is no
// usable value; the caller disposes of the handle, which may be larger than
// the value (`stored` gets the value's length).
constexpr int32_t kSpellSettingsSize = 1570;
XHandle ReadSpellSettingsHandle(const DocRecord& record, const uint8_t* key, int32_t* stored = nullptr);
// The settings in machine order; false when there is no usable value.
bool GetStoredSpellSettings(const DocRecord& record, const uint8_t* key, SpellingSettings* settings);
// Writes the head and both dictionaries into the stored value (a zero-filled
// one when there is none), keeping its other bytes, through the writeSlot.
[[nodiscard]] int16_t PutStoredSpellSettings(const DocRecord& record, const uint8_t* key, const SpellingSettings& settings);

}  // namespace tabulo::shell
