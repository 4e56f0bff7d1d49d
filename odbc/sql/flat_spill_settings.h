// Where and when the operators that keep rows (sorting, duplicate removal,
// grouping) move them from memory to temporary files.
#pragma once
#include <cstddef>
#include <string>

struct FlatSpillSettings {
  size_t memoryLimit = size_t{16} << 20;  // bytes of rows kept in memory before a run is written
  std::string folder;                     // empty: the system's temporary folder
};
