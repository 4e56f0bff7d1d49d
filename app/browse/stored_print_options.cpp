/*
 * Keeps print options in storage as two values below a node: a required options record, and a page
 * setup with the printer's device settings joined on behind its fixed part. Reading and writing
 * build their keys the same way and must agree on the byte layout, so a change to one needs the
 * same change in the other.
 */
#include "stored_print_options.h"

#include <cstring>

#include "core/byte_order.h"
#include "key_schema.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::browse {
namespace {

constexpr uint8_t kRecordKey = 3, kPageSetupKey = 2;

bool ValueKey(const uint8_t* node, uint8_t which, uint8_t* key) {
  core::KeyCopy(key, node);
  return core::KeyAppend(key, core::KeyOfByte(which));
}

}  // namespace

bool ReadStoredPrintSettings(int16_t slot, const uint8_t* node, PrintOptionsRecord* options,
                             std::vector<uint8_t>* deviceMode) {
  core::StoreKey key;
  uint8_t stored[core::kMaxStoreData] = {};
  uint16_t length = 0;
  if (slot == 0 || !ValueKey(node, kRecordKey, key) || !core::StoreGetData(slot, key, stored, &length) ||
      !ReadStoredPrintOptions(stored, length, options))
    return false;
  XHandle handle = nullptr;
  int32_t size = 0;
  // The page setup is optional: if it is absent or too short, the call still succeeds with the
  // options record alone.
  if (ValueKey(node, kPageSetupKey, key) && core::StoreBigGet(slot, key, &handle, &size) == 0 && handle != nullptr &&
      size >= int32_t(kStoredPageSetupSize)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*handle);
    PageSetupRecord& setup = options->pageSetup;
    setup.flags = bytes[0];
    for (int i = 0; i < 4; ++i) setup.page[i] = int16_t(ReadBig16(bytes + 1 + 2 * i));
    setup.refreshLinks = bytes[9];
    // Everything past the fixed part is device settings: a value of 66 bytes yields 40, one of
    // exactly 26 an empty vector.
    deviceMode->assign(bytes + kStoredPageSetupSize, bytes + size);
  }
  XDisposeHandle(handle);
  return true;
}

int16_t WriteStoredPrintSettings(int16_t slot, const uint8_t* node, const PrintOptionsRecord& options,
                                 const std::vector<uint8_t>& deviceMode) {
  core::StoreKey key;
  if (!ValueKey(node, kRecordKey, key)) return kErrBadParameter;
  const auto stored = StoredPrintOptions(options);
  // An error here returns before the page setup value is touched.
  if (const int16_t error = core::StorePutData(slot, key, stored.data(), int32_t(stored.size()))) return error;
  // Only bytes 0 to 9 are filled below; 10 to 25 stay zero, and the reader skips them.
  std::vector<uint8_t> part(kStoredPageSetupSize, 0);
  const PageSetupRecord& setup = options.pageSetup;
  part[0] = setup.flags;
  for (int i = 0; i < 4; ++i) WriteBig16(&part[size_t(1 + 2 * i)], uint16_t(setup.page[i]));
  part[9] = setup.refreshLinks;
  part.insert(part.end(), deviceMode.begin(), deviceMode.end());
  if (!ValueKey(node, kPageSetupKey, key)) return kErrBadParameter;
  XHandle handle = _XNewHandle(int32_t(part.size()));
  if (handle == nullptr) return kErrMemFull;
  std::memcpy(*handle, part.data(), part.size());
  const int16_t error = core::StoreBigPut(slot, key, handle, int32_t(part.size()));
  // The handle is released whether or not the put succeeded.
  XDisposeHandle(handle);
  return error;
}

}  // namespace tabulo::browse
