// Whole values of a converted file (stored_values.h).
#include "stored_values.h"

#include <cstring>

#include "storage_facade.h"
#include "values/big_values.h"

namespace tabulo::documents::convert {
namespace {

constexpr uint16_t kValueBytes = 1024;
// A value of exactly 300 bytes is still stored directly; 301 bytes make it a large value.
constexpr size_t kDirectValueLimit = 300;

}  // namespace

bool GetStoredValue(int16_t slot, const uint8_t* key, std::string* out) {
  uint8_t bytes[kValueBytes];
  uint16_t length = 0;
  // Length 0 with a first byte of 2 is not taken as an empty value: the key is read as a large
  // value instead. On false, `out` is left untouched.
  if (core::StoreGetData(slot, key, bytes, &length) && !(length == 0 && bytes[0] == 2)) {
    out->assign(reinterpret_cast<const char*>(bytes), length);
    return true;
  }
  XHandle handle = nullptr;
  int32_t size = 0;
  if (core::StoreBigGet(slot, key, &handle, &size) != 0 || handle == nullptr) return false;
  out->assign(*handle, size_t(size > 0 ? size : 0));
  XDisposeHandle(handle);
  return true;
}

int16_t PutStoredValue(int16_t slot, const uint8_t* key, const std::string& value) {
  if (value.size() > kDirectValueLimit) return PutLargeValue(slot, key, value);
  // A key that has no value yet is no error here; other errors end the call before anything is
  // written.
  if (int16_t error = IgnoreMissing(core::StoreDelete(slot, key))) return error;
  return core::StorePutData(slot, key, value.data(), int32_t(value.size()));
}

int16_t PutLargeValue(int16_t slot, const uint8_t* key, const std::string& value) {
  // Allocated before the delete, so that running out of memory leaves the old value in place.
  XHandle handle = _XNewHandle(XSize(value.size()));
  if (handle == nullptr) return kErrMemFull;
  if (!value.empty()) std::memcpy(*handle, value.data(), value.size());
  if (int16_t error = IgnoreMissing(core::StoreDelete(slot, key))) {
    XDisposeHandle(handle);
    return error;
  }
  const int16_t error = core::StoreBigPut(slot, key, handle, int32_t(value.size()));
  // The handle is still this function's after the write, whether that succeeded or not.
  XDisposeHandle(handle);
  return error;
}

}  // namespace tabulo::documents::convert
