// The engine's file layer over the native seam: path forming from file
// specifications, the open modes, the rename through a temporary name, and the
// mapping of every outcome to the engine's error numbers. Nothing here talks
// to the user; every failure is a result.
#include "os/os_file_layer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "os/file_name_charset.h"
#include "startup/engine_callbacks.h"

using namespace tabulo::engine;

namespace {

unsigned char gDefaultExtension[8] = {4, '.', 'T', 'Q', '5', 0, 0, 0};

// Probe files of the removable-drive write test: "foo" and the number 21,564
// in hexadecimal, then following numbers when a name is taken.
constexpr unsigned kWriteProbeNumber = 21564;
constexpr int kWriteProbeTries = 16;

// Holds the old name while a renamed file is away under this name.
const char kRenameHoldingName[] = "-_X-_Q3-";

constexpr int kMaxShortcutHops = 20;

const OSFileTransfers kNativeTransfers = {NativeReadAt, NativeWriteAt, NativeFlush, NativeSetLength, NativeLength};
const OSFileTransfers* gTransfers = &kNativeTransfers;
std::map<OSHandle, OSReadView> gReadViews;

// A read through a view: the disk's bytes within the view's length, the
// view's pieces over them; complete when every byte asked for is within the
// length and came from the disk or a piece. Only the pieces the range meets
// are visited, and a read that one piece answers whole (a saved block, the
// usual case) needs nothing of the disk.
bool ReadThroughView(const OSReadView& view, OSHandle handle, uint8_t* buffer, uint32_t count, uint64_t at,
                     uint32_t* done) {
  const uint64_t end = std::min<uint64_t>(at + count, view.length);
  const uint32_t wanted = end > at ? uint32_t(end - at) : 0;
  uint32_t within = 0;
  const uint8_t* first = wanted > 0 ? view.PieceAt(at, &within) : nullptr;
  uint32_t fromDisk = 0;
  if (wanted > 0 && !(first && view.pieceBytes() - within >= wanted))
    gTransfers->readAt(handle, buffer, wanted, at, &fromDisk);
  // The bytes from `at` up to `covered` are known: the disk's, then every
  // piece that begins within that run extends it.
  uint64_t covered = at + std::min(fromDisk, wanted);
  for (uint64_t p = at; p < end;) {
    const uint8_t* piece = view.PieceAt(p, &within);
    const uint64_t last = std::min<uint64_t>(p + (view.pieceBytes() - within), end);
    if (piece) {
      memcpy(buffer + (p - at), piece + within, size_t(last - p));
      if (p <= covered) covered = std::max(covered, last);
    }
    p = last;
  }
  *done = uint32_t(covered - at);
  return *done == count;
}

std::string FolderOrCurrent(const QVFS* spec) {
  std::string folder(spec->folder, strnlen(spec->folder, sizeof spec->folder));
  if (folder.empty()) folder = NativeCurrentFolder();
  if (!folder.empty() && folder.back() != NativeSeparator() && folder.back() != '/')
    folder += NativeSeparator();
  return folder;
}

bool FormPath(const QVFS* spec, std::string* path) {
  char buffer[kMaxEnginePath + 1];
  if (!ConvertQVFileSpec(spec, buffer)) return false;
  *path = buffer;
  return true;
}

size_t NameStart(const std::string& path) {
  size_t separator = path.find_last_of(std::string("/") + NativeSeparator());
  return separator == std::string::npos ? 0 : separator + 1;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

void FollowShortcuts(std::string* path) {
  char target[kMaxEnginePath + 1];
  for (int hop = 0; hop < kMaxShortcutHops; ++hop) {
    if (!Resolve95Shortcut(EngineMainWindow(), path->c_str(), target, false)) return;
    if (EqualIgnoringCase(*path, target)) return;
    *path = target;
  }
}

// Rewrites the file specification from the file found on disk: its folder and the
// name's stored spelling in the Macintosh character set.
void RewriteSpec(QVFS* spec, const std::string& path, const std::string& diskName) {
  std::string folder = path.substr(0, NameStart(path));
  if (folder.size() < sizeof spec->folder) {
    memset(spec->folder, 0, sizeof spec->folder);
    memcpy(spec->folder, folder.data(), folder.size());
  }
  size_t length = diskName.size() > 255 ? 255 : diskName.size();
  memcpy(spec->name, diskName.data(), length);
  spec->nameLength = uint8_t(length);
  MapFileNameWinToMac(spec->name, length);
}

std::string ProbeName(unsigned number) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string name = "foo";
  for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(number >> shift) & 15];
  return name + ".TMP";
}

// A removable disk may be write-protected: make a scratch file beside the
// database and remove it again. The probe is made exclusively, so an existing
// file of that name is never touched; only a file this test made is deleted.
EngineErr WriteTestRemovable(const std::string& path) {
  std::string folder = path.substr(0, NameStart(path));
  for (int attempt = 0; attempt < kWriteProbeTries; ++attempt) {
    std::string probe = folder + ProbeName(kWriteProbeNumber + attempt);
    if (NativeFileExists(probe, nullptr)) continue;
    NativeOpenRequest request;
    request.access = NativeAccess::Write;
    request.sharing = NativeSharing::None;
    request.create = NativeCreate::CreateNew;
    request.temporary = true;
    OSHandle made = nullptr;
    if (NativeOpen(probe, request, &made) != kEngineNoErr) return kErrFileLocked;
    NativeClose(made);
    static_cast<void>(NativeDelete(probe));  // made temporary: it goes at its close in any case
    return kEngineNoErr;
  }
  return kEngineNoErr;  // every probe name is taken: the open itself will tell
}

EngineErr LengthResult(bool known, uint64_t length, uint32_t* out) {
  *out = 0;
  if (!known) return kErrPathOrSize;
  if (length >= (uint64_t(1) << 32)) return kErrFileTooLarge;
  *out = uint32_t(length);
  return kEngineNoErr;
}

}  // namespace

const OSFileTransfers& NativeFileTransfers() { return kNativeTransfers; }

const OSFileTransfers* SwapFileTransfers(const OSFileTransfers* transfers) {
  const OSFileTransfers* previous = gTransfers;
  gTransfers = transfers ? transfers : &kNativeTransfers;
  return previous;
}

uint32_t OSTickCount() { return gTransfers->tickCount ? gTransfers->tickCount() : NativeTickCount(); }

bool ConvertQVFileSpec(const QVFS* spec, char* pathOut) {
  std::string folder = FolderOrCurrent(spec);
  if (folder.size() + spec->nameLength > size_t(kMaxEnginePath)) return false;
  size_t nameAt = folder.size();
  memcpy(pathOut, folder.data(), folder.size());
  memcpy(pathOut + nameAt, spec->name, spec->nameLength);
  MapFileNameMacToWin(reinterpret_cast<unsigned char*>(pathOut + nameAt), spec->nameLength);
  pathOut[nameAt + spec->nameLength] = 0;
  return true;
}

const unsigned char* OSGetQVPExt() { return gDefaultExtension; }

void OSSetQVPExt(const unsigned char* extension) {
  uint8_t length = extension[0] > 7 ? 7 : extension[0];
  memset(gDefaultExtension, 0, sizeof gDefaultExtension);
  gDefaultExtension[0] = length;
  memcpy(gDefaultExtension + 1, extension + 1, length);
}

EngineErr OSAsyncOpen(QVFS* spec, OSHandle* handle, int16_t mode, uint8_t* asyncWrites) {
  *handle = nullptr;
  std::string path;
  if (!FormPath(spec, &path)) return kErrBadName;
  FollowShortcuts(&path);
  std::string diskName;
  if (!NativeFileExists(path, &diskName)) return kErrFileNotFound;
  if (mode == kOSOpenReadWrite) {
    NativeDriveKind drive = NativeDriveOf(path);
    if (drive == NativeDriveKind::CdRom) return kErrFileLocked;
    if (drive == NativeDriveKind::Removable && WriteTestRemovable(path) != kEngineNoErr)
      return kErrFileLocked;
  }
  NativeOpenRequest request;
  request.access = mode == kOSOpenReadWrite ? NativeAccess::ReadWrite : NativeAccess::Read;
  request.sharing = mode == kOSOpenChecking ? NativeSharing::ReadWrite : NativeSharing::Read;
  EngineErr error = NativeOpen(path, request, handle);
  if (error == kEngineNoErr || error == kErrFileBusy) RewriteSpec(spec, path, diskName);
  if (error == kEngineNoErr && asyncWrites) *asyncWrites = 0;
  return error;
}

EngineErr OSOpen(QVFS* spec, OSHandle* handle, uint8_t readOnly) {
  return OSAsyncOpen(spec, handle, readOnly ? kOSOpenReadOnly : kOSOpenReadWrite, nullptr);
}

EngineErr OSSpecialOpen(QVFS* spec, OSHandle* handle) {
  return OSAsyncOpen(spec, handle, kOSOpenChecking, nullptr);
}

EngineErr OSCreate(const QVFS* spec, uint8_t fileType) {
  std::string path;
  if (!FormPath(spec, &path)) return kErrBadName;
  NativeOpenRequest request;
  request.access = NativeAccess::Write;
  request.sharing = NativeSharing::None;
  request.create = NativeCreate::CreateOrTruncate;
  request.temporary = fileType == 2 || fileType == 4;
  OSHandle made = nullptr;
  if (NativeOpen(path, request, &made) != kEngineNoErr) return kErrCreateFailed;
  NativeClose(made);
  return kEngineNoErr;
}

EngineErr OSDelete(const QVFS* spec) {
  std::string path;
  if (!FormPath(spec, &path)) return kEngineNoErr;
  return NativeDelete(path);
}

EngineErr OSRename(const QVFS* spec, const unsigned char* newName) {
  std::string oldPath;
  if (!FormPath(spec, &oldPath)) return kErrPathOrSize;
  std::string folder = oldPath.substr(0, NameStart(oldPath));
  std::string mappedName(reinterpret_cast<const char*>(newName + 1), newName[0]);
  MapFileNameMacToWin(reinterpret_cast<unsigned char*>(&mappedName[0]), mappedName.size());
  std::string newPath = folder + mappedName;
  if (newPath.size() > size_t(kMaxEnginePath)) return kErrPathOrSize;
  std::string holding = folder + kRenameHoldingName;

  if (!NativeRenameNoReplace(oldPath, holding))
    return NativeRenameNoReplace(oldPath, newPath) ? kEngineNoErr : kErrPathOrSize;
  // An empty file keeps the old name taken while the file is away.
  NativeOpenRequest request;
  request.access = NativeAccess::Write;
  request.sharing = NativeSharing::None;
  request.create = NativeCreate::CreateNew;
  OSHandle placeholder = nullptr;
  bool madePlaceholder = NativeOpen(oldPath, request, &placeholder) == kEngineNoErr;
  if (madePlaceholder) NativeClose(placeholder);
  bool renamed = NativeRenameNoReplace(holding, newPath);
  // The placeholder only held the old name during the rename; one left behind is empty.
  if (madePlaceholder && NativeFileExists(oldPath, nullptr)) static_cast<void>(NativeDelete(oldPath));
  if (!renamed) NativeRenameNoReplace(holding, oldPath);
  return renamed ? kEngineNoErr : kErrPathOrSize;
}

bool OSExists(const QVFS* spec) {
  std::string path;
  return FormPath(spec, &path) && NativeFileExists(path, nullptr);
}

EngineErr OSGetFileSize(const QVFS* spec, uint32_t* size) {
  *size = 0;
  std::string path;
  if (!FormPath(spec, &path)) return kErrPathOrSize;
  NativeOpenRequest request;
  request.access = NativeAccess::Read;
  request.sharing = NativeSharing::ReadWrite;
  OSHandle file = nullptr;
  if (NativeOpen(path, request, &file) != kEngineNoErr) return kErrPathOrSize;
  uint64_t length = 0;
  bool known = NativeLength(file, &length);
  NativeClose(file);
  return LengthResult(known, length, size);
}

EngineErr OSGetEOF(OSHandle handle, uint32_t* length) {
  auto view = gReadViews.find(handle);
  if (view != gReadViews.end()) {
    *length = view->second.length;
    return kEngineNoErr;
  }
  uint64_t full = 0;
  bool known = gTransfers->lengthOf ? gTransfers->lengthOf(handle, &full) : NativeLength(handle, &full);
  return LengthResult(known, full, length);
}

EngineErr OSSetEOF(OSHandle handle, uint32_t length) {
  if (gTransfers->setLength(handle, length)) return kEngineNoErr;
  return NativeLastFailureWasDiskFull() ? kErrDiskFull : kErrFileBusy;
}

EngineErr OSGetFPos(OSHandle handle, uint32_t* position) {
  return LengthResult(true, NativeTell(handle), position) == kEngineNoErr ? kEngineNoErr
                                                                          : kErrPathOrSize;
}

EngineErr OSSetFPos(OSHandle handle, int16_t origin, uint32_t offset) {
  // Moves from the current position or the end take the offset as signed, as
  // the system's file-pointer call does.
  int64_t base = 0;
  int64_t move = int64_t(offset);
  if (origin == kOSFromCurrent || origin == kOSFromEnd) {
    move = int64_t(int32_t(offset));
    uint64_t end = 0;
    if (origin == kOSFromEnd && !NativeLength(handle, &end)) return kErrEndOfFile;
    base = origin == kOSFromEnd ? int64_t(end) : int64_t(NativeTell(handle));
  } else if (origin != kOSFromStart) {
    return kErrEndOfFile;
  }
  if (base + move < 0) return kErrEndOfFile;
  NativeSeek(handle, uint64_t(base + move));
  return kEngineNoErr;
}

EngineErr OSRead(OSHandle handle, void* buffer, uint32_t* count, int32_t position) {
  uint64_t at = position == -1 ? NativeTell(handle) : uint64_t(uint32_t(position));
  uint32_t done = 0;
  auto view = gReadViews.find(handle);
  bool complete = view != gReadViews.end()
                      ? ReadThroughView(view->second, handle, static_cast<uint8_t*>(buffer), *count, at, &done)
                      : gTransfers->readAt(handle, buffer, *count, at, &done);
  *count = done;
  return complete ? kEngineNoErr : kErrEndOfFile;
}

EngineErr OSWrite(OSHandle handle, const void* buffer, uint32_t count, int32_t position) {
  uint64_t at = position == -1 ? NativeTell(handle) : uint64_t(uint32_t(position));
  uint32_t done = 0;
  if (gTransfers->writeAt(handle, buffer, count, at, &done)) return kEngineNoErr;
  return NativeLastFailureWasDiskFull() ? kErrDiskFull : kErrWriteFailed;
}

EngineErr OSAsyncWrite(OSHandle, const void*, uint32_t, int32_t, int16_t* done, void*) {
  *done = 0;
  return -1;  // asynchronous writing is not offered
}

EngineErr OSClose(OSHandle handle) {
  gReadViews.erase(handle);
  return NativeClose(handle) ? kEngineNoErr : kErrFileBusy;
}

void OSSetReadView(OSHandle handle, OSReadView view) { gReadViews.insert_or_assign(handle, std::move(view)); }

void OSReadView::Lay(uint32_t offset, size_t from) {
  const size_t slot = offset / pieceBytes_;
  if (slot >= fromOf_.size()) fromOf_.resize(slot + 1, -1);
  fromOf_[slot] = int64_t(from);
}

const uint8_t* OSReadView::PieceAt(uint64_t at, uint32_t* within) const {
  const uint64_t slot = at / pieceBytes_;
  *within = uint32_t(at % pieceBytes_);
  if (slot >= fromOf_.size() || fromOf_[size_t(slot)] < 0) return nullptr;
  const size_t from = size_t(fromOf_[size_t(slot)]);
  return from + pieceBytes_ <= store_.size() ? store_.data() + from : nullptr;
}

EngineErr OSFlushFile(OSHandle handle) {
  if (gTransfers->flush(handle)) return kEngineNoErr;
  return NativeLastFailureWasDiskFull() ? kErrDiskFull : kErrFileBusy;
}

bool OSFilesIdentical(const QVFS* first, const QVFS* second) {
  if (first->nameLength != second->nameLength ||
      memcmp(first->name, second->name, first->nameLength) != 0)
    return false;
  return NativeDiskSpelling(FolderOrCurrent(first)) == NativeDiskSpelling(FolderOrCurrent(second));
}

bool OSFileAlreadyOpen(const QVFS* spec) {
  std::string path;
  if (!FormPath(spec, &path)) return false;
  NativeOpenRequest request;
  request.access = NativeAccess::Read;
  request.sharing = NativeSharing::None;
  OSHandle probe = nullptr;
  EngineErr error = NativeOpen(path, request, &probe);
  if (error == kEngineNoErr) NativeClose(probe);
  return error == kErrFileBusy || error == kErrFileLocked;
}

bool OSNextFile(int16_t*, QVFS*, void*) { return false; }  // folder listing is not offered
