// Large values and sub-tree copies.
//
// An entry must fit in one block, so a value of more than 366 bytes is stored
// as a sub-tree under its key: chunk entries under serial-number keys 1, 2,
// 3, ... holding the data in order, then the key [FF] with the five bytes 00
// and the total length (big-endian 32-bit). The host may add a key [00] with a
// length-prefixed header of its own. LocalBigPut and LocalBigGet move such
// values between the tree and the caller's memory (a relocatable handle or a
// global memory block); LocalMakeCopy copies one key or a whole sub-tree.
#pragma once
#include <cstdint>

#include "core/xcore.h"
#include "startup/engine_callbacks.h"
#include "values/global_memory.h"

// Memory kinds of BigData::memKind.
enum : int16_t { kBigMemHandle = 1, kBigMemGlobal = 2 };

struct BigData {
  int32_t length;           // put: bytes to store; get: bytes read
  int32_t offset;           // where in the memory the value starts / is placed
  unsigned char* headerOut; // get: the [00] header, length-prefixed (empty when absent); may be null
  const uint8_t* key;       // key path of the value below the cursor
  XHandle handle;           // memory when memKind is 1
  int16_t memKind;
  int16_t cursor;
  uint8_t tryDirect;        // get: first look for a value stored directly under the key
  uint8_t forceChunks;      // put: chunks even for a small value
  uint8_t hadLength;        // get (out): the chunk sub-tree held its [FF] length entry
  uint8_t exactSize;        // get with a handle: resize to the exact size (else only grow)
  GlobalMemory global;      // memory when memKind is 2
  int16_t skip;             // get with global memory: bytes dropped from the value's front
};

// Answers the first failure of the puts it makes (as LocalPut answers them).
[[nodiscard]] EngineErr LocalBigPut(BigData* data);
bool LocalBigGet(BigData* data);
// False when a write of the copy failed (or the user cancelled it).
bool LocalMakeCopy(int16_t source, const uint8_t* sourcePath, int16_t destination, const uint8_t* destinationPath,
                   bool keepMissingAsBareKey, ProgressHandle progress);

namespace tabulo::engine {

// Values up to this size are stored directly under their key.
constexpr int32_t kLargestDirectValue = 366;

// Bytes the chunk under `counter` holds for a value under `valuePath`
// (both length-prefixed paths).
int32_t ChunkSize(const uint8_t* counter, const uint8_t* valuePath);

}  // namespace tabulo::engine
