// QVFS: the file specification every engine file call takes. A
// Macintosh-charset file name (length-prefixed) and a Windows-charset folder
// path that ends with a separator; an empty folder means the current folder.
// The record is 526 bytes and is copied between callers as it stands.
#pragma once
#include <cstdint>

struct QVFS {
  uint8_t nameLength;       // 0..255
  uint8_t name[255];        // Macintosh character set
  uint8_t callerBytes[10];  // not used by the file layer; kept as the caller left it
  char folder[260];         // zero-terminated, ends with a separator; empty = current folder
};
static_assert(sizeof(QVFS) == 526, "QVFS is a 526-byte record");

// Longest path the engine forms (not counting the terminating zero).
constexpr int kMaxEnginePath = 259;
