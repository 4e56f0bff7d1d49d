// Resources by four-character type and number, the files named on the
// application's command line, and the application registry reader that the
// foundation library hands in at start-up.
//
// A resource type is a four-character type (toolbox::FourCharType: bytes in
// memory order are the characters); those characters form the Windows
// resource type name. Resource number 0 stands for 32767. Resources are
// looked for in the application's module, then along the framework's
// resource chain.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/xcore.h"

// A new handle holding a copy of the resource; none when it is missing
// (error -192) or memory is short (-108).
XHandle XWinGetResource(uint32_t type, int16_t number);
void XReleaseResource(XHandle handle);
constexpr XErr kResourceNotFoundErr = -192;
XErr XResError();  // the error of the last XWinGetResource

// One file named on the command line.
#pragma pack(push, 1)
struct XNAppFile {
  unsigned char fileName[256];  // length-prefixed, without folder, Macintosh characters
  uint8_t zero;
  uint8_t unused[7];
  int16_t found;                // 1 when the index named a file
  char folder[260];             // with its trailing backslash, Windows characters, long names
};
#pragma pack(pop)

class XAppFile {
 public:
  // message: 1 when the command line asks for printing, else 0.
  static void CountAppFiles(int16_t* message, int16_t* count);
  static void GetAppFiles(int16_t index, XNAppFile* file);  // index from 1
  static void ClrAppFiles(int16_t index);                   // does nothing
  // The text looked at: the application object's command line, else the
  // process's arguments. Tests may set another (null: back to those).
  static void SetCommandLineForTesting(const char* text);
};

// key, value name, default, buffer, buffer size -> length stored
using XAppRegStrProc = int (*)(const char* key, const char* valueName, const char* defaultValue, char* buffer,
                               int bufferSize);

class XMLRegistry {
 public:
  static void SetAppRegStrCBProc(XAppRegStrProc reader);
  // Cuts the path in place before its last backslash.
  static void StripFileName(char* path);
  // Reads through the stored reader; without one the default is copied.
  static int ReadAppRegString(const char* key, const char* valueName, const char* defaultValue, char* buffer,
                              int bufferSize);
};
