// Win32 implementation of the file seam (the product build). Sharing is the
// system's own (CreateFile share modes); errors are mapped to the engine's
// numbers. The removable-drive write test makes its probe file exclusively
// and removes only a file it made itself.
#include "os/native_files.h"
#include "core/calendar.h"

#include <windows.h>

struct OSFile {
  HANDLE handle;
  uint64_t position;
};

namespace tabulo::engine {
namespace {

EngineErr ErrorFromWindows(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return kErrFileNotFound;
    case ERROR_PATH_NOT_FOUND: return kErrFolderNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_ACCESS:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_WRITE_PROTECT: return kErrFileLocked;
    case ERROR_SHARING_VIOLATION: return kErrFileBusy;
    default: return kErrFileNotFound;
  }
}

bool gDiskFull = false;  // the latest write, flush or length change found no room

bool NoteOutcome(bool done) {
  DWORD error = done ? 0 : GetLastError();
  gDiskFull = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
  return done;
}

bool Seek(HANDLE handle, uint64_t position) {
  LARGE_INTEGER distance;
  distance.QuadPart = LONGLONG(position);
  return SetFilePointerEx(handle, distance, nullptr, FILE_BEGIN) != 0;
}

}  // namespace

char NativeSeparator() { return '\\'; }

std::string NativeCurrentFolder() {
  char buffer[MAX_PATH + 1];
  DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer) return std::string();
  std::string folder(buffer, length);
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

EngineErr NativeOpen(const std::string& path, const NativeOpenRequest& request, OSHandle* out) {
  *out = nullptr;
  DWORD access = request.access == NativeAccess::Read ? GENERIC_READ
                 : request.access == NativeAccess::Write ? GENERIC_WRITE
                                                         : GENERIC_READ | GENERIC_WRITE;
  DWORD share = request.sharing == NativeSharing::None   ? 0
                : request.sharing == NativeSharing::Read ? FILE_SHARE_READ
                                                         : FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD disposition = request.create == NativeCreate::OpenExisting ? OPEN_EXISTING
                      : request.create == NativeCreate::CreateNew  ? CREATE_NEW
                                                                   : CREATE_ALWAYS;
  DWORD attributes = request.temporary ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL;
  if (request.create == NativeCreate::OpenExisting) attributes |= FILE_FLAG_RANDOM_ACCESS;
  HANDLE handle = CreateFileA(path.c_str(), access, share, nullptr, disposition, attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (request.create != NativeCreate::OpenExisting)
      return error == ERROR_SHARING_VIOLATION ? kErrFileBusy
             : error == ERROR_PATH_NOT_FOUND  ? kErrFolderNotFound
                                              : kErrCreateFailed;
    return ErrorFromWindows(error);
  }
  *out = new OSFile{handle, 0};
  return kEngineNoErr;
}

bool NativeClose(OSHandle file) {
  if (!file) return false;
  bool closed = CloseHandle(file->handle) != 0;
  delete file;
  return closed;
}

bool NativeFlush(OSHandle file) { return NoteOutcome(FlushFileBuffers(file->handle) != 0); }

bool NativeLastFailureWasDiskFull() { return gDiskFull; }

bool NativeSyncFolderOf(const std::string&) { return true; }

bool NativeReadAt(OSHandle file, void* buffer, uint32_t count, uint64_t position, uint32_t* done) {
  *done = 0;
  if (!Seek(file->handle, position)) return false;
  DWORD got = 0;
  BOOL ok = ReadFile(file->handle, buffer, count, &got, nullptr);
  *done = got;
  file->position = position + got;
  return ok && got == count;
}

bool NativeWriteAt(OSHandle file, const void* buffer, uint32_t count, uint64_t position,
                   uint32_t* done) {
  *done = 0;
  if (!Seek(file->handle, position)) return false;
  DWORD put = 0;
  BOOL ok = WriteFile(file->handle, buffer, count, &put, nullptr);
  *done = put;
  file->position = position + put;
  if (ok && put < count) SetLastError(ERROR_DISK_FULL);  // a short write: the disk ran out of room
  return NoteOutcome(ok && put == count);
}

uint64_t NativeTell(OSHandle file) { return file->position; }
void NativeSeek(OSHandle file, uint64_t position) { file->position = position; }

bool NativeLength(OSHandle file, uint64_t* length) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file->handle, &size)) return false;
  *length = uint64_t(size.QuadPart);
  return true;
}

bool NativeSetLength(OSHandle file, uint64_t length) {
  return NoteOutcome(Seek(file->handle, length) && SetEndOfFile(file->handle) != 0);
}

bool NativeFileExists(const std::string& path, std::string* diskName) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  if (diskName) *diskName = found.cFileName;
  return true;
}

bool NativeFolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

EngineErr NativeDelete(const std::string& path) {
  if (DeleteFileA(path.c_str())) return kEngineNoErr;
  DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return kEngineNoErr;
  return error == ERROR_SHARING_VIOLATION ? kErrFileBusy : kErrBadName;
}

bool NativeRenameNoReplace(const std::string& from, const std::string& to) {
  return MoveFileA(from.c_str(), to.c_str()) != 0;
}

std::string NativeDiskSpelling(const std::string& folder) {
  char full[MAX_PATH + 1];
  DWORD length = GetFullPathNameA(folder.empty() ? "." : folder.c_str(), sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return folder;
  // Walk the components, taking each one's stored spelling from its directory entry.
  std::string path(full, length);
  std::string result;
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    result = path.substr(0, 2);
    start = 2;
  }
  while (start < path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty()) {
      WIN32_FIND_DATAA found;
      HANDLE search = FindFirstFileA((result + "\\" + component).c_str(), &found);
      if (search != INVALID_HANDLE_VALUE) {
        component = found.cFileName;
        FindClose(search);
      }
      result += "\\" + component;
    }
    start = end + 1;
  }
  return result + "\\";
}

NativeDriveKind NativeDriveOf(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return NativeDriveKind::Fixed;
  char root[4] = {path[0], ':', '\\', 0};
  UINT type = GetDriveTypeA(root);
  if (type == DRIVE_REMOVABLE) return NativeDriveKind::Removable;
  if (type == DRIVE_CDROM) return NativeDriveKind::CdRom;
  return NativeDriveKind::Fixed;
}

uint32_t NativeTickCount() { return GetTickCount(); }

void NativeToday(int* year, int* month, int* day) {
  const calendar::LocalTime now = calendar::LocalNow();
  *year = now.year;
  *month = now.month;
  *day = now.day;
}

}  // namespace tabulo::engine
