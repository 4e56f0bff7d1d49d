// The stored-value accessors over the storage slots of the database core.
#include "stored_values.h"

#include <algorithm>
#include <cstring>

#include "storage_facade.h"

namespace tabulo::shell {
namespace {

using core::StoreGet;
using core::StoreGetRecord;
using core::StorePut;
using core::StorePutData;

// A length-prefixed value of at most `size` bytes, converted after reading.
template <typename Convert>
bool GetPrefixed(int16_t cursor, const uint8_t* key, uint8_t* out, size_t size, Convert convert) {
  // Room for the longest value a length byte can describe, 255 bytes and the length byte itself.
  uint8_t value[256];
  if (!StoreGet(cursor, key, value)) return false;
  // A shorter stored value leaves zeros behind it and a longer one is cut: with a size of 34, a
  // length byte of 20 copies 21 bytes and leaves 13 zero. A failed read returns earlier and leaves
  // out untouched.
  std::memset(out, 0, size);
  std::memcpy(out, value, std::min<size_t>(size, size_t(value[0]) + 1));
  convert(out);
  return true;
}

// Converts a copy, so the caller's value stays in machine order. Size bytes are read from in
// whatever its length byte says, and size may be 256 at most.
template <typename Convert>
[[nodiscard]] int16_t PutPrefixed(int16_t cursor, const uint8_t* key, const uint8_t* in, size_t size, Convert convert) {
  uint8_t copy[256] = {};
  std::memcpy(copy, in, size);
  convert(copy);
  return StorePut(cursor, key, copy);
}

}  // namespace

bool GetStoredLong(int16_t cursor, const uint8_t* key, uint8_t* value) {
  return GetPrefixed(cursor, key, value, 6, SwapStoredLongValue);
}
int16_t PutStoredLong(int16_t cursor, const uint8_t* key, const uint8_t* value) {
  return PutPrefixed(cursor, key, value, 6, SwapStoredLongValue);
}
bool GetStoredShort(int16_t cursor, const uint8_t* key, uint8_t* value) {
  return GetPrefixed(cursor, key, value, 4, SwapStoredShortValue);
}
int16_t PutStoredShort(int16_t cursor, const uint8_t* key, const uint8_t* value) {
  return PutPrefixed(cursor, key, value, 4, SwapStoredShortValue);
}

// The key's word at 2 is given in machine order and converted in a copy; the other accessors pass
// their key through as it is. The value's size comes from its own length byte, at most 256 in all,
// which fits PutPrefixed's copy.
int16_t PutStoredLongAtIdKey(int16_t cursor, const uint8_t* key, const uint8_t* value) {
  uint8_t storedKey[4];
  std::memcpy(storedKey, key, 4);
  SwapStoredShortValue(storedKey);
  return PutPrefixed(cursor, storedKey, value, size_t(value[0]) + 1, SwapStoredLongValue);
}

bool GetStoredWindowRecord(int16_t cursor, const uint8_t* key, StoredWindowRecord* record) {
  return GetPrefixed(cursor, key, reinterpret_cast<uint8_t*>(record), sizeof *record,
                     [](uint8_t* r) { SwapDocWindowRecord(reinterpret_cast<StoredWindowRecord*>(r)); });
}
int16_t PutStoredWindowRecord(int16_t cursor, const uint8_t* key, const StoredWindowRecord& record) {
  return PutPrefixed(cursor, key, reinterpret_cast<const uint8_t*>(&record), sizeof record,
              [](uint8_t* r) { SwapDocWindowRecord(reinterpret_cast<StoredWindowRecord*>(r)); });
}

bool GetStoredSettingsRecord(int16_t cursor, const uint8_t* key, DocSettingsRecord* record) {
  return GetPrefixed(cursor, key, reinterpret_cast<uint8_t*>(record), sizeof *record,
                     [](uint8_t* r) { SwapDocSettingsRecord(reinterpret_cast<DocSettingsRecord*>(r)); });
}
int16_t PutStoredSettingsRecord(int16_t cursor, const uint8_t* key, const DocSettingsRecord& record) {
  return PutPrefixed(cursor, key, reinterpret_cast<const uint8_t*>(&record), sizeof record,
              [](uint8_t* r) { SwapDocSettingsRecord(reinterpret_cast<DocSettingsRecord*>(r)); });
}

// The record's first byte is data and not a length, so it is read by its fixed size of 236 bytes
// and not through GetPrefixed.
bool GetStoredInfoRecord(int16_t cursor, const uint8_t* key, DocInfoRecord* record) {
  if (!StoreGetRecord(cursor, key, record, sizeof *record)) return false;
  SwapDocInfoRecord(record);
  return true;
}
int16_t PutStoredInfoRecord(int16_t cursor, const uint8_t* key, const DocInfoRecord& record) {
  DocInfoRecord copy = record;
  SwapDocInfoRecord(&copy);
  return StorePutData(cursor, key, &copy, sizeof copy);
}

bool GetStoredCatalogEntry(int16_t cursor, const uint8_t* key, uint8_t* record) {
  if (!StoreGetRecord(cursor, key, record, kCatalogEntrySize)) return false;
  SwapCatalogEntryRecord(record, SwapDirection::kToMachine);
  return true;
}
int16_t PutStoredCatalogEntry(int16_t cursor, const uint8_t* key, const uint8_t* record) {
  uint8_t copy[kCatalogEntrySize];
  std::memcpy(copy, record, sizeof copy);
  SwapCatalogEntryRecord(copy, SwapDirection::kToStored);
  return StorePutData(cursor, key, copy, sizeof copy);
}

// Tries the write slot first, and the document's own slot only if that read fails and the slots
// differ. The caller owns the returned handle and must dispose of it. The length goes to stored
// only on success, so a default the caller set there survives a null result.
XHandle ReadSpellSettingsHandle(const DocRecord& record, const uint8_t* key, int32_t* stored) {
  XHandle handle = nullptr;
  int32_t length = 0;
  bool read = core::StoreBigGet(record.writeSlot, key, &handle, &length) == 0;
  if (!read && record.ownSlot != record.writeSlot) {
    // The failed read may have left a handle, which is released before the pointer is used again.
    XDisposeHandle(handle);
    handle = nullptr;
    read = core::StoreBigGet(record.ownSlot, key, &handle, &length) == 0;
  }
  if (read && length >= kSpellSettingsSize) {
    if (stored != nullptr) *stored = length;
    return handle;
  }
  XDisposeHandle(handle);
  // A value too short is taken away; one that cannot be is read as none again.
  if (read) core::ShowStoreFailure(IgnoreMissing(core::StoreDelete(record.writeSlot, key)), record.writeSlot);
  return nullptr;
}

bool GetStoredSpellSettings(const DocRecord& record, const uint8_t* key, SpellingSettings* settings) {
  XHandle handle = ReadSpellSettingsHandle(record, key);
  // The settings are left as they were.
  if (handle == nullptr) return false;
  *settings = DecodeStoredSpellSettings(reinterpret_cast<const uint8_t*>(*handle));
  XDisposeHandle(handle);
  return true;
}

int16_t PutStoredSpellSettings(const DocRecord& record, const uint8_t* key, const SpellingSettings& settings) {
  // The value keeps its stored length: the handle read may be larger.
  int32_t length = kSpellSettingsSize;
  // Encoding over the value read keeps what it does not write: bytes 18 to 537 and any from 1570
  // on go back as they were.
  XHandle handle = ReadSpellSettingsHandle(record, key, &length);
  if (handle == nullptr) {
    length = kSpellSettingsSize;
    // Cleared because the encoding leaves bytes 18 to 537 unwritten.
    handle = _XNewHandleClear(XSize(kSpellSettingsSize));
  }
  if (handle == nullptr) return kErrMemFull;
  EncodeStoredSpellSettings(settings, reinterpret_cast<uint8_t*>(*handle));
  // Goes to the write slot even when the value was read from the own slot; once stored there, it
  // is the one found first.
  int16_t error = core::StoreBigPut(record.writeSlot, key, handle, length);
  XDisposeHandle(handle);
  return error;
}

}  // namespace tabulo::shell
