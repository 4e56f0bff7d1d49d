// Helpers of the graphics tests: test data files and handles.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/handle_bytes.h"
#include "core/xcore.h"

// Loads a test file whole as raw bytes, yielding an empty vector if it cannot be opened, and
// copies bytes into a new handle of the same size, which then belongs to the caller.
inline std::vector<uint8_t> ReadTestFile(const std::string& name) {
  std::ifstream file(std::string(TABULO_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline XHandle HandleFrom(const std::vector<uint8_t>& bytes) {
  XHandle h = _XNewHandle(static_cast<XSize>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) (*h)[i] = static_cast<char>(bytes[i]);
  return h;
}

