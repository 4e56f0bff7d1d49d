// A file held in memory for the checks that read files through FileBytes.
#pragma once
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "version_check.h"

namespace tabulo::documents::testing {

// Serves reads from a byte vector, filled by a check or from disk; Length and Read look at `bytes`
// anew on each call, so changes to it show at once.
class MemoryFile : public FileBytes {
 public:
  MemoryFile() = default;
  explicit MemoryFile(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
  static MemoryFile FromDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened gives an empty file, not an error.
    return MemoryFile(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }
  bool Length(uint64_t* length) override {
    *length = bytes.size();
    return true;
  }
  int64_t Read(uint64_t offset, uint8_t* out, uint32_t count) override {
    // Keeps the subtraction below from wrapping. With 10 bytes held, offset 8 and count 4 give 2.
    if (offset > bytes.size()) return 0;
    size_t n = std::min<size_t>(count, bytes.size() - size_t(offset));
    std::memcpy(out, bytes.data() + offset, n);
    return int64_t(n);
  }
  std::vector<uint8_t> bytes;
};

}  // namespace tabulo::documents::testing
