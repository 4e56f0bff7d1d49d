// Keys of files of the release before last (old_keys.h).
#include "old_keys.h"

#include <initializer_list>
#include <string>

#include "node_cursor.h"
#include "storage_facade.h"
#include "stored_values.h"

namespace tabulo::documents::convert {
namespace {

// Removes or moves keys of an old file in three separate steps, each returning an engine error or
// 0. A key here is a length byte followed by segments with their own length bytes, so {4, 1, 3, 1,
// 28} is [3][28]. The steps share Delete, and the caller decides when each one runs.
const uint8_t kArea32[] = {2, 1, 32}, kArea33[] = {2, 1, 33}, kKey24[] = {2, 1, 24};
const uint8_t kKey14[] = {2, 1, 14}, kKey9[] = {2, 1, 9}, kZeroSegment[] = {3, 2, 0, 0};
const uint8_t kFieldsKey28[] = {4, 1, 3, 1, 28}, kOldLists[] = {4, 1, 3, 1, 31};
const uint8_t kFoundSet[] = {2, 1, 7};
const uint8_t kFieldsKey2_8[] = {6, 1, 3, 1, 2, 1, 8};
const uint8_t kFieldsKey15[] = {4, 1, 3, 1, 15}, kFieldsKey2_5[] = {6, 1, 3, 1, 2, 1, 5};
const uint8_t kValueListNotes[] = {4, 1, 33, 1, 254}, kRelationshipNotes[] = {4, 1, 251, 1, 254};
const uint8_t kValueListPositions[] = {4, 1, 33, 1, 3}, kRelationshipPositions[] = {4, 1, 251, 1, 3};

// The engine's error of the first key that could not be removed.
[[nodiscard]] int16_t Delete(int16_t slot, std::initializer_list<const uint8_t*> keys) {
  int16_t failure = kEngineNoErr;
  // Goes on after a failure, so the remaining keys are still tried.
  for (const uint8_t* key : keys) failure = core::FirstFailure(failure, IgnoreMissing(core::StoreDelete(slot, key)));
  return failure;
}

bool HoldsNothing(int16_t slot, const uint8_t* key) {
  core::NodeCursor area(slot, key);
  core::StoreKey first;
  // An area that cannot be opened counts as not empty, so it is never deleted on that ground.
  return area.open() && !area.First(first);
}

}  // namespace

int16_t DropOldAreas(int16_t slot) { return Delete(slot, {kArea32, kArea33, kKey24}); }

int16_t TidyVersion2Keys(int16_t slot) {
  if (int16_t error = Delete(slot, {kKey14})) return error;
  // If the bare key cannot be stored, the copy below is skipped and the error returned before the
  // next deletions.
  int16_t error = core::StorePutKey(slot, kFieldsKey2_8);
  std::string kept, copied;
  // The old copy goes only once the new one is stored.
  if (!error && !GetStoredValue(slot, kFieldsKey15, &kept) && GetStoredValue(slot, kFieldsKey2_5, &copied))
    error = PutStoredValue(slot, kFieldsKey15, copied);
  if (error) return error;
  if (int16_t error = Delete(slot, {kZeroSegment, kFieldsKey28, kOldLists})) return error;
  if (HoldsNothing(slot, kFoundSet))
    if (int16_t error = Delete(slot, {kFoundSet})) return error;
  // Key [9] goes last: an error returned by an earlier step leaves it in the file.
  return Delete(slot, {kKey9});
}

int16_t DropConversionNotes(int16_t slot) {
  return Delete(slot, {kValueListPositions, kRelationshipPositions, kValueListNotes, kRelationshipNotes});
}

}  // namespace tabulo::documents::convert
