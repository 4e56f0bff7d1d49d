// Large values through a host (hosted_big_values.h).
#include "hosted_big_values.h"

#include "store_cursor.h"

namespace tabulo::core {
namespace {

// [204] of the staging file: a key no other work of the scratch file uses.
const uint8_t kStagingKey[3] = {2, 1, 204};

bool IsHosted(int16_t slot) { return KindOfSlot(slot) == kSlotHosted; }

}  // namespace

int16_t StoreBigPutThrough(int16_t slot, int16_t staging, const uint8_t* key, XHandle handle, int32_t length) {
  if (!IsHosted(slot)) return StoreBigPut(slot, key, handle, length);
  if (IsHosted(staging)) return kErrBadParameter;
  int16_t failure = StoreBigPut(staging, kStagingKey, handle, length);
  if (failure == kEngineNoErr) {
    failure = StoreCopyTreeStatus(staging, kStagingKey, slot, key, false);
  }
  return FirstFailure(failure, IgnoreMissing(StoreDelete(staging, kStagingKey)));
}

int16_t StoreBigGetThrough(int16_t slot, int16_t staging, const uint8_t* key, XHandle* handle, int32_t* length) {
  if (!IsHosted(slot)) return StoreBigGet(slot, key, handle, length);
  if (IsHosted(staging)) return kErrBadParameter;
  // A missing value deletes the staging key: nothing is read from it then.
  int16_t result = StoreCopyTreeStatus(slot, key, staging, kStagingKey, false);
  if (result == kEngineNoErr) result = StoreBigGet(staging, kStagingKey, handle, length);
  ShowStoreFailure(IgnoreMissing(StoreDelete(staging, kStagingKey)), staging);
  return result;
}

}  // namespace tabulo::core
