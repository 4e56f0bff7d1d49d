// The keys of the access area and of objects' group entries (see
// password_document.h), and a copyable key for the lists walked here.
#pragma once
#include <cstdint>
#include <vector>

#include "store_key.h"

namespace tabulo::passwords {

struct OwnedKey {
  core::StoreKey bytes = {};
  OwnedKey() = default;
  explicit OwnedKey(const uint8_t* key);
  const uint8_t* get() const { return bytes; }
  uint8_t* get() { return bytes; }
};

extern const uint8_t kAccessRootKey[3];       // [23]
extern const uint8_t kPasswordAreaKey[5];     // [23][5]
extern const uint8_t kPasswordListKey[7];     // [23][5][5]
extern const uint8_t kPasswordChecksumKey[7];  // [23][5][2]
extern const uint8_t kGroupCounterNodeKey[5];  // [23][14]
extern const uint8_t kGroupListKey[7];        // [23][14][5]
extern const uint8_t kEntryRecordKey[3];      // [1] below a password
extern const uint8_t kGroupsKey[3];           // [14] below a password, field or layout
extern const uint8_t kNoGroupKey[3];          // the byte-0 key

// key = a + b (+ c); false when too long.
OwnedKey Joined(const uint8_t* a, const uint8_t* b, const uint8_t* c = nullptr);
// The child keys of the node at `key` below the slot's position, in key
// order; empty when the node is missing.
std::vector<OwnedKey> ChildKeys(int16_t slot, const uint8_t* key);
bool NodeHasChildren(int16_t slot, const uint8_t* key);

}  // namespace tabulo::passwords
