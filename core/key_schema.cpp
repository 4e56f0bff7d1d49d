// The fixed keys and the root keys of a new file.
#include "key_schema.h"

#include "store_cursor.h"

namespace tabulo::core {
namespace {

// Holds fixed keys as byte arrays: a total length, then segments that each start with their own
// length byte. {4, 1, 3, 1, 5} is four bytes after the first, segment 3 and then segment 5.
// KeyOfByte serves one-byte keys from a table built at its first call, WriteNewFileRootKeys puts
// the starting keys into a file, and KeyFromHexText reads a key from text.
struct ByteKeys {
  uint8_t keys[256][3];
  ByteKeys() {
    for (int n = 0; n < 256; ++n) KeyFromByte(keys[n], uint8_t(n));
  }
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

const uint8_t* KeyOfByte(uint8_t n) {
  static const ByteKeys table;
  return table.keys[n];
}

const uint8_t kEmptyStoreKey[2] = {0, 0};
const uint8_t kNoneStoreKey[2] = {0, 2};
const uint8_t kSerialCounterKey[3] = {2, 1, 0};
const uint8_t kHighestBoundKey[3] = {2, 1, 255};
const uint8_t kNumberKeyFF00[4] = {3, 2, 0xFF, 0x00};
const uint8_t kNumberKeyFF01[4] = {3, 2, 0xFF, 0x01};
const uint8_t kNumberKeyFFFE[4] = {3, 2, 0xFF, 0xFE};
const uint8_t kViewSetupPathKey[5] = {4, 1, 2, 1, 25};
const uint8_t kFieldListKey[5] = {4, 1, 3, 1, 5};
const uint8_t kLayoutListKey[5] = {4, 1, 4, 1, 5};
const uint8_t kFindRequestsKey[5] = {4, 1, 6, 1, 5};
const uint8_t kPrintOptionsKey[5] = {4, 1, 2, 1, 7};

// The first failure ends the writing and is returned; nothing here takes back the keys already
// written.
int16_t WriteNewFileRootKeys(int16_t slot) {
  CStoreCursor root(slot, CStoreCursor::Ownership::kBorrows);
  static const uint8_t kWindowStateKey[5] = {4, 1, 2, 1, 1};
  static const uint8_t kSerialZero[3] = {2, 1, 0};
  static const uint8_t kField1Key[5] = {4, 1, 3, 1, 1};
  static const uint8_t kNode12Item1Key[5] = {4, 1, 12, 1, 1};
  if (int16_t error = root.Put(kNumberKeyFFFE, nullptr)) return error;
  if (int16_t error = root.PutEmptyChild(kLayoutListKey)) return error;
  if (int16_t error = root.Put(kWindowStateKey, kSerialZero)) return error;
  for (const uint8_t* node : {KeyOfByte(1), KeyOfByte(5), kFieldListKey, kField1Key, kFindRequestsKey, KeyOfByte(10),
                              KeyOfByte(11), kNode12Item1Key})
    if (int16_t error = root.PutEmptyChild(node)) return error;
  return kEngineNoErr;
}

bool KeyFromHexText(const char* text, uint8_t* key) {
  int count = 0;
  StoreKey bytes = {};
  for (; text[count * 2] != '\0'; ++count) {
    if (count >= kStoreKeyBytes) return KeyClear(key), false;
    int high = HexValue(text[count * 2]);
    // A missing second digit counts as a bad one, so the loop cannot step over the terminator.
    int low = text[count * 2 + 1] ? HexValue(text[count * 2 + 1]) : -1;
    if (high < 0 || low < 0) return KeyClear(key), false;
    bytes[count] = uint8_t(high << 4 | low);
  }
  bool empty = bytes[0] == 0 && count <= 2;  // "00" or "0000" and the like
  // The first byte must count the bytes after it: "03020000" gives 4 bytes and 3 == 4 - 1, while
  // "030200" gives 3 and is refused. "0000" fails this sum and passes only as an empty key.
  if (count == 0 || (bytes[0] != count - 1 && !empty)) return KeyClear(key), false;
  KeyCopy(key, bytes);
  return true;
}

}  // namespace tabulo::core
