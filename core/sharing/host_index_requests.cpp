// The host's handlers of the requests that reach its word indexes: a guest's
// find or match (request 4), run over the host's own index with the host
// work record, so that a search served for a guest never disturbs one of the
// local user's; the upkeep of the index for records a guest stored (43); and
// the definitions a guest changed, dropped from the host's cache (40).
//
// Request 4 from +4: the mode, a zero byte, the value or find request, the
// field key and a record id, each length-prefixed. The reply: +0 the result
// code, +2 the host cursor of a kept result list (0x8080 when none), +4 the
// record id found (length-prefixed, empty when none). A kept list lies at
// (18, 0x80, the guest's number) in the file, one per guest, replaced by the
// guest's next search; the cursor on it is the guest's, freed by the guest.
//
// Request 43: byte 3 the operation, from +4 a record id, for operation 0 the
// field key (empty: every field) and further record ids up to a zero length
// byte or the end. The reply's one byte counts the further records indexed.
#include <cstring>

#include "fields/field_definitions.h"
#include "find/index_search.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "sharing/host_dispatch.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "store_key.h"
#include "words/index_entries.h"

namespace tabulo::core::sharing {
namespace {

// Modes a guest searches with: exact matches (0 leaving one record out, 1
// keeping the list, 2 the first record, 3 or the nearest lower value, 4 or
// the nearest higher one) and a find request (15).
constexpr uint8_t kKeepListMode = 1;
constexpr uint8_t kLastMatchMode = 4;
constexpr uint8_t kFindRequestMode = 15;
constexpr uint8_t kResultListsRoot = 18;
constexpr uint8_t kGuestListOwner = 0x80;
// A record id the engine takes: a segment of 1 to 7 bytes.
constexpr int kLongestIdSegment = 7;
// A host keeps slots for its own work, as for every guest request.
constexpr int kSlotsKeptForHost = 8;

// The segment of a record id key (its length byte, then the id), or null
// when the key is not one segment of 1 to 7 bytes.
const uint8_t* IdSegment(const uint8_t* key) {
  if (key == nullptr || key[0] < 2 || key[1] != key[0] - 1 || key[1] > kLongestIdSegment) return nullptr;
  return key + 1;
}

void GuestListKey(uint8_t* key) {
  const uint16_t guest = Host().currentGuestId;
  const uint8_t owner[5] = {4, 3, kGuestListOwner, uint8_t(guest >> 8), uint8_t(guest)};
  KeyFromByte(key, kResultListsRoot);
  KeyAppend(key, owner);
}

void ReplyFind(ServedRequest& served, uint8_t result, uint16_t listCursor, const uint8_t* foundSegment) {
  served.reply[0] = result;
  served.reply[1] = 0;
  PutHostCursor(served.reply + 2, listCursor);
  uint8_t idLength = foundSegment ? uint8_t(foundSegment[0] + 1) : 0;
  served.reply[4] = idLength;
  if (idLength) std::memcpy(served.reply + 5, foundSegment, idLength);
  *served.length = int16_t(5 + idLength);
}

uint8_t Search(int16_t file, uint8_t mode, const uint8_t* text, const uint8_t* fieldKey, int16_t list,
               uint8_t* idSegment) {
  NetUserBlock* block = HostWorkRecord();
  if (mode == kFindRequestMode) return LocalFind(file, text, fieldKey, LocalEngineCursor(list), block);
  return LocalMatch(file, text, fieldKey, LocalEngineCursor(list), idSegment, mode, block);
}

}  // namespace

bool ServeFindRequest(ServedRequest& served) {
  const RequestView& request = served.request;
  uint8_t mode = 0;
  const uint8_t* text = request.Byte(4, &mode) ? request.Counted(6) : nullptr;
  const uint8_t* fieldKey = text ? request.Counted(request.After(6)) : nullptr;
  const uint8_t* recordId = fieldKey ? request.Counted(request.After(request.After(6))) : nullptr;
  if (recordId == nullptr) return false;
  const int16_t file = LocalEngineCursor(served.slot);
  const bool known = mode <= kLastMatchMode || mode == kFindRequestMode;
  if (!known || file == kNoSlot || HostWorkRecord() == nullptr || fieldKey[0] == 0 ||
      FreeSlotCount() <= kSlotsKeptForHost) {
    ReplyFind(served, kFindCannot, kNoRemoteCursor, nullptr);
    return true;
  }
  // The record left out (mode 0) in; the first record found out.
  uint8_t idSegment[kLongestIdSegment + 3] = {0};
  if (const uint8_t* given = IdSegment(recordId)) std::memcpy(idSegment, given, size_t(given[0]) + 1);
  StoreKey listKey;
  GuestListKey(listKey);
  // A guest's earlier list that stays would mix its records into this find's.
  if (IgnoreMissing(StoreDelete(served.slot, listKey)) != kEngineNoErr) {
    ReplyFind(served, kFindCannot, kNoRemoteCursor, nullptr);
    return true;
  }
  int16_t list = 0;
  StoreNewCursor(&list);  // tagged with the guest: its cursor if kept
  uint8_t result = kFindCannot;
  if (StoreMakePath(served.slot, listKey, list) == kEngineNoErr)
    result = Search(file, mode, text, fieldKey, list, idSegment);
  const bool keep = result == kFindFound && (mode == kKeepListMode || mode == kFindRequestMode);
  if (!keep) {
    StoreFreeCursor(list);
    // The list is taken away before the guest's next find.
    ShowStoreFailure(IgnoreMissing(StoreDelete(served.slot, listKey)), served.slot);
  }
  const bool answersId = result == kFindFound && mode != 0 && mode != kKeepListMode && mode != kFindRequestMode;
  ReplyFind(served, result, keep ? uint16_t(list) : kNoRemoteCursor,
            answersId && idSegment[0] > 0 && idSegment[0] <= kLongestIdSegment ? idSegment : nullptr);
  return true;
}

bool ServeIndexRequest(ServedRequest& served) {
  const RequestView& request = served.request;
  const uint8_t* first = request.Counted(4);
  const uint8_t operation = served.flags;
  if (first == nullptr || operation > 2) return false;
  const uint8_t* fieldKey = operation == 0 ? request.Counted(request.After(4)) : nullptr;
  if (operation == 0 && fieldKey == nullptr) return false;
  const int16_t file = LocalEngineCursor(served.slot);
  NetUserBlock* block = HostWorkRecord();
  served.reply[0] = 0;
  *served.length = 1;
  const uint8_t* id = IdSegment(first);
  if (file == kNoSlot || block == nullptr || id == nullptr) return true;
  // An index whose entries the host's tree refused is answered with an empty
  // reply, which the guest takes as no answer, not as index work done.
  EngineErr refused = kEngineNoErr;
  if (operation == 1) refused = LocalUnInvert(file, id, block);
  else if (operation == 2) refused = LocalReInvert(file, id, block);
  else refused = LocalInvert(file, id, fieldKey[0] ? fieldKey : nullptr, block);
  if (refused == kEngineNoErr && operation == 0 && fieldKey[0] != 0) {
    int count = 0;
    for (int at = request.After(request.After(4)); request.Has(at, 1) && request.At(at)[0] != 0;
         at = request.After(at)) {
      const uint8_t* further = request.Counted(at);
      if (further == nullptr) break;
      const uint8_t* segment = IdSegment(further);
      if (segment == nullptr) continue;
      refused = LocalInvert(file, segment, fieldKey, block);
      if (refused != kEngineNoErr) break;
      ++count;
    }
    served.reply[0] = uint8_t(count > 255 ? 255 : count);
  }
  if (refused != kEngineNoErr) *served.length = 0;
  return true;
}

bool ServeDropFieldDefinitions(ServedRequest& served) {
  const uint8_t* fieldKey = served.request.Counted(4);
  if (fieldKey == nullptr) return false;
  FD_FlushDefinitions(kAllFilesCursor, fieldKey[0] ? fieldKey : nullptr);
  *served.length = 0;
  return true;
}

}  // namespace tabulo::core::sharing
