// The engine's file layer: Macintosh-style file calls (file specifications with
// a Macintosh-charset name, the engine's error numbers, explicit positions).
// The engine reaches the operating system only through these calls; the host
// program and the import filter call them for their own files too.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "os/engine_errors.h"
#include "os/native_files.h"
#include "os/qvfs.h"

// Open modes of OSAsyncOpen.
enum : int16_t {
  kOSOpenReadWrite = 0,  // read and write; others may only read
  kOSOpenReadOnly = 1,   // read; others may read
  kOSOpenChecking = 85,  // read; others may read and write
};

// Origins of OSSetFPos.
enum : int16_t { kOSFromStart = 0, kOSFromCurrent = 1, kOSFromEnd = 2 };

// Forms the full path of a specification (folder + name mapped to the Windows
// character set); false when it would pass 259 characters. pathOut holds 260 bytes.
bool ConvertQVFileSpec(const QVFS* spec, char* pathOut);

const unsigned char* OSGetQVPExt();
void OSSetQVPExt(const unsigned char* extension);

[[nodiscard]] EngineErr OSAsyncOpen(QVFS* spec, OSHandle* handle, int16_t mode, uint8_t* asyncWrites);
[[nodiscard]] EngineErr OSOpen(QVFS* spec, OSHandle* handle, uint8_t readOnly);
[[nodiscard]] EngineErr OSSpecialOpen(QVFS* spec, OSHandle* handle);
[[nodiscard]] EngineErr OSCreate(const QVFS* spec, uint8_t fileType);
[[nodiscard]] EngineErr OSDelete(const QVFS* spec);
[[nodiscard]] EngineErr OSRename(const QVFS* spec, const unsigned char* newName);
bool OSExists(const QVFS* spec);
[[nodiscard]] EngineErr OSGetFileSize(const QVFS* spec, uint32_t* size);
[[nodiscard]] EngineErr OSGetEOF(OSHandle handle, uint32_t* length);
[[nodiscard]] EngineErr OSSetEOF(OSHandle handle, uint32_t length);
[[nodiscard]] EngineErr OSGetFPos(OSHandle handle, uint32_t* position);
[[nodiscard]] EngineErr OSSetFPos(OSHandle handle, int16_t origin, uint32_t offset);
[[nodiscard]] EngineErr OSRead(OSHandle handle, void* buffer, uint32_t* count, int32_t position);
[[nodiscard]] EngineErr OSWrite(OSHandle handle, const void* buffer, uint32_t count, int32_t position);
[[nodiscard]] EngineErr OSAsyncWrite(OSHandle handle, const void* buffer, uint32_t count, int32_t position,
                       int16_t* done, void* controlBlock);
[[nodiscard]] EngineErr OSClose(OSHandle handle);
[[nodiscard]] EngineErr OSFlushFile(OSHandle handle);
bool OSFilesIdentical(const QVFS* first, const QVFS* second);
bool OSFileAlreadyOpen(const QVFS* spec);
bool OSNextFile(int16_t* index, QVFS* spec, void* fileTypes);

// What a reader sees of a file that must not be written: its length and,
// laid over the bytes on the disk, pieces kept elsewhere, all of one size and
// each at an offset that is a multiple of it (a journal's saved blocks). A
// reader of a file a crash left with its journal reads it this way as it
// was last flushed. Reads of a handle with a view see the view until the
// handle is closed. The pieces lie in one store, found by offset through a
// table, so a read costs no more with thousands of them.
class OSReadView {
 public:
  explicit OSReadView(uint32_t pieceBytes = 1024) : pieceBytes_(pieceBytes) {}
  uint32_t length = 0;
  // The piece at `offset` (a multiple of the size) is the store's bytes from
  // `from` on, in place of any piece laid there before.
  void Lay(uint32_t offset, size_t from);
  // The bytes the pieces are laid from (taken by the view).
  void Adopt(std::vector<uint8_t> store) { store_ = std::move(store); }
  // The piece holding offset `at` and where in it `at` falls, or null.
  const uint8_t* PieceAt(uint64_t at, uint32_t* within) const;
  uint32_t pieceBytes() const { return pieceBytes_; }

 private:
  uint32_t pieceBytes_;
  std::vector<int64_t> fromOf_;  // by offset / pieceBytes: where its piece begins in the store, -1 none
  std::vector<uint8_t> store_;
};
void OSSetReadView(OSHandle handle, OSReadView view);
// The four transfers every database file's blocks go through: reading,
// writing, flushing to the disk and changing the length (extending), with the
// clock that times the cache's idle writing. They are one swappable set so
// that a test can stand in a disk that fails at a chosen call, or a clock it
// moves itself; the product never swaps them.
struct OSFileTransfers {
  bool (*readAt)(OSHandle file, void* buffer, uint32_t count, uint64_t position, uint32_t* done);
  bool (*writeAt)(OSHandle file, const void* buffer, uint32_t count, uint64_t position, uint32_t* done);
  bool (*flush)(OSHandle file);
  bool (*setLength)(OSHandle file, uint64_t length);
  // Measuring a file's length; a set without it measures natively.
  bool (*lengthOf)(OSHandle file, uint64_t* length) = nullptr;
  // Milliseconds from an arbitrary start; a set without it reads the native tick count.
  uint32_t (*tickCount)() = nullptr;
};
// The native set.
const OSFileTransfers& NativeFileTransfers();
// Installs another set (null restores the native one); answers the set it replaced.
const OSFileTransfers* SwapFileTransfers(const OSFileTransfers* transfers);
// The tick count through the installed set.
uint32_t OSTickCount();

// Follows Windows shortcuts: a ".lnk" path, or a missing path whose shortcut
// exists, resolves to its target. pathOut holds 260 bytes.
bool Resolve95Shortcut(void* ownerWindow, const char* path, char* pathOut, bool allowFolder);
