// Large values stored in chunks, and copies of keys and sub-trees.
#include "values/big_values.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"
#include "file/cursor_table.h"
#include "keys/key_operations.h"

using namespace tabulo::engine;

namespace {

const uint8_t kLengthKey[3] = {2, 1, 0xFF};
const uint8_t kHeaderKey[3] = {2, 1, 0x00};
constexpr int32_t kLengthValueBytes = 5;
constexpr int32_t kGrowStep = 16384;
// Room kept free after the bytes read so far: a raw read of one entry may
// write this much. Any entry's value fits (chunks hold at most 494 bytes,
// but a damaged or foreign file may hold longer values).
constexpr int32_t kReadRoom = kMaxInBlockValue;
// A stored total length is only a hint for the first allocation; a damaged
// one must not ask for gigabytes.
constexpr int32_t kLargestLengthHint = 64 * 1024 * 1024;
// Holds the largest value an entry can carry.
constexpr int kCopyScratchBytes = 1028;

bool IsLengthKey(const uint8_t* key) { return key[0] == 2 && key[1] == 1 && key[2] == 0xFF; }

// The caller's memory, whichever kind it is.
class Memory {
 public:
  explicit Memory(BigData* data) : data_(data) {}

  bool Exists() const { return Global() ? data_->global != nullptr : data_->handle != nullptr; }
  bool Create() {
    if (Global()) data_->global = NewGlobalMemory(0);
    else data_->handle = _XNewHandle(0);
    return Exists();
  }
  void Dispose() {
    if (Global()) {
      DisposeGlobalMemory(data_->global);
      data_->global = nullptr;
    } else {
      XDisposeHandle(data_->handle);
      data_->handle = nullptr;
    }
  }
  int32_t Size() const {
    return Global() ? GlobalMemorySize(data_->global) : XGetHandleSize(data_->handle);
  }
  // The bytes, valid until the next resize. Global memory stays locked while
  // a Memory looks at it.
  uint8_t* Bytes() {
    if (!Global()) return reinterpret_cast<uint8_t*>(*data_->handle);
    if (!locked_) locked_ = LockGlobalMemory(data_->global);
    return locked_;
  }
  // Resizing: a handle already large enough is left as it is unless asked
  // for the exact size; global memory is always reallocated.
  bool Resize(int32_t size, bool exact) {
    if (size < 0) return false;
    if (!Global()) {
      if (!exact && XGetHandleSize(data_->handle) >= size) return true;
      return _XSetHandleSize(data_->handle, size) != 0;
    }
    Unlock();
    GlobalMemory resized = ResizeGlobalMemory(data_->global, size);
    if (!resized) return false;
    data_->global = resized;
    return true;
  }
  bool AtLeast(int32_t size) { return Size() >= size || Resize(size, true); }
  void Unlock() {
    if (locked_) UnlockGlobalMemory(data_->global);
    locked_ = nullptr;
  }
  ~Memory() { Unlock(); }

 private:
  bool Global() const { return data_->memKind == kBigMemGlobal; }
  BigData* data_;
  uint8_t* locked_ = nullptr;
};

// Reads the chunks of the sub-tree the reader cursor stands in, after the
// [FF] and [00] entries were looked at.
bool ReadChunks(BigData* data, Memory& memory, int16_t reader) {
  uint8_t key[80];
  int32_t chunk = 0;
  if (data->memKind == kBigMemGlobal && data->skip > 0) {
    if (!LocalNext(reader, key, memory.Bytes() + data->offset, &chunk) || IsLengthKey(key)) return true;
    int32_t dropped = std::min<int32_t>(data->skip, chunk);
    uint8_t* at = memory.Bytes() + data->offset;
    memmove(at, at + dropped, size_t(chunk - dropped));
    data->length = chunk - dropped;
  }
  for (;;) {
    int64_t need = int64_t(data->offset) + data->length + kReadRoom;
    if (need > memory.Size() && !memory.Resize(int32_t(std::max<int64_t>(need, memory.Size() + kGrowStep)), true))
      return false;
    if (!LocalNext(reader, key, memory.Bytes() + data->offset + data->length, &chunk) || IsLengthKey(key))
      return true;
    data->length += chunk;
  }
}

// Puts an empty sub-tree at the path below the cursor (replacing what was
// there) and sets `target` into it. False when the path could not be stored:
// the target is then left alone rather than set into some other sub-tree.
EngineErr MakeSubTree(int16_t cursor, const uint8_t* path, int16_t target) {
  if (path[0] >= 255) return kErrBadParameter;
  uint8_t subTree[260];
  memcpy(subTree, path, size_t(path[0]) + 1);
  subTree[path[0] + 1] = 0;  // an empty segment asks for a sub-tree
  subTree[0] = uint8_t(path[0] + 1);
  EngineErr error = LocalPut(cursor, subTree, nullptr, nullptr);
  if (error != kEngineNoErr) return error;
  uint8_t kind[260];
  if (!LocalGet(cursor, path, kind, nullptr) || kind[0] != 0 || kind[1] != 2) return kErrBadParameter;
  LocalSetPtr(cursor, target);
  return kEngineNoErr;
}

bool FailBigGet(BigData* data, Memory& memory, bool madeHere) {
  if (madeHere) memory.Dispose();
  else memory.Resize(data->offset, true);
  data->length = 0;
  return false;
}

}  // namespace

namespace tabulo::engine {

int32_t ChunkSize(const uint8_t* counter, const uint8_t* valuePath) {
  int32_t size = 496 - counter[0] - (valuePath[0] - 2);
  if (counter[0] >= 2 && counter[2] > 63) size -= 1;
  return size;
}

}  // namespace tabulo::engine

EngineErr LocalBigPut(BigData* data) {
  if (data->length < 0 || data->offset < 0) return kErrBadParameter;
  const uint8_t* bytes = nullptr;
  uint8_t handleState = 0;
  EngineErr error = kEngineNoErr;
  if (data->memKind == kBigMemGlobal) {
    if (GlobalMemorySize(data->global) < int64_t(data->offset) + data->length) return kErrBadParameter;
    bytes = LockGlobalMemory(data->global);
  } else {
    if (!data->handle || XGetHandleSize(data->handle) < int64_t(data->offset) + data->length)
      return kErrBadParameter;
    handleState = XHGetState(data->handle);
    XHLock(data->handle);
    bytes = reinterpret_cast<const uint8_t*>(*data->handle);
  }
  if (bytes) {
    bytes += data->offset;
    if (data->length <= kLargestDirectValue && !data->forceChunks) {
      error = LocalPut(data->cursor, data->key, bytes, &data->length);
    } else {
      int16_t writer = 0;
      LocalGetNewId(&writer);
      if (writer) {
        uint8_t counter[16] = {0};
        error = MakeSubTree(data->cursor, data->key, writer);
        // The length entry goes in last, so a value cut short by a failure
        // reads as incomplete (no length) rather than as a shorter value.
        for (int32_t done = 0; error == kEngineNoErr && done < data->length;) {
          LocalIncSerNum(counter, 1);
          int32_t piece = std::min(ChunkSize(counter, data->key), data->length - done);
          error = LocalPut(writer, counter, bytes + done, &piece);
          done += piece;
        }
        uint8_t lengthValue[kLengthValueBytes] = {0};
        tabulo::WriteBig32(lengthValue + 1, uint32_t(data->length));
        int32_t lengthBytes = kLengthValueBytes;
        if (error == kEngineNoErr) error = LocalPut(writer, kLengthKey, lengthValue, &lengthBytes);
        LocalFreeId(writer);
      } else {
        error = kErrMemFull;
      }
    }
  } else if (data->length > 0) {
    error = kErrMemFull;
  }
  if (data->memKind == kBigMemGlobal) UnlockGlobalMemory(data->global);
  else XHSetState(data->handle, handleState);
  return error;
}

bool LocalBigGet(BigData* data) {
  data->length = 0;
  data->hadLength = 0;
  if (data->offset < 0) return false;
  Memory memory(data);
  bool madeHere = false;
  if (!memory.Exists()) {
    if (!memory.Create()) return false;
    madeHere = true;
  }
  if (data->tryDirect) {
    if (!memory.AtLeast(data->offset + kReadRoom)) return FailBigGet(data, memory, madeHere);
    int32_t length = 0;
    uint8_t* at = memory.Bytes() + data->offset;
    if (!LocalGet(data->cursor, data->key, at, &length)) return FailBigGet(data, memory, madeHere);
    if (length > 0 || at[0] != 2) {
      if (data->memKind == kBigMemGlobal && data->skip > 0) {
        int32_t dropped = std::min<int32_t>(data->skip, length);
        memmove(at, at + dropped, size_t(length - dropped));
        length -= dropped;
      }
      data->length = length;
      memory.Resize(data->offset + length, data->exactSize || data->memKind == kBigMemGlobal);
      return true;
    }
  }
  int16_t reader = 0;
  LocalGetNewId(&reader);
  if (!reader) return FailBigGet(data, memory, madeHere);
  LocalSetPtr(data->cursor, reader);
  uint8_t lengthValue[kMaxInBlockValue];
  int32_t lengthBytes = 0;
  int64_t firstSize = int64_t(data->offset) + kGrowStep;
  if (LocalGet(reader, kLengthKey, lengthValue, &lengthBytes) && lengthBytes == kLengthValueBytes) {
    data->hadLength = 1;
    int64_t stored = tabulo::ReadBig32(lengthValue + 1);
    firstSize = int64_t(data->offset) + std::min<int64_t>(stored, kLargestLengthHint) + kReadRoom;
  }
  unsigned char header[256];
  if (!LocalGet(reader, kHeaderKey, data->headerOut ? data->headerOut : header, nullptr) && data->headerOut)
    data->headerOut[0] = 0;
  bool read = memory.Resize(int32_t(firstSize), true) && ReadChunks(data, memory, reader);
  LocalFreeId(reader);
  if (!read) return FailBigGet(data, memory, madeHere);
  memory.Resize(data->offset + data->length, data->exactSize || data->memKind == kBigMemGlobal);
  return true;
}

namespace {

bool UserCancelled(ProgressHandle progress) {
  const ProgressProcs* procs = EngineProgressProcs();
  return progress && procs && procs->checkUserAbort && !procs->checkUserAbort(progress, 0);  // true = go on
}

// Copies the entries of the sub-tree last reached through `source` into the
// sub-tree last reached through `destination`.
bool CopySubTree(int16_t source, int16_t destination, ProgressHandle progress) {
  int16_t from = 0, to = 0;
  LocalGetNewId(&from);
  LocalGetNewId(&to);
  bool completed = from && to;
  if (completed) {
    LocalSetPtr(source, from);
    LocalSetPtr(destination, to);
    uint8_t key[80], value[kCopyScratchBytes];
    int32_t length = 0;
    while (LocalNext(from, key, value, &length)) {
      if (UserCancelled(progress)) {
        completed = false;
        break;
      }
      if (length == 0 && value[0] == 2) {
        uint8_t subTree[84];
        memcpy(subTree, key, size_t(key[0]) + 1);
        subTree[key[0] + 1] = 0;
        subTree[0] = uint8_t(key[0] + 1);
        if (LocalPut(to, subTree, nullptr, nullptr) != kEngineNoErr || !CopySubTree(from, to, progress)) {
          completed = false;
          break;
        }
      } else if (LocalPut(to, key, value, &length) != kEngineNoErr) {
        completed = false;
        break;
      }
    }
  }
  if (from) LocalFreeId(from);
  if (to) LocalFreeId(to);
  return completed;
}

}  // namespace

bool LocalMakeCopy(int16_t source, const uint8_t* sourcePath, int16_t destination, const uint8_t* destinationPath,
                   bool keepMissingAsBareKey, ProgressHandle progress) {
  bool destinationEmpty = !destinationPath || destinationPath[0] == 0;
  if (sourcePath && sourcePath[0] != 0) {
    uint8_t value[kCopyScratchBytes];
    int32_t length = 0;
    if (!LocalGet(source, sourcePath, value, &length)) {
      if (destinationEmpty) return true;
      if (keepMissingAsBareKey) {
        int32_t none = 0;
        return LocalPut(destination, destinationPath, value, &none) == kEngineNoErr;
      }
      EngineErr error = kEngineNoErr;
      LocalDelete(destination, destinationPath, &error);
      return error == kEngineNoErr;
    }
    if (length > 0 || value[0] != 2) {
      return destinationEmpty || LocalPut(destination, destinationPath, value, &length) == kEngineNoErr;
    }
  }
  int16_t target = 0;
  LocalGetNewId(&target);
  if (!target) return true;
  LocalCopyPtr(destination, target);
  bool placed = destinationEmpty || MakeSubTree(target, destinationPath, target) == kEngineNoErr;
  bool completed = placed && CopySubTree(source, target, progress);
  LocalFreeId(target);
  return completed;
}
