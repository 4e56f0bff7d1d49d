// The calls of a graphic import filter library, bound by ordinal: 1 starts
// it (answers the interface version 2), 3 shows its options dialog, 2 reads
// a file into a Windows metafile. Shared by the program and the filters.
#pragma once
#include <windows.h>

#include <cstdint>

namespace graphic_filter {

constexpr int kInterfaceVersion = 2;

// The file handed to a filter: 138 bytes, zeroed; the 32-bit value 1 at
// byte 4 when no options dialog was shown; the full path from byte 10.
struct FileDescription {
  uint8_t bytes[138];
};
constexpr size_t kNoOptionsOffset = 4;
constexpr size_t kPathOffset = 10;

#pragma pack(push, 2)
// What a filter gives back (zeroed before the call): the metafile bits in
// global memory (a standard metafile: an 18-byte header, then records), the
// picture's bounds in the metafile's units and the units per inch.
struct PictureResult {
  HGLOBAL metafileBits;
  int32_t left, top, right, bottom;
  uint16_t unitsPerInch;
};
#pragma pack(pop)

using StartProc = int(__cdecl*)(int version, const char* options, HGLOBAL* preferences, int reserved);
using ImportProc = int(__cdecl*)(HDC information, FileDescription* file, PictureResult* result, HGLOBAL preferences);
using OptionsProc = int(__cdecl*)(HINSTANCE program, HWND owner, HGLOBAL preferences, int reserved);

}  // namespace graphic_filter
