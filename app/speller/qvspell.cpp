// The speller library's stand-in: the entries the program loads it for, with
// no dictionaries behind them. Starting and stopping succeed; every word is
// taken as spelled right; no dictionary is registered.
#include <windows.h>

#include <cstdint>

namespace {
bool gStarted = false;
}

extern "C" {

__declspec(dllexport) BOOL SPInitSpeller() {
  gStarted = true;
  return TRUE;
}

__declspec(dllexport) void FreeSpeller() { gStarted = false; }

// The optional registration of the speller's dictionary file types.
__declspec(dllexport) int32_t SPRegisterDictionaries() { return 0; }

// Whether a word (length-prefixed, Macintosh character set) is spelled right.
__declspec(dllexport) BOOL SPCheckWord(const unsigned char* word) { return gStarted && word != nullptr; }

}  // extern "C"
