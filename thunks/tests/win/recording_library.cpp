// The recording stand-in 16-bit library (see recording_library.h).
#include "recording_library.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace thunks_test {
namespace {

// Stays in force until it is set again, and must not exceed the size of the block that the next
// universal call passes.
size_t gBlockBytes = 0;

// A static inside the function is built on first use, so the recorder does not depend on the order
// in which globals are initialised.
std::vector<RecordedCall>& Calls() {
  static std::vector<RecordedCall> calls;
  return calls;
}

// Stands in for the 16-bit entry point. All reading happens here, because the cells hold 16:16
// addresses only while the call lasts.
DWORD WINAPI RecordUniversalCall(LPVOID block, DWORD index, LPVOID* list) {
  RecordedCall call;
  call.index = index;
  call.block = block;
  // The list ends at a null entry, and a null list counts as empty.
  for (LPVOID* entry = list; entry != nullptr && *entry != nullptr; ++entry) {
    call.cells.push_back(*entry);
    const ULONG_PTR segmented = *static_cast<ULONG_PTR*>(*entry);
    call.flatAddress.push_back(ThunkServicesFlatAddress(static_cast<DWORD>(segmented)));
  }
  if (block != nullptr && gBlockBytes > 0) {
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    call.blockBytes.assign(bytes, bytes + gBlockBytes);
    for (size_t i = 0; i < call.cells.size(); ++i) {
      const size_t offset = static_cast<const unsigned char*>(call.cells[i]) - bytes;
      // Many listed cells lie in the caller's records and not in the block, so they are skipped,
      // as are cells not wholly inside the kept bytes. With 12 bytes kept and 4-byte cells, offset
      // 8 is patched and offset 12 is not.
      if (call.cells[i] < block || offset + sizeof(ULONG_PTR) > gBlockBytes) continue;
      const ULONG_PTR flat = reinterpret_cast<ULONG_PTR>(call.flatAddress[i]);
      // Only the copy is changed. The block itself keeps its 16:16 address, which the caller's
      // side still has to undo.
      std::memcpy(&call.blockBytes[offset], &flat, sizeof flat);
    }
  }
  Calls().push_back(call);
  return kUniversalAnswerBase + index;
}

// A flat target is called without its index, so each table slot needs its own instance that knows
// the number.
template <DWORD Index>
WORD WINAPI RecordFlatCall(const void* frame, DWORD frameBytes) {
  RecordedCall call;
  call.index = Index;
  const unsigned char* bytes = static_cast<const unsigned char*>(frame);
  call.frame.assign(bytes, bytes + frameBytes);
  // The one frame with a pointer (the font query) opens with it.
  if (frameBytes >= sizeof(DWORD)) {
    DWORD segmented;
    // Copied because the frame is raw bytes and need not be aligned for a DWORD.
    std::memcpy(&segmented, bytes, sizeof segmented);
    call.flatAddress.push_back(ThunkServicesFlatAddress(segmented));
  }
  Calls().push_back(call);
  return static_cast<WORD>(kFlatAnswerBase + Index);
}

// The position in the table is the call index, so the order must not change.
const FlatThunkTarget kFlatTargets[] = {RecordFlatCall<0>, RecordFlatCall<1>, RecordFlatCall<2>,
                                        RecordFlatCall<3>};

}  // namespace

void InstallRecordingLibrary(const char* fileName) {
  static std::string name;
  static SixteenBitLibrary library;
  // The services receive a pointer to `library`, which in turn points into `name`. Both are static
  // for that reason, and `name` must be set before its c_str is taken.
  name = fileName;
  library = {name.c_str(), kFlatTargets, RecordUniversalCall};
  Calls().clear();
  ThunkServicesInstallLibrary(&library);
}

void RecordBlockBytes(size_t count) { gBlockBytes = count; }

// Takes away only the library. The recorded calls stay readable until the next installation.
void RemoveRecordingLibrary() { ThunkServicesInstallLibrary(nullptr); }

const std::vector<RecordedCall>& RecordedCalls() { return Calls(); }

std::string BesideTestProgram(const char* fileName) {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  // Keeps the last backslash. If there is none, npos + 1 wraps to 0 and the bare file name is
  // returned.
  folder.resize(folder.find_last_of('\\') + 1);
  return folder + fileName;
}

std::string Journal() {
  // The first call only asks for the length. The second needs one byte more for the terminator,
  // which the final resize drops again.
  const DWORD length = ThunkServicesJournal(nullptr, 0);
  std::string text(length + 1, '\0');
  ThunkServicesJournal(&text[0], length + 1);
  text.resize(length);
  return text;
}

std::string Hex(const void* bytes, size_t size) {
  std::string text;
  char pair[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", static_cast<const unsigned char*>(bytes)[i]);
    text += pair;
  }
  return text;
}

void WriteLayoutLine(const std::string& line) {
  static bool started = false;
  // The first line of a run empties the file and later ones append. The file is closed after each
  // line, so earlier lines survive a crash in a later test.
  std::ofstream file("thunk_layouts.txt", started ? std::ios::app : std::ios::trunc);
  started = true;
  file << line << '\n';
}

}  // namespace thunks_test
