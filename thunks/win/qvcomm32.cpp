// QVCOMM32: forwards dialling, mail and type-manager calls to the 16-bit
// library qvcomm16 through the kernel's universal thunks. Every export packs
// its arguments into a block of cells, lists the pointer cells the kernel
// must translate (translation_list.h) and calls the thunk procedure that
// registration handed out with its call index; it answers what that answers.
//
// The library registers when it is loaded and refuses to load when
// registration fails, which is what happens on machines without a 16-bit side.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "library_path.h"
#include "thunk_services.h"
#include "translation_list.h"

namespace {

UT32PROC gThunkProcedure = nullptr;

enum CallIndex : DWORD {
  kDialPhone1 = 0,
  kDialPhone2 = 1,
  kSendMail = 2,
  kAddress = 3,
  kFreeBuffer = 4,
  kAtmProperlyLoaded = 5,
  kAtmForceExactWidth = 6,
  kAtmClearAllForce = 7,
  kAtmFontAvailable = 8,
};

constexpr DWORD kRefused = static_cast<DWORD>(-1);

DWORD CallThunk(void* block, CallIndex index, thunks::TranslationList& list) {
  if (gThunkProcedure == nullptr) return kRefused;
  return gThunkProcedure(block, index, list.Entries());
}

DWORD CallWithoutArguments(CallIndex index) {
  thunks::TranslationList list;
  return CallThunk(nullptr, index, list);
}

thunks::Cell CellOf(const void* pointer) { return reinterpret_cast<thunks::Cell>(pointer); }

// The 16-bit library beside this one, or by name on the search path.
std::string SixteenBitLibraryBeside(HMODULE module) {
  char path[MAX_PATH] = "";
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return thunks::SixteenBitLibraryPath("", nullptr);
  CharUpperA(path);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return thunks::SixteenBitLibraryPath(path, nullptr);
  FindClose(search);
  return thunks::SixteenBitLibraryPath(path, found.cFileName);
}

}  // namespace

extern "C" {

DWORD WINAPI CommDialPhone1(LPSTR first, LPSTR second) {
  thunks::Cell block[2] = {CellOf(first), CellOf(second)};
  thunks::TranslationList list;
  list.Add(&block[0]);
  list.Add(&block[1]);
  return CallThunk(block, kDialPhone1, list);
}

DWORD WINAPI CommDialPhone2() { return CallWithoutArguments(kDialPhone2); }

// The session handle is not passed on: the 16-bit side keeps its own.
ULONG WINAPI CommSendMail(LHANDLE session, ULONG_PTR window, lpMapiMessage message, FLAGS flags,
                          ULONG reserved) {
  thunks::SendMailBlock block = {window, CellOf(message), flags};
  thunks::TranslationList list;
  if (!thunks::ListSendMail(block, list)) return kRefused;
  return CallThunk(&block, kSendMail, list);
}

ULONG WINAPI CommAddress(LHANDLE session, ULONG_PTR window, LPSTR caption, ULONG editFieldCount,
                         LPSTR labels, ULONG recipientCount, lpMapiRecipDesc recipients,
                         FLAGS flags, ULONG reserved, LPULONG newRecipientCount,
                         lpMapiRecipDesc* newRecipients) {
  thunks::AddressBlock block = {CellOf(caption),    editFieldCount, CellOf(labels),
                                recipientCount,     CellOf(recipients), flags,
                                CellOf(newRecipientCount), CellOf(newRecipients)};
  thunks::TranslationList list;
  thunks::ListAddress(block, list);
  return CallThunk(&block, kAddress, list);
}

ULONG WINAPI CommFreeBuffer(LPVOID buffer) {
  thunks::Cell block = CellOf(buffer);
  thunks::TranslationList list;
  list.Add(&block);
  return CallThunk(&block, kFreeBuffer, list);
}

DWORD WINAPI CommAtmProperlyLoaded() { return CallWithoutArguments(kAtmProperlyLoaded); }
DWORD WINAPI CommAtmForceExactWidth() { return CallWithoutArguments(kAtmForceExactWidth); }
DWORD WINAPI CommAtmClearAllForce() { return CallWithoutArguments(kAtmClearAllForce); }

// One record and one list serve every caller, so callers take turns.
DWORD WINAPI CommAtmFontAvailable(const char* fontName, int32_t a, int32_t b, int32_t c,
                                  int32_t d) {
  static std::mutex turn;
  static thunks::AtmFontRecord record;
  static thunks::TranslationList list;
  std::lock_guard<std::mutex> guard(turn);
  if (list.Count() == 0) list.Add(&record);  // the font-name cell opens the record
  thunks::FillAtmFontRecord(record, fontName, a, b, c, d);
  return CallThunk(&record, kAtmFontAvailable, list);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    std::string library = SixteenBitLibraryBeside(instance);
    return UTRegister(instance, &library[0], MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(3),
                      &gThunkProcedure, nullptr, nullptr);
  }
  if (reason == DLL_PROCESS_DETACH) UTUnRegister(instance);
  return TRUE;
}

}  // extern "C"
