// The stand-in kernel thunk services (see thunk_services.h): the journal,
// connections to an installed stand-in 16-bit library, and the universal
// thunk procedure that translates the listed pointer cells around a call.
#include "thunk_services.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "segment_table.h"

namespace {

// Answers the thunk calls from shared state: a journal of the calls and a pointer to one installed
// library. Installing the library has to come first, because UTRegister and ThunkConnect32 connect
// only when the name they are given matches it. UTRegister then hands out UniversalThunk, which
// swaps pointer cells for 16:16 addresses while the library's procedure runs. The segment table
// has its own lock, apart from the one here.
struct ServicesState {
  CRITICAL_SECTION lock;
  std::string journal;
  const SixteenBitLibrary* library = nullptr;
  ServicesState() { InitializeCriticalSection(&lock); }
};

// Built on first use, so the critical section is initialized before any Locked enters it.
ServicesState& State() {
  static ServicesState state;
  return state;
}

class Locked {
 public:
  Locked() { EnterCriticalSection(&State().lock); }
  ~Locked() { LeaveCriticalSection(&State().lock); }
  // A copy would leave the critical section a second time without having entered it.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

void Note(const std::string& line) {
  Locked locked;
  State().journal += line;
  State().journal += '\n';
}

std::string ModuleFileName(HMODULE module) {
  char path[MAX_PATH] = "";
  if (module == nullptr || GetModuleFileNameA(module, path, MAX_PATH) == 0) return "null";
  const char* slash = std::strrchr(path, '\\');
  // Only the part after the last backslash is kept, so journal lines do not depend on the folder.
  return slash != nullptr ? slash + 1 : path;
}

// A routine named by its export ordinal or by its name.
std::string RoutineName(LPCSTR name) {
  if (name == nullptr) return "null";
  // An ordinal is a small number stored in the pointer itself and must not be read as text;
  // ordinal 3 becomes "#3".
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

std::string Text(LPCSTR text) { return text != nullptr ? "\"" + std::string(text) + "\"" : "null"; }

// The installed library when `library16` names it.
const SixteenBitLibrary* LibraryNamed(LPCSTR library16) {
  Locked locked;
  const SixteenBitLibrary* library = State().library;
  if (library == nullptr || library16 == nullptr || library->fileName == nullptr) return nullptr;
  const size_t length = std::strlen(library16), nameLength = std::strlen(library->fileName);
  // Compares the end of the path without regard to case. The length test comes first, as the
  // subtraction would otherwise wrap around.
  if (nameLength > length || lstrcmpiA(library16 + length - nameLength, library->fileName) != 0)
    return nullptr;
  // The match must start a path component: for "A16.DLL", "C:\T\A16.DLL" passes but
  // "C:\T\BA16.DLL" does not.
  if (nameLength < length && library16[length - nameLength - 1] != '\\') return nullptr;
  return library;
}

// The procedure UTRegister hands out: translates each listed cell to a 16:16
// address, calls the 16-bit procedure, then gives every cell back its flat
// address, so the caller's block is as it was.
DWORD WINAPI UniversalThunk(LPVOID buffer, DWORD callIndex, LPVOID* translationList) {
  const SixteenBitLibrary* library;
  {
    // Held only while the pointer is copied, so the library's procedure runs without the lock.
    Locked locked;
    library = State().library;
  }
  std::vector<ULONG_PTR*> cells;
  // The list ends at its first null entry, and a null list counts as empty.
  for (LPVOID* entry = translationList; entry != nullptr && *entry != nullptr; ++entry)
    cells.push_back(static_cast<ULONG_PTR*>(*entry));
  Note("UT call " + std::to_string(callIndex) + " cells=" + std::to_string(cells.size()));
  if (library == nullptr || library->universalProcedure == nullptr) return 0;
  std::vector<ULONG_PTR> saved;
  for (ULONG_PTR* cell : cells) {
    // The flat value is kept here because the cell is about to hold only the 16:16 address.
    saved.push_back(*cell);
    *cell = thunk_services::MapFlat(reinterpret_cast<const void*>(*cell));
  }
  const DWORD result = library->universalProcedure(buffer, callIndex, translationList);
  // Going backwards also restores a cell that is listed twice. The first pass saves flat address A
  // and stores S1, the second saves S1 and stores S2. On the way back S2 is freed and S1 put back,
  // then S1 is freed and A put back.
  for (size_t i = cells.size(); i-- > 0;) {
    thunk_services::Unmap(static_cast<DWORD>(*cells[i]));
    *cells[i] = saved[i];
  }
  return result;
}

}  // namespace

BOOL WINAPI UTRegister(HMODULE module, LPSTR library16, LPSTR initName, LPSTR procName,
                       UT32PROC* thunkProcedure, FARPROC callback, LPVOID buffer) {
  const SixteenBitLibrary* library = LibraryNamed(library16);
  const BOOL connected = library != nullptr && library->universalProcedure != nullptr &&
                         thunkProcedure != nullptr;
  if (connected) *thunkProcedure = UniversalThunk;
  Note("UTRegister module=" + ModuleFileName(module) + " library=" + Text(library16) +
       " init=" + RoutineName(initName) + " proc=" + RoutineName(procName) +
       " callback=" + (callback != nullptr ? "set" : "null") +
       " buffer=" + (buffer != nullptr ? "set" : "null") + " -> " + std::to_string(connected));
  // Set after the journal line, because GetModuleFileNameA can change the last error.
  if (!connected) SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return connected;
}

VOID WINAPI UTUnRegister(HMODULE module) { Note("UTUnRegister module=" + ModuleFileName(module)); }

BOOL WINAPI ThunkConnect32(ThunkDataLS32* thunkData, LPSTR thunkData16Name, LPSTR library16,
                           LPSTR library32, HMODULE module, DWORD reason) {
  // The signature is four bytes without a terminator, so it is compared by length. Data without it
  // is neither connected nor written to.
  const bool signed_ = thunkData != nullptr && std::memcmp(thunkData->magic, "LS01", 4) == 0;
  const SixteenBitLibrary* library = signed_ ? LibraryNamed(library16) : nullptr;
  BOOL connected = FALSE;
  if (reason == DLL_PROCESS_ATTACH) {
    connected = library != nullptr && library->flatTargets != nullptr;
    if (signed_) thunkData->targetTable = connected ? library->flatTargets : nullptr;
  } else if (reason == DLL_PROCESS_DETACH) {
    // Reads the table pointer before it is cleared, so detaching reports whether an attach had
    // connected. Other reasons give FALSE and leave the pointer alone.
    connected = signed_ && thunkData->targetTable != nullptr;
    if (signed_) thunkData->targetTable = nullptr;
  }
  Note("ThunkConnect32 data=" + std::string(signed_ ? "LS01" : "unsigned") +
       " data16=" + Text(thunkData16Name) + " library16=" + Text(library16) +
       " library32=" + Text(library32) + " module=" + ModuleFileName(module) +
       " reason=" + std::to_string(reason) + " -> " + std::to_string(connected));
  return connected;
}

// Replaces the cell in place. It becomes 0 when it held null or when no selector is free.
VOID WINAPI SMapLS_IP_EBP_8(ULONG_PTR* argumentCell) {
  if (argumentCell == nullptr) return;
  *argumentCell = thunk_services::MapFlat(reinterpret_cast<const void*>(*argumentCell));
  char line[64];
  std::snprintf(line, sizeof line, "SMapLS_IP_EBP_8 -> %04lX:%04lX",
                static_cast<unsigned long>(*argumentCell >> 16),
                static_cast<unsigned long>(*argumentCell & 0xFFFF));
  Note(line);
}

VOID WINAPI SUnMapLS_IP_EBP_8(ULONG_PTR* argumentCell) {
  if (argumentCell == nullptr) return;
  const DWORD segmented = static_cast<DWORD>(*argumentCell);
  // Looked up before Unmap, which clears the slot and with it the flat address.
  const void* flat = thunk_services::FlatAddress(segmented);
  char line[64];
  std::snprintf(line, sizeof line, "SUnMapLS_IP_EBP_8 %04lX:%04lX",
                static_cast<unsigned long>(segmented >> 16),
                static_cast<unsigned long>(segmented & 0xFFFF));
  Note(line);
  // A cell whose address is not mapped keeps its value.
  if (thunk_services::Unmap(segmented)) *argumentCell = reinterpret_cast<ULONG_PTR>(flat);
}

// Keeps the pointer, not a copy, so the library must outlive its use here; null removes it.
VOID WINAPI ThunkServicesInstallLibrary(const SixteenBitLibrary* library) {
  Locked locked;
  State().library = library;
}

LPVOID WINAPI ThunkServicesFlatAddress(DWORD segmentedAddress) {
  return const_cast<void*>(thunk_services::FlatAddress(segmentedAddress));
}

DWORD WINAPI ThunkServicesMappingCount() { return thunk_services::MappingCount(); }

// Returns the full journal length even when the copy is cut, so a caller can pass null first and
// then supply that length plus 1. With 25 bytes in the journal and a capacity of 10, it copies 9
// and a terminator and returns 25.
DWORD WINAPI ThunkServicesJournal(LPSTR text, DWORD capacity) {
  Locked locked;
  const std::string& journal = State().journal;
  if (text != nullptr && capacity > 0) {
    const size_t copied = journal.size() < capacity - 1 ? journal.size() : capacity - 1;
    std::memcpy(text, journal.data(), copied);
    text[copied] = '\0';
  }
  return static_cast<DWORD>(journal.size());
}

VOID WINAPI ThunkServicesClearJournal() {
  Locked locked;
  State().journal.clear();
}
