// Stand-in of the Windows 9x kernel's thunk services, the only road from
// 32-bit code to a 16-bit library: universal thunks (UTRegister and
// UTUnRegister), flat thunks (ThunkConnect32) and the mapping of flat
// addresses to 16:16 addresses (SMapLS_IP_EBP_8, SUnMapLS_IP_EBP_8).
//
// No 16-bit side exists on the machines this system runs on, so the stand-in
// answers as a kernel without one would: every connection fails. It keeps a
// journal of every call, one line each, so that a caller's registrations can
// be compared with the expected sequence. A test may install a stand-in
// 16-bit library; connections naming it then succeed, and calls reach it
// with every listed pointer translated to a 16:16 address that the library
// can turn back with ThunkServicesFlatAddress.
//
// The services live in one shared library so that every thunk library and
// the test program in a process see the same state.
#pragma once

#include <windows.h>

#ifdef TABULO_THUNK_SERVICES_BUILD
#define THUNK_SERVICES_API extern "C" __declspec(dllexport)
#else
#define THUNK_SERVICES_API extern "C" __declspec(dllimport)
#endif

// The 32-bit thunk procedure that UTRegister hands out: the argument block,
// the caller's call index and the list of pointer cells to translate (ended
// by a null entry).
typedef DWORD(WINAPI* UT32PROC)(LPVOID buffer, DWORD userDefined, LPVOID* translationList);

// One entry of a 16-bit library reached by flat thunks: it receives its
// arguments as the 16-bit side lays them out (16:16 addresses for pointers,
// 16-bit values) and answers a 16-bit value.
typedef WORD(WINAPI* FlatThunkTarget)(const void* argumentFrame, DWORD frameBytes);

// The 32-bit side's thunk data block, as the thunk compiler lays it out
// (pointers at their natural size). ThunkConnect32 fills in targetTable.
struct ThunkDataLS32 {
  char magic[4];  // "LS01"
  DWORD checksum;
  const FlatThunkTarget* targetTable;
  char lateBinding[4];
  DWORD flags;
  DWORD reserved1;
  DWORD reserved2;
  DWORD offsetQTThunk;
  DWORD offsetFTProlog;
};

THUNK_SERVICES_API BOOL WINAPI UTRegister(HMODULE module, LPSTR library16, LPSTR initName,
                                          LPSTR procName, UT32PROC* thunkProcedure,
                                          FARPROC callback, LPVOID buffer);
THUNK_SERVICES_API VOID WINAPI UTUnRegister(HMODULE module);
THUNK_SERVICES_API BOOL WINAPI ThunkConnect32(ThunkDataLS32* thunkData, LPSTR thunkData16Name,
                                              LPSTR library16, LPSTR library32, HMODULE module,
                                              DWORD reason);
// Replace the flat address held in an argument cell by a 16:16 address, and
// undo it (the cell gets its flat address back and the selector is freed).
THUNK_SERVICES_API VOID WINAPI SMapLS_IP_EBP_8(ULONG_PTR* argumentCell);
THUNK_SERVICES_API VOID WINAPI SUnMapLS_IP_EBP_8(ULONG_PTR* argumentCell);

// --- The face tests see ---

// A stand-in 16-bit library. A connection whose 16-bit library name ends
// with `fileName` (case-insensitively) reaches it: ThunkConnect32 hands out
// `flatTargets`, UTRegister a procedure that translates the listed pointers
// and calls `universalProcedure`.
struct SixteenBitLibrary {
  const char* fileName;
  const FlatThunkTarget* flatTargets;
  UT32PROC universalProcedure;
};
// Installs the library (null removes it); the structure must outlive its use.
THUNK_SERVICES_API VOID WINAPI ThunkServicesInstallLibrary(const SixteenBitLibrary* library);
// The flat address a 16:16 address stands for (null when it is not mapped).
THUNK_SERVICES_API LPVOID WINAPI ThunkServicesFlatAddress(DWORD segmentedAddress);
// Number of 16:16 mappings currently held.
THUNK_SERVICES_API DWORD WINAPI ThunkServicesMappingCount();
// Copies the journal (lines ended by '\n') into `text`; answers its full length.
THUNK_SERVICES_API DWORD WINAPI ThunkServicesJournal(LPSTR text, DWORD capacity);
THUNK_SERVICES_API VOID WINAPI ThunkServicesClearJournal();
