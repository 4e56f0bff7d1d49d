// The per-open-file record and the cursor table's slots.
//
// A NetFileBlock is allocated and kept alive by the host while the file is
// open; the engine fills it. It is a plain record the host makes value-
// initialised (`= {}`) and may copy while the file is closed: what the engine
// owns of an open file beside it (its rollback journal) hangs on a pointer the
// engine makes at the first change and frees when the file closes. Cursor slots name a file and two positions in it
// (the base of the sub-tree the cursor stands in and the entry last reached);
// every other engine operation names its file and position by a slot number.
#pragma once
#include <cstdint>

#include "os/native_files.h"
#include "os/qvfs.h"

// Flag bits of NetFileBlock::flags.
enum : uint8_t {
  kFileHasUnflushedWrites = 0x01,
  kFileReadOnly = 0x02,
  kFileAsyncWrites = 0x04,
  kFileSpaceLow = 0x08,
  kFileOldSmallBlocks = 0x10,
  kFileCallerBits = 0xE0,  // not used by the engine; kept as the caller set them
};

namespace tabulo::engine {
struct FileJournal;
}

struct NetFileBlock {
  OSHandle osHandle;
  int32_t fileSerial;
  QVFS* spec;
  int16_t firstCursor;
  uint8_t flags;
  // The file's rollback journal while it is written (cache/rollback_journal.h):
  // null until the first change needs it, and again once the file closes.
  tabulo::engine::FileJournal* journal = nullptr;
};

// Slot states.
enum : uint8_t { kSlotFree = 0, kSlotAllocated = 1, kSlotAttached = 2, kSlotOwning = 3 };
// Kinds of the entry last reached.
enum : uint8_t { kLastNone = 0, kLastKey = 1, kLastSubTree = 2, kLastEnd = 3 };

struct CursorSlot {
  NetFileBlock* file;
  int32_t baseBlock;
  int16_t basePos;
  int16_t nextSlot;
  int32_t lastBlock;
  int16_t lastPos;
  int16_t lastNextPos;
  uint8_t lastKey[8];
  uint8_t slotState;
  uint8_t lastKind;
};
