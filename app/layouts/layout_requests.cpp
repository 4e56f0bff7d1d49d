// Requests 37 and 38 over the order list 4/3 and the list entries 4/1/L.
#include "layout_requests.h"

#include <cstring>

#include "key_schema.h"
#include "layout_keys.h"
#include "node_cursor.h"
#include "sharing/network_session.h"
#include "sharing/request_buffer.h"
#include "store_cursor.h"

namespace tabulo::layout {
namespace {

// The order list's entries: the layout keys in layout order.
template <class Visit>
void WalkOrder(int16_t slot, Visit visit) {
  core::StoreKey orderKey;
  LayoutOrderKey(orderKey);
  core::NodeCursor order(slot, orderKey);
  // A file without an order list has no visits, which makes CountLayouts answer 0.
  if (!order.open()) return;
  core::StoreSeekFirst(order.slot());
  core::StoreKey entry;
  uint8_t value[256];
  // The layout key is the entry's value, not its own key. Values that are not short keys are
  // passed over without a visit, so they take up no position in any of the walks.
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
  // The node 4/1, whose children are the list entries.
  core::KeyJoin2(listRoot, core::KeyOfByte(4), core::KeyOfByte(1));
  core::NodeCursor list(slot, listRoot);
  bool have = false;
  if (list.open()) {
    // The result is dropped: the call is made to place the cursor at the key, from where the next
    // key is sought.
    core::StoreKeyExists(list.slot(), key);
    have = core::StoreNextKey(list.slot(), found) && IsShortKey(found);
    if (!have) {
      // The step forward may have moved the cursor, so it is placed at the key again before
      // stepping back.
      core::StoreKeyExists(list.slot(), key);
      have = core::StorePrevKey(list.slot(), found) && IsShortKey(found) && found[0] > 0;
    }
  }
  // At most six bytes are copied, a length byte and five key bytes, so the caller's buffer must
  // hold that many.
  if (have) std::memcpy(key, found, found[0] + 1);
  else std::memcpy(key, kFirstLayoutKey, sizeof kFirstLayoutKey);
}

bool Hosted(int16_t fileSlot) { return core::KindOfSlot(fileSlot) == core::kSlotHosted; }

// Request 37 through the host: false when the host did not answer it (a host
// that does not serve it answers the failure form), so the caller walks the
// host's file itself.
bool AskHostForNumber(int16_t fileSlot, uint8_t* key, int16_t* position) {
  core::sharing::RequestBuffer buffer;
  core::sharing::BeginRequest(&buffer, 0, core::sharing::kFindLayout);
  if (!core::sharing::AppendCounted(&buffer, key)) return false;
  core::sharing::SendRequest(fileSlot, &buffer);
  // The reply comes back in the buffer that carried the request.
  core::sharing::RequestView reply(buffer.bytes, buffer.length);
  uint32_t number = 0;
  const uint8_t* used = reply.Counted(4);
  // Positions start at 1, so 0 means no answer, as does a missing, empty or overlong key. The key
  // is overwritten only after these checks, so on false the caller still has the one it asked
  // with.
  if (!reply.Long(0, &number) || number == 0 || used == nullptr || used[0] == 0 || !IsShortKey(used)) return false;
  std::memcpy(key, used, used[0] + 1u);
  *position = int16_t(number);
  return true;
}

// Request 38 through the host, likewise.
bool AskHostForKey(int16_t fileSlot, int16_t* number, uint8_t* key) {
  core::sharing::RequestBuffer buffer;
  core::sharing::BeginRequest(&buffer, 0, core::sharing::kLayoutByPosition);
  static const uint8_t kEmpty[1] = {0};
  // The number goes as two words, high word first, after widening with its sign: 3 is sent as 0
  // and 3, -1 as 0xFFFF and 0xFFFF. A key that is not short is sent as an empty one.
  if (!core::sharing::AppendWord(&buffer, uint16_t(uint32_t(int32_t(*number)) >> 16)) ||
      !core::sharing::AppendWord(&buffer, uint16_t(*number)) ||
      !core::sharing::AppendCounted(&buffer, IsShortKey(key) ? key : kEmpty))
    return false;
  core::sharing::SendRequest(fileSlot, &buffer);
  core::sharing::RequestView reply(buffer.bytes, buffer.length);
  uint32_t reached = 0;
  // This reply has the position at 4 and the key at 8, four bytes further on than in request 37.
  const uint8_t* found = reply.Counted(8);
  if (!reply.Long(4, &reached) || reached == 0 || found == nullptr || found[0] == 0 || !IsShortKey(found)) return false;
  *number = int16_t(reached);
  std::memcpy(key, found, found[0] + 1u);
  return true;
}

}  // namespace

bool AnswerLayoutNumberRequest(uint8_t* buffer, int16_t slot, int32_t* replyLength) {
  uint8_t key[8] = {};
  if (!IsShortKey(buffer + 4)) return false;
  std::memcpy(key, buffer + 4, buffer[4] + 1);
  // From here on the key may be a neighbour's; the reply carries it so that the caller learns
  // which layout was meant.
  if (!ListEntryExists(slot, key)) NearestListed(slot, key);
  int32_t position = 1;
  bool matched = false;
  WalkOrder(slot, [&](const uint8_t* value) {
    // Answers false to end the walk at the match. Position starts at 1 and rises for each key
    // passed, so the third layout is reached after two steps with 3.
    if (core::KeyCompare(value, key)) return !(matched = true);
    ++position;
    return true;
  });
  // The position is copied bytewise since the buffer need not be aligned. The reply is four bytes
  // of number, the length byte and the key, so [2][1][0] makes 7 bytes.
  std::memcpy(buffer, &position, 4);
  std::memcpy(buffer + 4, key, key[0] + 1);
  *replyLength = key[0] + 5;
  return true;
}

bool AnswerLayoutKeyRequest(uint8_t* buffer, int16_t slot, int32_t* replyLength) {
  int32_t wanted = 0;
  std::memcpy(&wanted, buffer + 4, 4);
  int32_t reached = 0;
  uint8_t key[8] = {};
  std::memcpy(key, buffer + 8, IsShortKey(buffer + 8) ? buffer[8] + 1 : 1);
  // The key and count are kept at each step, so a position past the end gives the last layout:
  // with 5 layouts, asking for 9 reaches 5. Zero and negative positions match nothing and end at
  // the last one too. An empty order list reaches 0.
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

int16_t GetLayoutNumberByKey(int16_t fileSlot, uint8_t* key) {
  int16_t asked = 0;
  if (Hosted(fileSlot) && IsShortKey(key) && AskHostForNumber(fileSlot, key, &asked)) return asked;
  uint8_t buffer[16] = {};
  // An overlong key brings only its length byte, which is enough for request 37 to refuse it; the
  // result is then 0.
  std::memcpy(buffer + 4, key, IsShortKey(key) ? key[0] + 1 : 1);
  int32_t length = 0;
  if (!AnswerLayoutNumberRequest(buffer, fileSlot, &length)) return 0;
  // Hands back the key really used, which differs from the one passed in when that layout was no
  // longer listed.
  std::memcpy(key, buffer + 4, buffer[4] + 1);
  int32_t position = 0;
  std::memcpy(&position, buffer, 4);
  return int16_t(position);
}

void GetLayoutKeyByNumber(int16_t fileSlot, int16_t* number, uint8_t* key) {
  if (Hosted(fileSlot) && AskHostForKey(fileSlot, number, key)) return;
  uint8_t buffer[16] = {};
  int32_t wanted = *number;
  std::memcpy(buffer + 4, &wanted, 4);
  std::memcpy(buffer + 8, key, IsShortKey(key) ? key[0] + 1 : 1);
  int32_t length = 0;
  // The result needs no test, since request 38 answers true on every path.
  AnswerLayoutKeyRequest(buffer, fileSlot, &length);
  int32_t reached = 0;
  std::memcpy(&reached, buffer + 4, 4);
  *number = int16_t(reached);
  std::memcpy(key, buffer + 8, buffer[8] + 1);
}

void ForEachLayoutKey(int16_t fileSlot, const std::function<bool(const uint8_t* key)>& visit) { WalkOrder(fileSlot, visit); }

int16_t CountLayouts(int16_t fileSlot) {
  int16_t count = 0;
  WalkOrder(fileSlot, [&](const uint8_t*) {
    ++count;
    return true;
  });
  return count;
}

}  // namespace tabulo::layout
