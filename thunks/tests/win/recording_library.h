// A stand-in 16-bit library for the thunk libraries' tests: installed in the
// stand-in kernel thunk services, it records every call it receives (call
// index, argument block, the translation list and what each listed cell's
// 16:16 address stands for) and answers a value derived from the call index.
// It also writes the records the tests saw to thunk_layouts.txt, which a
// Python script checks against struct and ctypes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "thunk_services.h"

namespace thunks_test {

struct RecordedCall {
  DWORD index = 0;
  const void* block = nullptr;
  std::vector<void*> cells;              // the translation list, without its terminator
  std::vector<const void*> flatAddress;  // what each cell's 16:16 address stood for
  std::vector<unsigned char> frame;      // flat thunks: the 16-bit argument frame
  // Universal thunks: the first bytes of the block (see RecordBlockBytes),
  // with every listed cell inside them holding its flat address again.
  std::vector<unsigned char> blockBytes;
};

// How many bytes of each following universal call's block to keep.
void RecordBlockBytes(size_t count);

// Universal thunk answers are 100 + the call index; flat thunk answers are
// 0x8000 + the call index, so a sign-extending caller would show.
constexpr DWORD kUniversalAnswerBase = 100;
constexpr WORD kFlatAnswerBase = 0x8000;

// Installs a library of the given file name and forgets earlier calls.
void InstallRecordingLibrary(const char* fileName);
void RemoveRecordingLibrary();
const std::vector<RecordedCall>& RecordedCalls();

// The full path of a file beside the test program.
std::string BesideTestProgram(const char* fileName);
std::string Journal();
std::string Hex(const void* bytes, size_t size);
// One line of thunk_layouts.txt (the file is emptied by the first line of a run).
void WriteLayoutLine(const std::string& line);

}  // namespace thunks_test
