// Reading the file a filter is handed: the path from the description block,
// the whole file (at most 64 MB) into memory.
#pragma once
#include <windows.h>

#include <cstring>
#include <vector>

#include "graphic_filter.h"

namespace graphic_filter {

inline bool ReadDescribedFile(const FileDescription& description, std::vector<uint8_t>* bytes) {
  char path[sizeof description.bytes - kPathOffset + 1] = {};
  std::memcpy(path, description.bytes + kPathOffset, sizeof path - 1);
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (64 << 20);
  if (ok) {
    bytes->resize(size_t(size.QuadPart));
    DWORD read = 0;
    ok = ::ReadFile(file, bytes->data(), DWORD(bytes->size()), &read, nullptr) && read == bytes->size();
  }
  ::CloseHandle(file);
  return ok;
}

}  // namespace graphic_filter
