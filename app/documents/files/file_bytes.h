// Reading a file's bytes (a disk file in the program, a buffer in tests):
// what a file's type and its version are found from.
#pragma once
#include <cstdint>

namespace tabulo::documents {

class FileBytes {
 public:
  virtual ~FileBytes() = default;
  // The file's length; false when it cannot be read.
  virtual bool Length(uint64_t* length) = 0;
  // Reads up to `count` bytes at `offset`; the number read, -1 on failure.
  virtual int64_t Read(uint64_t offset, uint8_t* bytes, uint32_t count) = 0;
};

}  // namespace tabulo::documents
