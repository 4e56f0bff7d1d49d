// Create, open, check and close of database files.
#include "file/database_file.h"

#include <cstring>
#include <memory>

#include "cache/block_cache.h"
#include "cache/rollback_journal.h"
#include "file/cursor_table.h"
#include "keys/key_operations.h"
#include "os/os_file_layer.h"

namespace tabulo::engine {
namespace {

const uint8_t kOldRootPiece[15] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01,
                                   0x00, 0x05, 0x00, 0x02, 0x00, 0x02, 0xC0};
const char kNotice[kHeaderNoticeLength + 1] = "Tabulo database file - do not modify.";
const uint8_t kOldLeafPiece[39] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x1D,
                                   0x00, 0x0E, 0x00, 'D',  'E',  'V',  'O',  '2',  '0',  '1',
                                   '6',  'A',  'U',  'G',  '9',  '5',  0xC1, 0x02, 0x48, 0x07,
                                   'P',  'r',  'o',  ' ',  '5',  '.',  '0',  0xC0, 0xC0};
const uint8_t kRootData[7] = {0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0xC0};
const uint8_t kFirstLeafData[17] = {0x00, 0x0E, 0x00, 'D', 'E', 'V', 'O', '3', '0',
                                    '1',  '6',  'A',  'U', 'G', '9', '5', 0xC0};
constexpr int kMinimumFileLength = 4096;
constexpr uint8_t kCurrentDigit = '3';
constexpr uint8_t kOldDigit = '2';

int32_t gNextFileSerial = 1;

enum class OpenMode { ReadWrite, ReadOnly, BesideWriter, Checking };

bool HeaderLooksSound(const CacheBuffer* block) {
  return block->firstEntryPos == 1 && block->bytesUsed >= 2 && block->bytesUsed <= kBlockDataSize;
}

void MakeBlock(CacheBuffer* block, int16_t level, int32_t prev, int32_t next, const uint8_t* data,
               int16_t used) {
  block->level = level;
  block->prevBlock = prev;
  block->nextBlock = next;
  block->firstEntryPos = 1;
  block->bytesUsed = used;
  memcpy(block->data + 1, data, size_t(used));
  MarkDirty(block);
}

void CloseAfterFailure(NetFileBlock* file) {
  CloseJournal(file, false);
  // The earlier failure is the answer; the close failing too adds nothing.
  if (file->osHandle) static_cast<void>(OSClose(file->osHandle));
  file->osHandle = nullptr;
  DropFile(file);
  file->flags |= kFileReadOnly;
}

// A current file's header, whatever its length: the notice where this engine
// writes it, or, in a file of at least the four blocks a current file starts
// with, the miniature old root. A real old file holds its own data at the
// notice's place. A file cut inside its first blocks keeps its header, and
// is then a damaged current file, never an old one.
bool HeaderSaysCurrent(OSHandle handle, uint32_t length) {
  uint8_t header[kHeaderNoticeOffset + kHeaderNoticeLength];
  uint32_t count = sizeof header;
  if (length < count || OSRead(handle, header, &count, 0) != kEngineNoErr) return false;
  // The miniature old root alone also starts every real old file of two
  // blocks; only with the length of a current file does it tell them apart.
  if (length >= uint32_t(kMinimumFileLength) && memcmp(header, kOldRootPiece, sizeof kOldRootPiece) == 0)
    return true;
  return memcmp(header + kHeaderNoticeOffset, kNotice, kHeaderNoticeLength) == 0;
}

// Every opening after a crash sees the state of the last completed flush.
// An opening for writing rolls the file back from its journal with its own
// handle. A reading one writes nothing: the journal's saved images and the
// flushed length become the handle's read view, and the journal stays for
// the next writer. A program that still has the file open for writing would
// change it under that view, so a reader first makes sure none does (a
// writable opening refused as busy; its own handle is let go for that, as it
// would refuse the test itself): then it is refused with "in use" rather
// than shown a half-written file, and a check, which reads only the header
// (never journaled), goes on. A file only this reader may not write (a
// locked disk, no rights) is read through the view all the same.
EngineErr RollBackAfterCrash(QVFS* spec, OSHandle* handle, OpenMode mode) {
  bool rolledBack = false;
  if (mode == OpenMode::ReadWrite) return RollBackJournal(spec, *handle, &rolledBack);
  if (!HotJournalExists(spec)) return kEngineNoErr;
  // Both handles here only read or probe: closing them loses nothing.
  static_cast<void>(OSClose(*handle));
  *handle = nullptr;
  OSHandle writable = nullptr;
  EngineErr error = OSAsyncOpen(spec, &writable, kOSOpenReadWrite, nullptr);
  bool writerAbout = error == kErrFileBusy;
  // A probe handle, opened only to learn whether a writer is about: nothing was written through it.
  if (error == kEngineNoErr) static_cast<void>(OSClose(writable));
  if (writerAbout && (mode == OpenMode::ReadOnly || mode == OpenMode::BesideWriter)) return kErrFileBusy;
  error = mode == OpenMode::Checking || mode == OpenMode::BesideWriter
              ? OSSpecialOpen(spec, handle)
              : OSAsyncOpen(spec, handle, kOSOpenReadOnly, nullptr);
  if (error != kEngineNoErr || writerAbout) return error;
  OSReadView view;
  bool hot = false;
  error = JournalReadView(spec, &view, &hot);
  if (error == kEngineNoErr && hot) OSSetReadView(*handle, std::move(view));
  return error;
}

EngineErr OpenCore(QVFS* spec, NetFileBlock* file, OpenMode mode) {
  bool readOnly = mode != OpenMode::ReadWrite;
  OSHandle handle = nullptr;
  uint8_t async = 0;
  // Checking and reading beside a writer let others go on writing.
  EngineErr error = mode == OpenMode::Checking || mode == OpenMode::BesideWriter
                        ? OSSpecialOpen(spec, &handle)
                        : OSAsyncOpen(spec, &handle, readOnly ? kOSOpenReadOnly : kOSOpenReadWrite, &async);
  file->spec = spec;
  file->fileSerial = gNextFileSerial++;
  file->firstCursor = 0;
  file->flags = uint8_t(file->flags & kFileCallerBits);
  if (readOnly) file->flags |= kFileReadOnly;
  if (async) file->flags |= kFileAsyncWrites;
  if (mode == OpenMode::Checking) file->flags |= kFileOldSmallBlocks;
  file->osHandle = handle;
  if (error != kEngineNoErr) {
    file->osHandle = nullptr;
    return error;
  }
  // A journal left beside the file means it was not closed cleanly: the
  // file goes back to the state of its last flush before anything reads it.
  error = RollBackAfterCrash(spec, &handle, mode);
  file->osHandle = handle;
  if (error != kEngineNoErr) return error;
  uint32_t length = 0;
  if (OSGetEOF(handle, &length) != kEngineNoErr) length = 0;
  if (length >= uint32_t(kMinimumFileLength)) {
    if (!readOnly) {
      error = OSSetEOF(handle, length);  // a write test
      if (error != kEngineNoErr) return error;
    }
    uint8_t digit = SignatureDigit(file);
    if (digit == kOldDigit || digit == kCurrentDigit) return kEngineNoErr;
    if (digit != 0) return kErrUnknownFormat;
  }
  // Perhaps an old file of 512-byte blocks, which can only be read. Not a
  // file whose header is a current file's: its first blocks are damaged, and
  // reading the header's miniature old file instead would show it as a sound,
  // empty file and hide every entry it holds.
  // A check reads the header's miniature old file on purpose.
  if (!readOnly || (mode != OpenMode::Checking && HeaderSaysCurrent(handle, length))) return kErrNotDatabase;
  DropFile(file);
  file->flags |= kFileOldSmallBlocks;
  if (length < uint32_t(kBlockSize)) return kErrNotDatabase;
  uint8_t digit = SignatureDigit(file);
  if (digit == kOldDigit) return kEngineNoErr;
  return digit == 0 ? kErrNotDatabase : kErrUnknownFormat;
}

void AttachOwner(int16_t id, NetFileBlock* file) {
  LinkSlot(id, file, kSlotOwning);
  SetInitialPositions(Slot(id));
}

void DetachAfterFailure(int16_t id) {
  if (CursorSlot* slot = Slot(id)) {
    slot->file = nullptr;
    slot->slotState = kSlotAllocated;
  }
}

// Looks up the version text: [02][08], else [02][05], below the top level.
void LookUpVersion(int16_t id, unsigned char* version) {
  static const uint8_t kVersionPath[] = {4, 1, 2, 1, 8};
  static const uint8_t kOlderVersionPath[] = {4, 1, 2, 1, 5};
  unsigned char value[256];
  if (LocalGet(id, kVersionPath, value, nullptr) || LocalGet(id, kOlderVersionPath, value, nullptr))
    if (value[0] > 0) memcpy(version, value, size_t(value[0]) + 1);
}

void SetDefaultVersion(unsigned char* version) { memcpy(version, "\x04?.??", 5); }

}  // namespace

void BuildHeader(uint8_t* header) {
  memset(header, 0, kHeaderSize);
  memcpy(header, kOldRootPiece, sizeof kOldRootPiece);
  memcpy(header + kHeaderNoticeOffset, kNotice, kHeaderNoticeLength);
  memcpy(header + 512, kOldLeafPiece, sizeof kOldLeafPiece);
}

uint8_t SignatureDigit(NetFileBlock* file) {
  CacheBuffer* root = ReadBlock(file, 1);
  if (!root || root->level <= 0 || !HeaderLooksSound(root)) return 0;
  CacheBuffer* leaf = ReadBlock(file, 2);
  if (!leaf || leaf->level != 0 || !HeaderLooksSound(leaf)) return 0;
  if (leaf->bytesUsed < 8 || leaf->data[1] != 0 || memcmp(leaf->data + 4, "DEVO", 4) != 0) return 0;
  return leaf->data[8];
}

}  // namespace tabulo::engine

using namespace tabulo::engine;

EngineErr LocalCreate(int16_t id, QVFS* spec, NetFileBlock* file) {
  file->osHandle = nullptr;
  file->firstCursor = 0;
  file->flags &= uint8_t(~(kFileHasUnflushedWrites | kFileReadOnly | kFileSpaceLow | kFileOldSmallBlocks));
  file->spec = spec;
  DeleteJournalOf(spec);
  EngineErr error = OSCreate(spec, 1);
  uint8_t async = 0;
  if (error == kEngineNoErr) error = OSAsyncOpen(spec, &file->osHandle, kOSOpenReadWrite, &async);
  if (error == kEngineNoErr) {
    file->spec = spec;
    file->fileSerial = gNextFileSerial++;
    if (async) file->flags |= kFileAsyncWrites;
    CacheBuffer* root = NewBlock(file, 1);
    if (!root) error = kErrDiskFull;
    else MakeBlock(root, 1, 0, 2, kRootData, sizeof kRootData);
    CacheBuffer* leaf = error == kEngineNoErr ? NewBlock(file, 2) : nullptr;
    if (error == kEngineNoErr && !leaf) error = kErrDiskFull;
    if (leaf) MakeBlock(leaf, 0, 0, 0, kFirstLeafData, sizeof kFirstLeafData);
  }
  if (error == kEngineNoErr) {
    std::unique_ptr<uint8_t[]> header(new (std::nothrow) uint8_t[kHeaderSize]);
    if (!header) error = -1;
    else {
      BuildHeader(header.get());
      error = OSWrite(file->osHandle, header.get(), kHeaderSize, 0);
    }
  }
  // The new file reaches the disk at once: from here on a crash leaves it
  // empty of entries rather than unreadable.
  if (error == kEngineNoErr) error = FlushFile(file);
  if (error == kEngineNoErr) error = OSFlushFile(file->osHandle);
  if (error == kEngineNoErr) error = CommitJournal(file);
  if (error == kEngineNoErr) {
    file->flags &= uint8_t(~kFileHasUnflushedWrites);
    AttachOwner(id, file);
    return kEngineNoErr;
  }
  CloseAfterFailure(file);
  DetachAfterFailure(id);
  static_cast<void>(OSDelete(spec));  // the creation's failure is the answer
  DeleteJournalOf(spec);
  return error;
}

namespace {

EngineErr OpenOwned(int16_t id, QVFS* spec, NetFileBlock* file, OpenMode mode) {
  EngineErr error = OpenCore(spec, file, mode);
  if (error != kEngineNoErr) {
    CloseAfterFailure(file);
    DetachAfterFailure(id);
    return error;
  }
  AttachOwner(id, file);
  return kEngineNoErr;
}

}  // namespace

EngineErr LocalOpen(int16_t id, QVFS* spec, NetFileBlock* file, bool readOnly) {
  return OpenOwned(id, spec, file, readOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite);
}

EngineErr LocalOpenBesideWriter(int16_t id, QVFS* spec, NetFileBlock* file) {
  return OpenOwned(id, spec, file, OpenMode::BesideWriter);
}

EngineErr LocalHBCheck(QVFS* spec, unsigned char* version) {
  SetDefaultVersion(version);
  NetFileBlock file = {};
  EngineErr error = OpenCore(spec, &file, OpenMode::Checking);
  if (error != kEngineNoErr) {
    CloseAfterFailure(&file);
    return error;
  }
  int16_t id = 0;
  LocalGetNewId(&id);
  if (Slot(id)) {
    LinkSlot(id, &file, kSlotAttached);
    SetInitialPositions(Slot(id));
    LookUpVersion(id, version);
    // A check only reads: closing what it opened loses nothing.
    static_cast<void>(LocalClose(id));
    ReleaseSlot(id);
  }
  // The check opened it read-only: closing loses nothing.
  static_cast<void>(OSClose(file.osHandle));
  DropFile(&file);
  return kEngineNoErr;
}

void LocalGetVersion(int16_t id, unsigned char* version) {
  SetDefaultVersion(version);
  LookUpVersion(id, version);
}

EngineErr LocalClose(int16_t id) {
  CursorSlot* slot = Slot(id);
  if (!slot || !slot->file) return kEngineNoErr;
  NetFileBlock* file = slot->file;
  EngineErr error = kEngineNoErr;
  if (slot->slotState == kSlotOwning) {
    bool readOnly = file->flags & kFileReadOnly;
    // The file closes whatever happens; what could not be written is lost,
    // and the caller is told.
    if (!readOnly) error = FlushFile(file);
    DropFile(file);
    if (!readOnly) {
      EngineErr flushed = OSFlushFile(file->osHandle);
      if (error == kEngineNoErr) error = flushed;
      if (error == kEngineNoErr) error = CommitJournal(file);
      // Without a commit the journal stays: the next open goes back to the
      // last flush rather than to a half-written file.
      CloseJournal(file, error == kEngineNoErr);
    }
    EngineErr closed = OSClose(file->osHandle);
    if (error == kEngineNoErr) error = closed;
    file->osHandle = nullptr;
    file->flags &= uint8_t(~kFileHasUnflushedWrites);
    for (int16_t other = file->firstCursor; other;) {
      CursorSlot* attached = Slot(other);
      other = attached->nextSlot;
      attached->file = nullptr;
      attached->slotState = kSlotAllocated;
      attached->nextSlot = 0;
    }
    file->firstCursor = 0;
  }
  if (slot->slotState > kSlotAllocated) UnlinkSlot(id);
  slot->file = nullptr;
  slot->slotState = kSlotAllocated;
  return error;
}

NetFileBlock* LocalGetFilePtr(int16_t id) {
  CursorSlot* slot = Slot(id);
  return slot ? slot->file : nullptr;
}
