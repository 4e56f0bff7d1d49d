// The index search layer and the match operations on it.
#include "indexes/index_lookups.h"

#include <cstring>
#include <vector>

#include "find/index_search.h"
#include "hosted_requests.h"
#include "indexes/field_index_build.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core {
namespace {

constexpr uint8_t kResultListsRoot = 18;
constexpr uint8_t kSetOwner = 0x01;
constexpr uint8_t kNoOwner = 0x80;
// A record id segment: its length byte and at most 8 serial bytes.
constexpr int kIdSegmentBytes = 9;

// One run of the engine's search over the slot's file.
uint8_t SearchOnce(int16_t file, uint8_t mode, const uint8_t* fieldKey, const uint8_t* text, uint8_t* idSegment,
                   int16_t resultList, int16_t* listError) {
  NetUserBlock* block = IndexWorkRecord();
  if (mode == kRunFindRequest) return LocalFind(file, text, fieldKey, resultList, block, listError);
  return LocalMatch(file, text, fieldKey, resultList, idSegment, mode, block, listError);
}

// A temporary list without owner in `listSlot`, searched in `mode` and
// dropped again; the first record found goes to `recordId` when asked.
uint8_t MatchIntoDroppedList(int16_t slot, uint8_t mode, const uint8_t* value, const uint8_t* fieldKey,
                             int16_t listSlot, uint8_t* recordId) {
  uint8_t result = kFindCannot;
  {
    NodeCursor list = OpenTempResultList(nullptr, listSlot);
    if (!list.open()) return kFindCannot;
    result = StoreFindOrMatch(slot, mode, fieldKey, value, recordId, list.slot(), nullptr);
  }  // the list's cursor goes before the list
  StoreKey key;
  TempResultListKey(nullptr, key);
  // A result list left behind is emptied before its next use.
  ShowStoreFailure(IgnoreMissing(StoreDelete(listSlot, key)), listSlot);
  return result;
}

bool IsEmptyValue(const uint8_t* value) { return value == nullptr || value[0] == 0; }

// A record id the host takes: one segment of 1 to 7 bytes; any other is
// sent as none.
constexpr int kLongestSentId = 7;
bool IsSendableId(const uint8_t* id) { return id && id[0] >= 2 && id[1] == id[0] - 1 && id[1] <= kLongestSentId; }

// The host's list of a found set (its cursor in the reply), read through
// that cursor into the caller's list; the host's cursor is freed after.
bool CopyHostList(int16_t slot, uint16_t hostList, int16_t resultCursor, int16_t* listError) {
  NodeCursor adopted;
  if (!AdoptRemoteCursor(adopted.slot(), slot, hostList)) return false;
  StoreKey id;
  StoreSeekFirst(adopted.slot());
  while (StoreNextKey(adopted.slot(), id))
    if (int16_t refused = StorePutKey(resultCursor, id); refused != kEngineNoErr) {
      if (listError) *listError = refused;
      return false;
    }
  return true;
}

// One search of a hosted file, run by its host over the host's own index.
uint8_t HostSearchOnce(int16_t slot, uint8_t mode, const uint8_t* fieldKey, const uint8_t* text, uint8_t* recordId,
                       int16_t resultCursor, int16_t* listError) {
  std::vector<uint8_t> body = {mode, 0};
  static const uint8_t kNone[1] = {0};
  const uint8_t* sentId = mode == kMatchLeavingOneOut && IsSendableId(recordId) ? recordId : kNone;
  for (const uint8_t* item : {text, fieldKey, sentId}) body.insert(body.end(), item, item + item[0] + 1);
  HostedRequest request = RequestForSlot(slot, kRequestFind);
  request.value = body.data();
  request.valueLength = int32_t(body.size());
  const HostedReply reply = SendFileRequest(request);
  // A reply with no answer in it reads as nothing found (the session is
  // marked as cut off, which the user is told).
  if (reply.result != 0 || reply.bytes.size() < 5 || reply.bytes[4] > reply.bytes.size() - 5) return kFindNothing;
  const uint8_t result = reply.bytes[0];
  if (result != kFindFound) return result;
  const uint16_t hostList = ReplyWord(reply, 2);
  if (mode == kMatchKeepList || mode == kRunFindRequest)
    return hostList != kNoCursor && CopyHostList(slot, hostList, resultCursor, listError) ? kFindFound : kFindCannot;
  const uint8_t* found = reply.bytes.data() + 4;
  // Lookups read the record answered; their list is dropped unread.
  if (recordId && mode != kMatchLeavingOneOut && IsSendableId(found)) std::memcpy(recordId, found, size_t(found[0]) + 1);
  return result;
}

}  // namespace

void TempResultListKey(const RecordSet* set, uint8_t* key) {
  uint16_t number = set ? RecordSetNumber(set) : 0;
  const uint8_t owner[5] = {4, 3, set ? kSetOwner : kNoOwner, uint8_t(number >> 8), uint8_t(number & 0xFF)};
  KeyFromByte(key, kResultListsRoot);
  KeyAppend(key, owner);
}

NodeCursor OpenTempResultList(const RecordSet* set, int16_t slot) {
  int16_t listSlot = set ? set->listSlot : slot;
  StoreKey key;
  TempResultListKey(set, key);
  // An earlier list that stays would mix its records into the new one.
  if (IgnoreMissing(StoreDelete(listSlot, key)) != kEngineNoErr) return NodeCursor();
  return NodeCursor(listSlot, key, NodeCursor::Missing::kCreate);
}

uint8_t StoreFindOrMatch(int16_t slot, uint8_t mode, const uint8_t* fieldKey, const uint8_t* text, uint8_t* recordId,
                         int16_t resultCursor, ProgressHandle progress, int16_t* listError) {
  if (KindOfSlot(slot) == kSlotHosted) {
    for (;;) {
      uint8_t result = HostSearchOnce(slot, mode, fieldKey, text, recordId, resultCursor, listError);
      if (result != kFindNotIndexed) return result;
      int16_t built = BuildFieldIndex(slot, fieldKey, progress);
      if (built == kIndexBuildCancelled) return kFindCancelled;
      if (built != kIndexBuildDone) return kFindCannot;
    }
  }
  int16_t file = LocalEngineCursor(slot);
  int16_t resultList = LocalEngineCursor(resultCursor);
  if (file == kNoSlot || resultList == kNoSlot || !IndexWorkRecordsReady()) return kFindCannot;
  uint8_t idSegment[kIdSegmentBytes + 1] = {0};
  // An id that is not a segment of 1 to 8 bytes leaves no record out.
  if (recordId && recordId[0] >= 2 && recordId[1] == recordId[0] - 1 && recordId[1] <= kIdSegmentBytes - 1)
    std::memcpy(idSegment, recordId + 1, size_t(recordId[1]) + 1);
  for (;;) {
    uint8_t result = SearchOnce(file, mode, fieldKey, text, idSegment, resultList, listError);
    if (result != kFindNotIndexed) {
      if (recordId && mode != kMatchLeavingOneOut && mode != kRunFindRequest && result == kFindFound) {
        recordId[0] = uint8_t(idSegment[0] + 1);
        std::memcpy(recordId + 1, idSegment, size_t(idSegment[0]) + 1);
      }
      return result;
    }
    int16_t built = BuildFieldIndex(slot, fieldKey, progress);
    if (built == kIndexBuildCancelled) return kFindCancelled;
    if (built != kIndexBuildDone) return kFindCannot;
  }
}

int16_t StoreValueIsUnique(int16_t slot, const uint8_t* value, const uint8_t* fieldKey, int16_t listSlot,
                           const uint8_t* recordId) {
  if (IsEmptyValue(value)) return kValueIsUnique;
  uint8_t leftOut[kStoreKeyBytes] = {0};
  if (recordId) KeyCopy(leftOut, recordId);
  uint8_t result = MatchIntoDroppedList(slot, kMatchLeavingOneOut, value, fieldKey, listSlot, recordId ? leftOut : nullptr);
  if (result == kFindNothing) return kValueIsUnique;
  if (result == kFindFound) return kValueIsTaken;
  return kValueCheckFailed;
}

int16_t StoreMatchRelated(int16_t slot, const uint8_t* value, const uint8_t* fieldKey, int16_t listCursor,
                          const uint8_t* listKey) {
  if (IsEmptyValue(value)) return kMatchNotFound;
  NodeCursor list(listCursor, listKey, NodeCursor::Missing::kCreate);
  if (!list.open()) return list.error();
  int16_t listError = kEngineNoErr;
  uint8_t result = StoreFindOrMatch(slot, kMatchKeepList, fieldKey, value, nullptr, list.slot(), nullptr, &listError);
  if (listError != kEngineNoErr) return listError;
  return result == kFindFound ? 0 : kMatchNotFound;
}

int16_t StoreLookupMatch(int16_t slot, const uint8_t* value, const uint8_t* fieldKey, uint8_t flags,
                         int16_t listSlot, uint8_t* recordId) {
  uint8_t mode = (flags & kLookupNearestLower) ? kMatchOrLower
                 : (flags & kLookupNearestHigher) ? kMatchOrHigher
                                                   : kMatchFirst;
  uint8_t found[kStoreKeyBytes] = {0};
  uint8_t result = MatchIntoDroppedList(slot, mode, value, fieldKey, listSlot, found);
  if (result != kFindFound) return kMatchNotFound;
  KeyCopy(recordId, found);
  return 0;
}

}  // namespace tabulo::core
