// Record list arithmetic. The ids of a list are read before it is changed,
// so that no cursor steps through entries being deleted under it.
#include "find/find_lists.h"

#include <vector>

#include "shell_services.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

using Id = std::vector<uint8_t>;

// Polls the user every so many records.
constexpr uint32_t kPollEvery = 64;

std::vector<Id> IdsOf(int16_t list) {
  std::vector<Id> ids;
  StoreKey id;
  StoreSeekFirst(list);
  while (StoreNextKey(list, id)) ids.emplace_back(id, id + id[0] + 1);
  return ids;
}

bool KeepGoing(ProgressHandle progress, uint32_t done) {
  return done % kPollEvery != 0 || Shell().progress.checkUserAbort(progress, int32_t(done));
}

}  // namespace

bool IntersectLists(int16_t listA, int16_t listB, int16_t* failure) {
  bool keeps = false;
  *failure = kEngineNoErr;
  for (const Id& id : IdsOf(listA)) {
    if (StoreKeyExists(listB, id.data()))
      keeps = true;
    else if ((*failure = IgnoreMissing(StoreDelete(listA, id.data()))) != kEngineNoErr)
      return false;
  }
  return keeps;
}

bool UnionLists(int16_t listA, int16_t listB, ProgressHandle progress) {
  uint32_t done = 0;
  for (const Id& id : IdsOf(listB)) {
    // A list the disk refused to hold stops the find as a cancel would.
    if (StorePutKey(listA, id.data()) != kEngineNoErr || !KeepGoing(progress, ++done)) return false;
  }
  return true;
}

bool SubtractLists(int16_t listA, int16_t listB, ProgressHandle progress) {
  uint32_t done = 0;
  for (const Id& id : IdsOf(listB)) {
    if (IgnoreMissing(StoreDelete(listA, id.data())) != kEngineNoErr || !KeepGoing(progress, ++done)) return false;
  }
  return true;
}

bool MakeEmptyList(int16_t slot, const uint8_t* key, int16_t cursor) {
  // Ids left from before would be taken for this list's.
  if (IgnoreMissing(StoreDelete(slot, key)) != kEngineNoErr) return false;
  return StoreDescendOrMake(slot, key, cursor);
}

uint32_t CountList(int16_t list) {
  uint32_t count = 0;
  StoreKey id;
  StoreSeekFirst(list);
  while (StoreNextKey(list, id)) ++count;
  return count;
}

}  // namespace tabulo::core
