// Requests 37 and 38 over the order list 4/3 and the list entries 4/1/L.
#include "layout_requests.h"

#include <cstring>

#include "key_schema.h"
#include "layout_keys.h"
#include "node_cursor.h"

namespace tabulo::layout {
namespace {

// The order list's entries: the layout keys in layout order.
template <class Visit>
void WalkOrder(int16_t slot, Visit visit) {
  // The visitor stops the walk by returning false. Entries whose value is not a short key are
  // skipped without a visit, so they take up no layout number.
  core::StoreKey orderKey;
  LayoutOrderKey(orderKey);
  core::NodeCursor order(slot, orderKey);
  if (!order.open()) return;
  core::StoreSeekFirst(order.slot());
  core::StoreKey entry;
  uint8_t value[256];
  while (core::StoreNext(order.slot(), entry, value))
    if (IsShortKey(value) && !visit(value)) return;
}

bool ListEntryExists(int16_t slot, const uint8_t* key) {
  core::StoreKey listKey;
  return LayoutListEntryKey(key, listKey) && core::NodeCursor(slot, listKey).open();
}

// The listed layout nearest after (or else before) a key that is not listed.
void NearestListed(int16_t slot, uint8_t* key) {
  core::StoreKey listRoot, found;
  core::KeyJoin2(listRoot, core::KeyOfByte(4), core::KeyOfByte(1));
  core::NodeCursor list(slot, listRoot);
  bool have = false;
  if (list.open()) {
    // Positions the list at the key even though it is absent, so the next step yields the layout
    // following it.
    core::StoreKeyExists(list.slot(), key);
    have = core::StoreNextKey(list.slot(), found) && IsShortKey(found);
    if (!have) {
      // The failed step forward may have moved the position, so it is set again before stepping
      // back. An empty key found that way does not count.
      core::StoreKeyExists(list.slot(), key);
      have = core::StorePrevKey(list.slot(), found) && IsShortKey(found) && found[0] > 0;
    }
  }
  if (have) std::memcpy(key, found, found[0] + 1);
  else std::memcpy(key, kFirstLayoutKey, sizeof kFirstLayoutKey);
}

}  // namespace

// The key comes in at offset 4; the reply puts the position in bytes 0 to 3 and the key actually
// used at offset 4. A key listed but missing from the order gets the position past the end: 4 when
// the order has 3 layouts.
bool AnswerLayoutNumberRequest(uint8_t* buffer, int16_t slot, int32_t* replyLength) {
  uint8_t key[8] = {};
  if (!IsShortKey(buffer + 4)) return false;
  std::memcpy(key, buffer + 4, buffer[4] + 1);
  if (!ListEntryExists(slot, key)) NearestListed(slot, key);
  int32_t position = 1;
  bool matched = false;
  WalkOrder(slot, [&](const uint8_t* value) {
    if (core::KeyCompare(value, key)) return !(matched = true);
    ++position;
    return true;
  });
  std::memcpy(buffer, &position, 4);
  std::memcpy(buffer + 4, key, key[0] + 1);
  *replyLength = key[0] + 5;
  return true;
}

// The wanted number comes in at offset 4 and a key at offset 8, and the reply uses the same
// places. Each visited key is kept, so with 3 layouts a request for 9 answers 3 and the last key,
// as does one for 0. An empty order answers 0 and hands the given key back.
bool AnswerLayoutKeyRequest(uint8_t* buffer, int16_t slot, int32_t* replyLength) {
  int32_t wanted = 0;
  std::memcpy(&wanted, buffer + 4, 4);
  int32_t reached = 0;
  uint8_t key[8] = {};
  std::memcpy(key, buffer + 8, IsShortKey(buffer + 8) ? buffer[8] + 1 : 1);
  WalkOrder(slot, [&](const uint8_t* value) {
    ++reached;
    std::memcpy(key, value, value[0] + 1);
    return reached != wanted;
  });
  std::memcpy(buffer + 4, &reached, 4);
  std::memcpy(buffer + 8, key, key[0] + 1);
  *replyLength = key[0] + 9;
  return true;
}

// Returns 0 when the key is not a short key. Otherwise key may be overwritten with the neighbour
// that was numbered instead, so compare it afterwards if an exact match matters.
int16_t GetLayoutNumberByKey(int16_t fileSlot, uint8_t* key) {
  uint8_t buffer[16] = {};
  std::memcpy(buffer + 4, key, IsShortKey(key) ? key[0] + 1 : 1);
  int32_t length = 0;
  if (!AnswerLayoutNumberRequest(buffer, fileSlot, &length)) return 0;
  std::memcpy(key, buffer + 4, buffer[4] + 1);
  int32_t position = 0;
  std::memcpy(&position, buffer, 4);
  return int16_t(position);
}

// Both arguments are read and rewritten: number becomes the position actually reached, which
// differs from the request when that is out of range.
void GetLayoutKeyByNumber(int16_t fileSlot, int16_t* number, uint8_t* key) {
  uint8_t buffer[16] = {};
  int32_t wanted = *number;
  std::memcpy(buffer + 4, &wanted, 4);
  std::memcpy(buffer + 8, key, IsShortKey(key) ? key[0] + 1 : 1);
  int32_t length = 0;
  AnswerLayoutKeyRequest(buffer, fileSlot, &length);
  int32_t reached = 0;
  std::memcpy(&reached, buffer + 4, 4);
  *number = int16_t(reached);
  std::memcpy(key, buffer + 8, buffer[8] + 1);
}

void ForEachLayoutKey(int16_t fileSlot, const std::function<bool(const uint8_t* key)>& visit) { WalkOrder(fileSlot, visit); }

// Counts through the same walk that numbers the layouts, so the count equals the highest number a
// key can be found under in the order.
int16_t CountLayouts(int16_t fileSlot) {
  int16_t count = 0;
  WalkOrder(fileSlot, [&](const uint8_t*) {
    ++count;
    return true;
  });
  return count;
}

}  // namespace tabulo::layout
