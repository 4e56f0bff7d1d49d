// The field definition store and its cache.
//
// Cache entries are linked three ways by index: a use order (head = most
// recently used), one of 256 hash chains chosen by (field + 32 x file serial)
// mod 256, and a free list. Each entry also keeps the field key's bytes: the
// 32-bit number that picks the chain is only the key's first bytes, and two
// long field keys may share them.
#include "fields/field_definitions.h"

#include <cstring>
#include <new>
#include <vector>

#include "core/byte_order.h"
#include "file/database_file.h"
#include "keys/key_operations.h"

namespace {

constexpr int kCacheEntries = 256;
constexpr int kChains = 256;
constexpr int kNone = -1;
constexpr int kRecordBytes = 12;
constexpr int kMaxFieldKeyBytes = 64;

// chainNext serves two lists: the hash chain while inUse is set, the free list otherwise. The use
// links count only while the entry is in use.
struct CachedDefinition {
  int32_t fileSerial;
  uint32_t fieldNumber;
  uint8_t fieldKey[kMaxFieldKeyBytes];  // the length-prefixed key as given
  TFieldDefinition definition;
  int useNewer, useOlder;
  int chainNext;
  bool inUse;
};

struct DefinitionCache {
  std::vector<CachedDefinition> entries;
  std::vector<int> chains;
  int useHead = kNone, useTail = kNone, freeHead = kNone;
};

// Null means no cache: definitions are then read from and written to the file directly.
DefinitionCache* gCache = nullptr;

// Takes up to four key bytes, right-aligned and big-endian: the key [02][01][05] gives 0x00000105,
// or 261. Bytes past the fourth are ignored, so equal numbers do not prove equal keys.
uint32_t FieldNumber(const uint8_t* fieldKey) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  int count = fieldKey[0] < 4 ? fieldKey[0] : 4;
  memcpy(bytes + 4 - count, fieldKey + 1, size_t(count));
  return tabulo::ReadBig32(bytes);
}

// Field 5 in file serial 3 goes to chain 5 + 96 = 101. Unsigned wrapping does no harm, as 256
// divides the 32-bit range.
int ChainOf(int32_t serial, uint32_t field) { return int((field + 32u * uint32_t(serial)) % kChains); }

bool FileSerialOf(int16_t cursor, int32_t* serial) {
  NetFileBlock* file = LocalGetFilePtr(cursor);
  if (!file) return false;
  *serial = file->fileSerial;
  return true;
}

// The upper bound keeps the key and its length byte within the 64 bytes of an entry: the longest
// key is 63 bytes.
bool KeyUsable(const uint8_t* fieldKey) { return fieldKey && fieldKey[0] >= 1 && fieldKey[0] < kMaxFieldKeyBytes; }

// The length byte is compared too, so a key that merely begins another does not match it.
bool SameKey(const CachedDefinition& entry, const uint8_t* fieldKey) {
  return memcmp(entry.fieldKey, fieldKey, size_t(fieldKey[0]) + 1) == 0;
}

void UnlinkUse(int index) {
  CachedDefinition& entry = gCache->entries[size_t(index)];
  if (entry.useNewer != kNone) gCache->entries[size_t(entry.useNewer)].useOlder = entry.useOlder;
  else gCache->useHead = entry.useOlder;
  if (entry.useOlder != kNone) gCache->entries[size_t(entry.useOlder)].useNewer = entry.useNewer;
  else gCache->useTail = entry.useNewer;
  entry.useNewer = entry.useOlder = kNone;
}

// The entry must be outside the use order when this is called; a linked one goes through UnlinkUse
// first.
void PushUseHead(int index) {
  CachedDefinition& entry = gCache->entries[size_t(index)];
  entry.useNewer = kNone;
  entry.useOlder = gCache->useHead;
  if (gCache->useHead != kNone) gCache->entries[size_t(gCache->useHead)].useNewer = index;
  else gCache->useTail = index;
  gCache->useHead = index;
}

// Takes an entry out of its chain and the use order and puts it at the head of the free list. The
// serial and field number must still be the ones it was added with, since they choose the chain to
// search.
void Release(int index) {
  CachedDefinition& entry = gCache->entries[size_t(index)];
  int* link = &gCache->chains[size_t(ChainOf(entry.fileSerial, entry.fieldNumber))];
  while (*link != kNone && *link != index) link = &gCache->entries[size_t(*link)].chainNext;
  // link points at either the chain head or a chainNext, so the first entry needs no case of its
  // own. This must precede the reuse of chainNext for the free list.
  if (*link == index) *link = entry.chainNext;
  UnlinkUse(index);
  entry.inUse = false;
  entry.chainNext = gCache->freeHead;
  gCache->freeHead = index;
}

// Answers the entry's index or kNone, and makes a found entry the most recently used. The caller
// must have checked that gCache is not null.
int Find(int32_t serial, const uint8_t* fieldKey) {
  uint32_t field = FieldNumber(fieldKey);
  auto matches = [&](int index) {
    const CachedDefinition& entry = gCache->entries[size_t(index)];
    return entry.inUse && entry.fileSerial == serial && entry.fieldNumber == field && SameKey(entry, fieldKey);
  };
  int found = kNone;
  // Repeated lookups of one field end here without hashing; the entry is already at the head, so
  // no relinking is needed.
  if (gCache->useHead != kNone && matches(gCache->useHead)) return gCache->useHead;
  for (int index = gCache->chains[size_t(ChainOf(serial, field))]; index != kNone;
       index = gCache->entries[size_t(index)].chainNext) {
    if (matches(index)) {
      found = index;
      break;
    }
  }
  if (found != kNone) {
    UnlinkUse(found);
    PushUseHead(found);
  }
  return found;
}

// Does not look for an existing entry, so the caller calls it only after Find has failed;
// otherwise a key could be held twice.
void Add(int32_t serial, const uint8_t* fieldKey, const TFieldDefinition& definition) {
  // With no free entry all 256 are in use, so the least recently used is given up and becomes the
  // free head taken next.
  if (gCache->freeHead == kNone) Release(gCache->useTail);
  int index = gCache->freeHead;
  CachedDefinition& entry = gCache->entries[size_t(index)];
  gCache->freeHead = entry.chainNext;
  entry.inUse = true;
  entry.fileSerial = serial;
  entry.fieldNumber = FieldNumber(fieldKey);
  memcpy(entry.fieldKey, fieldKey, size_t(fieldKey[0]) + 1);
  entry.definition = definition;
  int& chain = gCache->chains[size_t(ChainOf(serial, entry.fieldNumber))];
  entry.chainNext = chain;
  chain = index;
  PushUseHead(index);
}

// [04][01][03][01][05] + the field key's segment + [01][02], the whole
// length-prefixed path's total in front.
void StoragePath(const uint8_t* fieldKey, uint8_t* path) {
  static const uint8_t kFieldArea[4] = {1, 3, 1, 5};
  int at = 1;
  memcpy(path + at, kFieldArea, sizeof kFieldArea);
  at += sizeof kFieldArea;
  // The key's own length byte is skipped, its segment bytes kept: [02][01][07] gives
  // [08][01][03][01][05][01][07][01][02].
  memcpy(path + at, fieldKey + 1, fieldKey[0]);
  at += fieldKey[0];
  path[at++] = 1;
  path[at++] = 2;
  path[0] = uint8_t(at - 1);
}

void ToStored(const TFieldDefinition& definition, uint8_t* bytes) {
  // The six leading members are single bytes in stored order and need no swapping.
  memcpy(bytes, &definition, 6);
  tabulo::WriteBig16(bytes + 6, definition.optionFlags);
  tabulo::WriteBig16(bytes + 8, definition.validationFlags);
  tabulo::WriteBig16(bytes + 10, definition.repetitions);
}

void FromStored(const uint8_t* bytes, TFieldDefinition* definition) {
  memcpy(definition, bytes, 6);
  definition->optionFlags = tabulo::ReadBig16(bytes + 6);
  definition->validationFlags = tabulo::ReadBig16(bytes + 8);
  definition->repetitions = tabulo::ReadBig16(bytes + 10);
}

}  // namespace

// Drops an existing cache first, so a second call starts empty. Answers 0 when the cache object
// cannot be allocated.
uint8_t FD_InitDefinitions() {
  FD_DisposeDefinitions();
  gCache = new (std::nothrow) DefinitionCache;
  if (!gCache) return 0;
  gCache->entries.resize(kCacheEntries);
  gCache->chains.assign(kChains, kNone);
  for (int i = 0; i < kCacheEntries; ++i) {
    gCache->entries[size_t(i)] = CachedDefinition{};
    // Strings the entries into the free list, 0 to 1 and so on up to 255, which ends it.
    gCache->entries[size_t(i)].chainNext = i + 1 < kCacheEntries ? i + 1 : kNone;
  }
  gCache->freeHead = 0;
  return 1;
}

void FD_DisposeDefinitions() {
  delete gCache;
  gCache = nullptr;
}

// Tries the cache, then the file, and caches what the file gave. A field that is not found is not
// remembered, so asking again reads the file again.
uint8_t FD_GetFieldDefinition(int16_t cursor, const uint8_t* fieldKey, TFieldDefinition* definition) {
  int32_t serial = 0;
  if (!KeyUsable(fieldKey) || !FileSerialOf(cursor, &serial)) return 0;
  if (gCache) {
    int found = Find(serial, fieldKey);
    if (found != kNone) {
      *definition = gCache->entries[size_t(found)].definition;
      return 1;
    }
  }
  uint8_t path[kMaxFieldKeyBytes + 8];
  StoragePath(fieldKey, path);
  uint8_t value[kMaxInBlockValue] = {0};
  int32_t length = 0;
  if (!LocalGet(cursor, path, value, &length)) return 0;
  // Members missing from a short record read as zero: with 8 bytes stored, validationFlags and
  // repetitions are 0.
  if (length < kRecordBytes) memset(value + (length > 0 ? length : 0), 0, size_t(kRecordBytes));
  FromStored(value, definition);
  if (gCache) Add(serial, fieldKey, *definition);
  return 1;
}

EngineErr FD_PutFieldDefinition(int16_t cursor, const uint8_t* fieldKey, const TFieldDefinition* definition) {
  int32_t serial = 0;
  if (!KeyUsable(fieldKey) || !FileSerialOf(cursor, &serial)) return kErrBadParameter;
  uint8_t path[kMaxFieldKeyBytes + 8];
  StoragePath(fieldKey, path);
  uint8_t bytes[kRecordBytes];
  ToStored(*definition, bytes);
  int32_t length = kRecordBytes;
  if (EngineErr error = LocalPut(cursor, path, bytes, &length)) {
    // What the file holds now is unknown: the next read goes to the disk.
    FD_FlushDefinitions(cursor, fieldKey);
    return error;
  }
  if (gCache) {
    int found = Find(serial, fieldKey);
    // Only an entry already cached is changed; an absent one is left for the next read to load.
    if (found != kNone) gCache->entries[size_t(found)].definition = *definition;
  }
  return kEngineNoErr;
}

// The cursor narrows the flush to one file and the key to one field; a null key takes every field.
// A cursor on no file or an unusable key flushes nothing.
void FD_FlushDefinitions(int16_t cursor, const uint8_t* fieldKey) {
  if (!gCache) return;
  bool allFiles = cursor == kAllFilesCursor;
  int32_t serial = 0;
  if (!allFiles && !FileSerialOf(cursor, &serial)) return;
  bool allFields = fieldKey == nullptr;
  if (!allFields && !KeyUsable(fieldKey)) return;
  uint32_t field = allFields ? 0 : FieldNumber(fieldKey);
  // Goes through the array instead of the lists, because Release relinks those during the loop.
  for (int index = 0; index < kCacheEntries; ++index) {
    const CachedDefinition& entry = gCache->entries[size_t(index)];
    if (!entry.inUse || (!allFiles && entry.fileSerial != serial)) continue;
    if (!allFields && (entry.fieldNumber != field || !SameKey(entry, fieldKey))) continue;
    Release(index);
  }
}
