// The block store and the library-wide block cache.
//
// A database file is a 2,048-byte header followed by 1,024-byte blocks; block
// n lives at offset (n + 1) x 1,024. Each block starts with a 14-byte header
// (big-endian): level (int16; 0 leaf, higher index levels, -1 free),
// prevBlock and nextBlock (int32; the same level's neighbours; in block 1 the
// free-list head and the block count; in a free block the next free block),
// firstEntryPos (int16; just after the context prefix) and bytesUsed (int16;
// last used data position). Data positions 1..1,010 are bytes 14..1,023.
//
// All files share one cache of buffers: hashed by (file, block) into 2,048
// chains, a use order for replacement (head = most recent), and a dirty list
// in the order buffers became dirty (write-behind: dirty buffers are written
// when they are replaced, on flushes, and one at a time by idle writing).
// No write or length change reaches a file before the rollback journal holds
// what it replaces of the last flushed state (rollback_journal.h).
#pragma once
#include <cstdint>

#include "file/net_file_block.h"
#include "os/engine_errors.h"

constexpr int kBlockSize = 1024;
constexpr int kBlockHeaderSize = 14;
constexpr int kBlockDataSize = 1010;
constexpr int32_t kMaxBlockNumber = 2097149;
constexpr int kBufferSizingBytes = 1124;  // one buffer's image and descriptor, for sizing

struct CacheBuffer {
  CacheBuffer* usePrev;
  CacheBuffer* useNext;
  CacheBuffer* bucketNext;
  CacheBuffer* dirtyPrev;  // kCleanMark when not on the dirty list
  CacheBuffer* dirtyNext;
  NetFileBlock* file;      // null for a free buffer
  int16_t writePending;
  int16_t level;
  int32_t prevBlock;
  int32_t nextBlock;
  int16_t firstEntryPos;
  int16_t bytesUsed;
  int32_t blockNumber;
  uint8_t* data;   // data[p] is position p (1..1,010)
  uint8_t* image;  // the 1,024-byte block image
  int16_t pins;    // a pinned buffer is not replaced
};

bool InitCachePart1();
// False when the blocks the old cache still held could not be written first
// (the cache is then left as it was).
[[nodiscard]] bool InitCachePart2(int32_t bufferCount);
int32_t HB_GetCacheSize();
void HB_RegrowCache();
void DisposeCache();
// Both write every dirty buffer (LocalFlushFile those of the file the cursor
// stands in) and then flush the files to the disk; the
// first failure is answered and the buffers that could not be written stay
// dirty, so nothing is lost and a later flush tries again.
[[nodiscard]] EngineErr LocalFlushFile(int16_t cursorId);
[[nodiscard]] EngineErr LocalFlushBuffers();
// One step of idle writing; the failure of a write it made, 0 when none
// failed (the block stays queued for the next step).
[[nodiscard]] EngineErr LocalIdleFlush();
// Whether any block changed since the last completed flush.
bool LocalHasUnflushedChanges();

namespace tabulo::engine {

// Block access. Reads report failures through the error procedure and retry;
// without a procedure they give up after a few tries and return null.
CacheBuffer* ReadBlock(NetFileBlock* file, int32_t block);
CacheBuffer* NewBlock(NetFileBlock* file, int32_t block);
CacheBuffer* AllocateBlock(NetFileBlock* file);
[[nodiscard]] EngineErr FreeBlock(NetFileBlock* file, int32_t block);
void MarkDirty(CacheBuffer* buffer);
// Marks dirty a block whose entries moved to other blocks (the old half of a
// split, a block merged into its neighbour, the root grown a level). A flush
// writes such blocks after all others, the latest to give last-but-one
// first, so that on the disk a block loses entries only once the blocks that
// received them are written: a flush cut short by a failing disk leaves every
// entry in some leaf, where a rebuild finds it.
void MarkGaveEntries(CacheBuffer* buffer);
[[nodiscard]] EngineErr WriteBlock(CacheBuffer* buffer);
// Changes the file's length on the disk once the journal allows it.
[[nodiscard]] EngineErr SetFileLength(NetFileBlock* file, uint32_t length);
[[nodiscard]] EngineErr FlushAll();
[[nodiscard]] EngineErr FlushFile(NetFileBlock* file);

// The first transfer failure since the last ClearBlockFailure: a read or
// write the disk refused, an extension of the file it refused, or no buffer
// to be had. The tree's operations answer only done or not done; a key
// operation clears this before it starts and answers it when a step failed,
// so the caller learns why, and a failure in a step that the operation could
// go on without (a separator, a neighbour's link) is not taken for success.
void ClearBlockFailure();
[[nodiscard]] EngineErr BlockFailure();
// The recorded failure, or `otherwise` when none was recorded.
[[nodiscard]] EngineErr BlockFailureOr(EngineErr otherwise);
void DropFile(NetFileBlock* file);
// Gives up every change of the file since its last flush, in the cache and
// on the disk (see AbandonJournal).
[[nodiscard]] EngineErr AbandonUnflushedChanges(NetFileBlock* file);
// The end of an operation that answers `answer`: when it changed blocks and
// then stopped part of the way for want of a block (a read or an extension
// the disk refused), the tree in the cache may be half-changed, and writing
// it would damage the file; the file goes back to its last flush instead.
// A failed write alone leaves the cache whole: it stays for a later flush.
[[nodiscard]] EngineErr SettleFailedOperation(NetFileBlock* file, EngineErr answer);
void ExchangeBlocks(CacheBuffer* first, CacheBuffer* second);
// Notes a change for idle writing.
void NoteModification();

void PinBuffer(CacheBuffer* buffer);
void UnpinBuffer(CacheBuffer* buffer);

struct CacheFigures {
  int32_t buffers;
  int32_t capacity;
  int32_t dirty;
  int64_t hits;
  int64_t misses;
  int64_t writes;
  // LocalFlushBuffers calls that wrote every dirty block and forced every
  // file to the disk: each is a state a crash gives back.
  int64_t completedFlushes;
};
CacheFigures GetCacheFigures();

}  // namespace tabulo::engine
