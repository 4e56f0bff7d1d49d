// Global memory blocks of bytes, as the library's entries take and give them.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

inline std::string BytesOf(HGLOBAL block) {
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  std::string copy(bytes, GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

inline HGLOBAL BlockOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}
