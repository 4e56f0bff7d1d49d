// Keys of the access area and the walks over its lists.
#include "access_keys.h"

#include "node_cursor.h"

namespace tabulo::passwords {

// Holds the stored keys, each a length byte followed by pairs of 1 and a number, so {4, 1, 23, 1,
// 5} is [23][5], and lists the children of a node.
const uint8_t kAccessRootKey[3] = {2, 1, 23};
const uint8_t kPasswordAreaKey[5] = {4, 1, 23, 1, 5};
const uint8_t kPasswordListKey[7] = {6, 1, 23, 1, 5, 1, 5};
const uint8_t kPasswordChecksumKey[7] = {6, 1, 23, 1, 5, 1, 2};
const uint8_t kGroupCounterNodeKey[5] = {4, 1, 23, 1, 14};
const uint8_t kGroupListKey[7] = {6, 1, 23, 1, 14, 1, 5};
const uint8_t kEntryRecordKey[3] = {2, 1, 1};
const uint8_t kGroupsKey[3] = {2, 1, 14};
const uint8_t kNoGroupKey[3] = {2, 1, 0};

OwnedKey::OwnedKey(const uint8_t* key) { core::KeyCopy(bytes, key); }

OwnedKey Joined(const uint8_t* a, const uint8_t* b, const uint8_t* c) {
  OwnedKey key(a);
  core::KeyAppend(key.get(), b);
  if (c) core::KeyAppend(key.get(), c);
  return key;
}

// The keys are copied out and the cursor is gone on return, so callers can change the store while
// they go through the list.
std::vector<OwnedKey> ChildKeys(int16_t slot, const uint8_t* key) {
  std::vector<OwnedKey> keys;
  core::NodeCursor node(slot, key);
  if (!node.open()) return keys;
  OwnedKey child;
  for (bool more = node.First(child.get()); more; more = node.Next(child.get())) keys.push_back(child);
  return keys;
}

// Fetches only the first child, so a long list costs no full walk.
bool NodeHasChildren(int16_t slot, const uint8_t* key) {
  core::NodeCursor node(slot, key);
  OwnedKey child;
  return node.open() && node.First(child.get());
}

}  // namespace tabulo::passwords
