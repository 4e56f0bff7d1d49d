// POSIX implementation of the file seam (the native build).
//
// Windows refuses an open that conflicts with the access or sharing of opens
// already made, and the engine relies on that to keep a database file from
// being written by two openers. Here each open takes shared
// open-file-description locks on marker bytes far beyond any database file's
// end: one marker per access it holds (read, write) and one per access it
// denies to others. Before taking them it tests the opposite markers, so an
// open is refused exactly when Windows would refuse it. Locks of distinct
// descriptions conflict even within one process, as Windows handles do.
// Every drive counts as fixed; rename never replaces an existing target.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include "os/native_files.h"
#include "core/calendar.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct OSFile {
  int descriptor;
  uint64_t position;
};

namespace tabulo::engine {
namespace {

bool gDiskFull = false;  // the latest write, flush or length change found no room

bool NoteOutcome(bool done) {
  gDiskFull = !done && (errno == ENOSPC || errno == EDQUOT);
  return done;
}

// Marker bytes: beyond 2^40, far past the largest database file (< 2^31).
constexpr off_t kMarkerBase = off_t(1) << 40;
enum Marker : off_t { kHoldsRead = 0, kHoldsWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

bool MarkerHeldByOthers(int descriptor, Marker marker) {
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kMarkerBase + marker;
  probe.l_len = 1;
  if (fcntl(descriptor, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

bool TakeMarker(int descriptor, Marker marker) {
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarkerBase + marker;
  lock.l_len = 1;
  return fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

bool Reads(NativeAccess access) { return access != NativeAccess::Write; }
bool Writes(NativeAccess access) { return access != NativeAccess::Read; }

// Applies the Windows sharing rule; false when an existing open conflicts.
bool ClaimSharing(int descriptor, const NativeOpenRequest& request) {
  bool deniesRead = request.sharing == NativeSharing::None;
  bool deniesWrite = request.sharing != NativeSharing::ReadWrite;
  if (Reads(request.access) && MarkerHeldByOthers(descriptor, kDeniesRead)) return false;
  if (Writes(request.access) && MarkerHeldByOthers(descriptor, kDeniesWrite)) return false;
  if (deniesRead && MarkerHeldByOthers(descriptor, kHoldsRead)) return false;
  if (deniesWrite && MarkerHeldByOthers(descriptor, kHoldsWrite)) return false;
  bool taken = true;
  if (Reads(request.access)) taken &= TakeMarker(descriptor, kHoldsRead);
  if (Writes(request.access)) taken &= TakeMarker(descriptor, kHoldsWrite);
  if (deniesRead) taken &= TakeMarker(descriptor, kDeniesRead);
  if (deniesWrite) taken &= TakeMarker(descriptor, kDeniesWrite);
  return taken;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

EngineErr ErrorFromErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return NativeFolderExists(FolderOf(path)) ? kErrFileNotFound : kErrFolderNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrFileLocked;
    case EBUSY:
    case ETXTBSY:
      return kErrFileBusy;
    default:
      return kErrFileNotFound;
  }
}

}  // namespace

char NativeSeparator() { return '/'; }

std::string NativeCurrentFolder() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return std::string();
  std::string folder(buffer);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

EngineErr NativeOpen(const std::string& path, const NativeOpenRequest& request, OSHandle* out) {
  *out = nullptr;
  int flags = O_CLOEXEC;
  flags |= request.access == NativeAccess::Read ? O_RDONLY
           : request.access == NativeAccess::Write ? O_WRONLY : O_RDWR;
  if (request.create == NativeCreate::CreateOrTruncate) flags |= O_CREAT;
  if (request.create == NativeCreate::CreateNew) flags |= O_CREAT | O_EXCL;
  // Locks need a description that can read for probing on some systems; an
  // extra read access changes nothing the engine relies on.
  if (request.access == NativeAccess::Write) flags = (flags & ~O_WRONLY) | O_RDWR;
  int descriptor = open(path.c_str(), flags, 0666);
  if (descriptor < 0) {
    if (request.create != NativeCreate::OpenExisting)
      return errno == ENOENT || errno == ENOTDIR ? kErrFolderNotFound : kErrCreateFailed;
    return ErrorFromErrno(errno, path);
  }
  struct stat status = {};
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(descriptor);
    return kErrFileLocked;
  }
  if (!ClaimSharing(descriptor, request)) {
    close(descriptor);
    return kErrFileBusy;
  }
  // Truncation waits until the sharing rule has allowed the open, as on Windows.
  if (request.create == NativeCreate::CreateOrTruncate && ftruncate(descriptor, 0) != 0) {
    close(descriptor);
    return kErrCreateFailed;
  }
  *out = new OSFile{descriptor, 0};
  return kEngineNoErr;
}

bool NativeClose(OSHandle file) {
  if (!file) return false;
  bool closed = close(file->descriptor) == 0;
  delete file;
  return closed;
}

bool NativeFlush(OSHandle file) { return NoteOutcome(fsync(file->descriptor) == 0); }

bool NativeLastFailureWasDiskFull() { return gDiskFull; }

// A folder that cannot be opened for reading, or a file system that cannot
// force folders, leaves nothing to do: only a forcing the disk refused fails.
bool NativeSyncFolderOf(const std::string& path) {
  int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return true;
  bool synced = fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
  close(folder);
  return synced;
}

namespace {

// Moves all count bytes with pread or pwrite, continuing after short transfers.
template <typename Buffer, typename Transfer>
bool TransferAt(OSHandle file, Buffer* bytes, uint32_t count, uint64_t position, uint32_t* done,
                Transfer transfer) {
  *done = 0;
  while (*done < count) {
    ssize_t moved = transfer(file->descriptor, bytes + *done, count - *done, off_t(position + *done));
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;
    *done += uint32_t(moved);
  }
  file->position = position + *done;
  return *done == count;
}

}  // namespace

bool NativeReadAt(OSHandle file, void* buffer, uint32_t count, uint64_t position, uint32_t* done) {
  return TransferAt(file, static_cast<char*>(buffer), count, position, done, pread);
}

bool NativeWriteAt(OSHandle file, const void* buffer, uint32_t count, uint64_t position,
                   uint32_t* done) {
  errno = 0;
  return NoteOutcome(TransferAt(file, static_cast<const char*>(buffer), count, position, done, pwrite));
}

uint64_t NativeTell(OSHandle file) { return file->position; }
void NativeSeek(OSHandle file, uint64_t position) { file->position = position; }

bool NativeLength(OSHandle file, uint64_t* length) {
  struct stat status = {};
  if (fstat(file->descriptor, &status) != 0) return false;
  *length = uint64_t(status.st_size);
  return true;
}

bool NativeSetLength(OSHandle file, uint64_t length) {
  return NoteOutcome(ftruncate(file->descriptor, off_t(length)) == 0);
}

bool NativeFileExists(const std::string& path, std::string* diskName) {
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  if (diskName) {
    size_t slash = path.rfind('/');
    *diskName = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  return true;
}

bool NativeFolderExists(const std::string& path) {
  struct stat status = {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

EngineErr NativeDelete(const std::string& path) {
  if (!NativeFileExists(path, nullptr)) return kEngineNoErr;
  // Windows refuses to delete a file that is open; probe every marker.
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor >= 0) {
    bool open = MarkerHeldByOthers(descriptor, kHoldsRead) ||
                MarkerHeldByOthers(descriptor, kHoldsWrite);
    close(descriptor);
    if (open) return kErrFileBusy;
  }
  return unlink(path.c_str()) == 0 || errno == ENOENT ? kEngineNoErr : kErrBadName;
}

bool NativeRenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link refuses an existing target too.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

std::string NativeDiskSpelling(const std::string& folder) {
  char resolved[PATH_MAX];
  if (!realpath(folder.empty() ? "." : folder.c_str(), resolved)) return folder;
  std::string result(resolved);
  if (result.back() != '/') result += '/';
  return result;
}

NativeDriveKind NativeDriveOf(const std::string&) { return NativeDriveKind::Fixed; }

uint32_t NativeTickCount() {
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint32_t(uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000);
}

void NativeToday(int* year, int* month, int* day) {
  const calendar::LocalTime now = calendar::LocalNow();
  *year = now.year;
  *month = now.month;
  *day = now.day;
}

}  // namespace tabulo::engine
