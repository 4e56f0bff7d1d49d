// The operating-system seam under the engine's file layer. Two implementations
// exist: Win32 (the product) and POSIX (the native build). Both answer with the
// engine's own error numbers and both follow the Windows sharing rules the
// layer depends on: every open names the access it wants and what it lets
// others do, and an open that conflicts with an existing one is refused with
// kErrFileBusy. On POSIX the rules are emulated with open-file-description
// locks, so they hold between two opens of one process as well.
#pragma once
#include <cstdint>
#include <string>

#include "os/engine_errors.h"

struct OSFile;  // one open file; defined by each implementation
using OSHandle = OSFile*;

namespace tabulo::engine {

// What an open asks for and what it leaves to other opens of the same file.
enum class NativeAccess { Read, ReadWrite, Write };
enum class NativeSharing { None, Read, ReadWrite };

enum class NativeCreate {
  OpenExisting,    // fail when missing
  CreateOrTruncate,
  CreateNew,       // fail when the name exists
};

enum class NativeDriveKind { Fixed, Removable, CdRom };

struct NativeOpenRequest {
  NativeAccess access = NativeAccess::Read;
  NativeSharing sharing = NativeSharing::Read;
  NativeCreate create = NativeCreate::OpenExisting;
  bool temporary = false;  // a scratch file (temporary attribute on Windows)
};

// The platform's folder separator ('\\' on Windows, '/' on POSIX).
char NativeSeparator();
// Current folder, ending with the separator; empty when it cannot be read.
std::string NativeCurrentFolder();

// Opens or creates; on failure *out is null. Errors: kErrFileNotFound,
// kErrFolderNotFound, kErrFileLocked, kErrFileBusy, kErrCreateFailed (create
// refused for another reason).
[[nodiscard]] EngineErr NativeOpen(const std::string& path, const NativeOpenRequest& request, OSHandle* out);
// Closes the handle; false when the system reported a failure (the handle is gone either way).
bool NativeClose(OSHandle file);
bool NativeFlush(OSHandle file);
// True when the latest write, flush or length change of this seam failed for
// want of room on the disk (as opposed to any other refusal).
bool NativeLastFailureWasDiskFull();
// Forces the folder holding `path` to the disk, so that a file just made or
// removed there stays made or removed through a power cut. Windows keeps a
// folder's entries with the file system's own log: nothing to do there.
bool NativeSyncFolderOf(const std::string& path);

// Positioned transfers; *done gets the bytes moved. False on any failure.
bool NativeReadAt(OSHandle file, void* buffer, uint32_t count, uint64_t position, uint32_t* done);
bool NativeWriteAt(OSHandle file, const void* buffer, uint32_t count, uint64_t position, uint32_t* done);
// Current file position, kept per handle.
uint64_t NativeTell(OSHandle file);
void NativeSeek(OSHandle file, uint64_t position);

bool NativeLength(OSHandle file, uint64_t* length);
bool NativeSetLength(OSHandle file, uint64_t length);

// True when a file (not a folder) of that path exists; *diskName gets the
// name's spelling as stored (may be null).
bool NativeFileExists(const std::string& path, std::string* diskName);
bool NativeFolderExists(const std::string& path);
// Deletes a file. kEngineNoErr also when it does not exist; kErrFileBusy when
// it is open; kErrBadName when refused otherwise.
[[nodiscard]] EngineErr NativeDelete(const std::string& path);
// Renames without ever replacing an existing target; false on any failure.
bool NativeRenameNoReplace(const std::string& from, const std::string& to);
// The folder path with every component spelled as stored on disk.
std::string NativeDiskSpelling(const std::string& folder);
NativeDriveKind NativeDriveOf(const std::string& path);

// Milliseconds from an arbitrary start; the engine's tick count.
uint32_t NativeTickCount();
void NativeToday(int* year, int* month, int* day);

}  // namespace tabulo::engine
