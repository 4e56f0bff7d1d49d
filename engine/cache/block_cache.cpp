// The block cache: buffers, hashing, replacement, write-behind, idle writing,
// the free-block list, and on-the-fly reading of old 512-byte-block files.
#include "cache/block_cache.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "cache/rollback_journal.h"
#include "core/byte_order.h"
#include "file/cursor_table.h"
#include "os/os_file_layer.h"
#include "os/os_small_services.h"
#include "startup/engine_callbacks.h"

namespace tabulo::engine {
namespace {

constexpr int kBucketCount = 2048;
constexpr int32_t kFirstStageBuffers = 14;
constexpr int32_t kDefaultBuffers = 466;  // a 512 KB cache
constexpr int32_t kMostBuffers = 32767;
constexpr int kOldBlockSize = 512;
constexpr int kOldHeaderSize = 10;
constexpr int kOldDataSize = 502;
// Idle writing starts when this many buffers are dirty or after these pauses.
constexpr int32_t kIdleDirtyThreshold = 64;
constexpr uint32_t kIdleQuietSeconds = 5;
constexpr uint32_t kIdleLongestSeconds = 15;

CacheBuffer* const kCleanMark = reinterpret_cast<CacheBuffer*>(~uintptr_t(0));

struct Cache {
  std::vector<std::unique_ptr<CacheBuffer>> buffers;
  std::vector<std::unique_ptr<uint8_t[]>> images;
  std::unique_ptr<CacheBuffer*[]> buckets;
  int32_t capacity = 0;
  CacheBuffer* freeList = nullptr;  // chained through useNext
  CacheBuffer* useHead = nullptr;
  CacheBuffer* useTail = nullptr;
  CacheBuffer* dirtyHead = nullptr;
  CacheBuffer* dirtyTail = nullptr;
  int32_t dirtyCount = 0;
  uint32_t firstModification = 0;
  uint32_t latestModification = 0;
  uint32_t unflushedSince = 0;  // the first modification since the last completed flush
  CacheBuffer* lastIdleWrite = nullptr;
  int64_t hits = 0, misses = 0, writes = 0;
  int64_t completedFlushes = 0;      // flushes of every file that succeeded whole
  EngineErr failure = kEngineNoErr;  // the first since ClearBlockFailure
  bool stepBroken = false;           // a block could not be read or made since then
  int64_t changes = 0;               // buffers marked dirty since then
  std::vector<CacheBuffer*> givers;   // dirty buffers that gave entries away, in order of first giving
};

Cache gCache;

int Bucket(const NetFileBlock* file, int32_t block) {
  return int((reinterpret_cast<uintptr_t>(file) + uint32_t(block)) % kBucketCount);
}

bool IsDirty(const CacheBuffer* buffer) { return buffer->dirtyPrev != kCleanMark; }

void NoteFailure(EngineErr error) {
  if (gCache.failure == kEngineNoErr) gCache.failure = error;
}

// A block an operation needed could not be had: the operation stopped part
// of the way through.
void NoteBrokenStep(EngineErr error) {
  NoteFailure(error);
  gCache.stepBroken = true;
}

void AddBuffer() {
  auto buffer = std::make_unique<CacheBuffer>();
  auto image = std::make_unique<uint8_t[]>(kBlockSize);
  memset(buffer.get(), 0, sizeof(CacheBuffer));
  memset(image.get(), 0, kBlockSize);
  buffer->image = image.get();
  buffer->data = image.get() + kBlockHeaderSize - 1;
  buffer->dirtyPrev = kCleanMark;
  CacheBuffer* added = buffer.get();
  gCache.images.push_back(std::move(image));
  gCache.buffers.push_back(std::move(buffer));
  // Linked only once both allocations are kept.
  added->useNext = gCache.freeList;
  gCache.freeList = added;
}

void ResetLists() {
  gCache.freeList = nullptr;
  gCache.useHead = gCache.useTail = nullptr;
  gCache.dirtyHead = gCache.dirtyTail = nullptr;
  gCache.dirtyCount = 0;
  gCache.firstModification = gCache.latestModification = gCache.unflushedSince = 0;
  gCache.lastIdleWrite = nullptr;
  gCache.givers.clear();
  if (gCache.buckets)
    for (int i = 0; i < kBucketCount; ++i) gCache.buckets[i] = nullptr;
}

void SetBufferCount(int32_t count) {
  gCache.buffers.clear();
  gCache.images.clear();
  ResetLists();
  for (int32_t i = 0; i < count; ++i) AddBuffer();
}

void UnlinkUse(CacheBuffer* buffer) {
  if (buffer->usePrev) buffer->usePrev->useNext = buffer->useNext;
  else gCache.useHead = buffer->useNext;
  if (buffer->useNext) buffer->useNext->usePrev = buffer->usePrev;
  else gCache.useTail = buffer->usePrev;
  buffer->usePrev = buffer->useNext = nullptr;
}

void PushUseHead(CacheBuffer* buffer) {
  buffer->usePrev = nullptr;
  buffer->useNext = gCache.useHead;
  if (gCache.useHead) gCache.useHead->usePrev = buffer;
  gCache.useHead = buffer;
  if (!gCache.useTail) gCache.useTail = buffer;
}

void UnlinkBucket(CacheBuffer* buffer) {
  CacheBuffer** link = &gCache.buckets[Bucket(buffer->file, buffer->blockNumber)];
  while (*link && *link != buffer) link = &(*link)->bucketNext;
  if (*link) *link = buffer->bucketNext;
  buffer->bucketNext = nullptr;
}

void LinkBucket(CacheBuffer* buffer) {
  CacheBuffer** head = &gCache.buckets[Bucket(buffer->file, buffer->blockNumber)];
  buffer->bucketNext = *head;
  *head = buffer;
}

void ForgetGiver(CacheBuffer* buffer) {
  auto& givers = gCache.givers;
  for (size_t i = 0; i < givers.size(); ++i)
    if (givers[i] == buffer) {
      givers.erase(givers.begin() + long(i));
      return;
    }
}

void UnlinkDirty(CacheBuffer* buffer) {
  if (!IsDirty(buffer)) return;
  ForgetGiver(buffer);
  if (buffer->dirtyPrev) buffer->dirtyPrev->dirtyNext = buffer->dirtyNext;
  else gCache.dirtyHead = buffer->dirtyNext;
  if (buffer->dirtyNext) buffer->dirtyNext->dirtyPrev = buffer->dirtyPrev;
  else gCache.dirtyTail = buffer->dirtyPrev;
  buffer->dirtyPrev = kCleanMark;
  buffer->dirtyNext = nullptr;
  --gCache.dirtyCount;
}

void ReturnToFreeList(CacheBuffer* buffer) {
  buffer->file = nullptr;
  buffer->pins = 0;
  buffer->useNext = gCache.freeList;
  buffer->usePrev = nullptr;
  gCache.freeList = buffer;
}

// A buffer for a new owner: a free one, else the least recently used unpinned
// one (written first when dirty).
CacheBuffer* TakeBuffer() {
  if (CacheBuffer* buffer = gCache.freeList) {
    gCache.freeList = buffer->useNext;
    buffer->useNext = nullptr;
    return buffer;
  }
  // A dirty buffer whose write failed keeps its data: it is passed over.
  CacheBuffer* victim = gCache.useTail;
  while (victim && (victim->pins > 0 || (IsDirty(victim) && WriteBlock(victim) != kEngineNoErr)))
    victim = victim->usePrev;
  if (!victim) return nullptr;
  UnlinkDirty(victim);
  UnlinkUse(victim);
  UnlinkBucket(victim);
  victim->file = nullptr;
  return victim;
}

void GiveBuffer(CacheBuffer* buffer, NetFileBlock* file, int32_t block) {
  buffer->file = file;
  buffer->blockNumber = block;
  buffer->writePending = 0;
  buffer->pins = 0;
  buffer->dirtyPrev = kCleanMark;
  buffer->dirtyNext = nullptr;
  PushUseHead(buffer);
  LinkBucket(buffer);
}

void WriteAhead() {
  CacheBuffer* tail = gCache.useTail;
  if (!gCache.freeList && tail && IsDirty(tail) && !tail->writePending && tail->pins == 0 &&
      WriteBlock(tail) == kEngineNoErr)
    UnlinkDirty(tail);
}

void UnpackHeader(CacheBuffer* buffer) {
  const uint8_t* image = buffer->image;
  buffer->level = int16_t(ReadBig16(image));
  buffer->prevBlock = int32_t(ReadBig32(image + 2));
  buffer->nextBlock = int32_t(ReadBig32(image + 6));
  buffer->firstEntryPos = int16_t(ReadBig16(image + 10));
  buffer->bytesUsed = int16_t(ReadBig16(image + 12));
}

void PackHeader(CacheBuffer* buffer) {
  uint8_t* image = buffer->image;
  WriteBig16(image, uint16_t(buffer->level));
  WriteBig32(image + 2, uint32_t(buffer->prevBlock));
  WriteBig32(image + 6, uint32_t(buffer->nextBlock));
  WriteBig16(image + 10, uint16_t(buffer->firstEntryPos));
  WriteBig16(image + 12, uint16_t(buffer->bytesUsed));
}

// Widens an old index block's 2-byte child numbers to 4 bytes, entry by entry.
// Returns the converted length, or -1 when the entries do not decode.
int WidenOldIndexEntries(const uint8_t* from, int used, uint8_t* to) {
  int in = 0, out = 0;
  while (in < used) {
    uint8_t header = from[in];
    int type = header >> 6, length = header & 63;
    int keyBytes = (type == 1 || (type == 3 && length == 0)) ? 0 : length;
    int start = in;
    in += 1 + keyBytes;
    if (in > used) return -1;
    if (type >= 2) {  // bare key, sub-tree begin or end marker
      memcpy(to + out, from + start, size_t(in - start));
      out += in - start;
      continue;
    }
    if (in >= used) return -1;
    int valueLength = from[in];
    if (in + 1 + valueLength > used) return -1;
    memcpy(to + out, from + start, size_t(in - start));
    out += in - start;
    if (valueLength == 2) {
      const uint8_t widened[5] = {4, 0, 0, from[in + 1], from[in + 2]};
      memcpy(to + out, widened, 5);
      out += 5;
    } else {
      memcpy(to + out, from + in, size_t(1 + valueLength));
      out += 1 + valueLength;
    }
    in += 1 + valueLength;
    if (out > kBlockDataSize) return -1;
  }
  return out;
}

// Fills a buffer from an old 512-byte block.
void ConvertOldBlock(const uint8_t* old, CacheBuffer* buffer) {
  int16_t level = int16_t(ReadBig16(old));
  int16_t first = int16_t(ReadBig16(old + 6));
  int16_t used = int16_t(ReadBig16(old + 8));
  memset(buffer->image, 0, kBlockSize);
  buffer->level = level;
  buffer->prevBlock = ReadBig16(old + 2);
  buffer->nextBlock = ReadBig16(old + 4);
  buffer->firstEntryPos = first;
  const uint8_t* data = old + kOldHeaderSize;
  // A negative count (with a first position below it) is as malformed as an
  // overlong one.
  if (used < 0 || used > kOldDataSize || level < 0 || used < first) {
    memcpy(buffer->data + 1, data, kOldDataSize);
    buffer->level = 0;
    buffer->bytesUsed = kOldDataSize;
  } else if (level == 0) {
    memcpy(buffer->data + 1, data, size_t(used));
    buffer->bytesUsed = used;
  } else {
    int converted = WidenOldIndexEntries(data, used, buffer->data + 1);
    if (converted < 0) {
      memcpy(buffer->data + 1, data, kOldDataSize);
      buffer->level = 0;
      converted = kOldDataSize;
    }
    buffer->bytesUsed = int16_t(converted);
  }
  PackHeader(buffer);
}

EngineErr ReadImage(CacheBuffer* buffer) {
  NetFileBlock* file = buffer->file;
  int32_t block = buffer->blockNumber;
  if (file->flags & kFileOldSmallBlocks) {
    uint8_t old[kOldBlockSize];
    uint32_t count = kOldBlockSize;
    EngineErr error = OSRead(file->osHandle, old, &count, (block - 1) * kOldBlockSize);
    if (error != kEngineNoErr) return error;
    ConvertOldBlock(old, buffer);
    return kEngineNoErr;
  }
  uint32_t count = kBlockSize;
  EngineErr error = OSRead(file->osHandle, buffer->image, &count, (block + 1) * kBlockSize);
  if (error == kEngineNoErr) UnpackHeader(buffer);
  return error;
}

CacheBuffer* LookUp(NetFileBlock* file, int32_t block) {
  // The two most recent buffers answer without reordering the use list.
  CacheBuffer* recent = gCache.useHead;
  for (int i = 0; i < 2 && recent; ++i, recent = recent->useNext)
    if (recent->file == file && recent->blockNumber == block) return recent;
  for (CacheBuffer* buffer = gCache.buckets[Bucket(file, block)]; buffer; buffer = buffer->bucketNext) {
    if (buffer->file == file && buffer->blockNumber == block) {
      UnlinkUse(buffer);
      PushUseHead(buffer);
      return buffer;
    }
  }
  return nullptr;
}

void ForgetBuffer(CacheBuffer* buffer) {
  UnlinkDirty(buffer);
  UnlinkUse(buffer);
  UnlinkBucket(buffer);
  ReturnToFreeList(buffer);
}

}  // namespace

CacheBuffer* ReadBlock(NetFileBlock* file, int32_t block) {
  if (block == 0) {
    ReportEngineError(kMsgBlockZero, file->spec);
    return nullptr;
  }
  if (block < 0 || block > kMaxBlockNumber) return nullptr;  // a damaged link: no such block can exist
  if (!gCache.buckets) return nullptr;
  if (CacheBuffer* hit = LookUp(file, block)) {
    ++gCache.hits;
    return hit;
  }
  ++gCache.misses;
  if (RollBackPending(file)) {
    // Changes given up earlier are still on the disk: nothing is read
    // until the file is back in its flushed state.
    EngineErr error = AbandonJournal(file);
    if (error != kEngineNoErr) {
      NoteBrokenStep(error);
      return nullptr;
    }
  }
  CacheBuffer* buffer = TakeBuffer();
  if (!buffer) {
    NoteBrokenStep(kErrMemFull);
    ReportEngineError(kMsgNoBufferForRead, file->spec);
    return nullptr;
  }
  GiveBuffer(buffer, file, block);
  EngineErr error = RetryAfterReports(kMsgReadError, file->spec, [&] { return ReadImage(buffer); });
  if (error != kEngineNoErr) {
    NoteBrokenStep(error);
    ForgetBuffer(buffer);
    return nullptr;
  }
  WriteAhead();
  return buffer;
}

CacheBuffer* NewBlock(NetFileBlock* file, int32_t block) {
  CacheBuffer* buffer = TakeBuffer();
  if (!buffer) {
    NoteBrokenStep(kErrMemFull);
    ReportEngineError(kMsgNoBufferForNewBlock, file->spec);
    return nullptr;
  }
  GiveBuffer(buffer, file, block);
  memset(buffer->image, 0, kBlockSize);
  buffer->level = 0;
  buffer->prevBlock = buffer->nextBlock = 0;
  buffer->firstEntryPos = buffer->bytesUsed = 0;
  EngineErr extended = SetFileLength(file, uint32_t(block + 2) * kBlockSize);
  if (extended != kEngineNoErr) {
    NoteBrokenStep(extended == kErrFileBusy ? EngineErr(kErrDiskFull) : extended);
    ForgetBuffer(buffer);
    return nullptr;
  }
  WriteAhead();
  MarkDirty(buffer);
  return buffer;
}

CacheBuffer* AllocateBlock(NetFileBlock* file) {
  CacheBuffer* root = ReadBlock(file, 1);
  if (!root) return nullptr;
  PinBuffer(root);
  CacheBuffer* result = nullptr;
  if (root->prevBlock != 0) {
    result = ReadBlock(file, root->prevBlock);
    if (result) root->prevBlock = result->prevBlock;
  } else if (root->nextBlock < kMaxBlockNumber) {
    result = NewBlock(file, root->nextBlock + 1);
    if (result) root->nextBlock += 1;
  }
  UnpinBuffer(root);
  if (result) MarkDirty(root);
  return result;
}

EngineErr FreeBlock(NetFileBlock* file, int32_t block) {
  CacheBuffer* root = ReadBlock(file, 1);
  if (!root) return BlockFailureOr(kErrDamagedPath);
  PinBuffer(root);
  CacheBuffer* freed = ReadBlock(file, block);
  EngineErr result = freed ? EngineErr(kEngineNoErr) : BlockFailureOr(kErrDamagedPath);
  if (freed) {
    PinBuffer(freed);
    // A neighbour that cannot be read keeps its link to the freed block: the
    // failure is answered, and the structural check finds the stale link.
    if (freed->prevBlock) {
      if (CacheBuffer* before = ReadBlock(file, freed->prevBlock)) {
        before->nextBlock = freed->nextBlock;
        MarkDirty(before);
      } else {
        result = BlockFailureOr(kErrDamagedPath);
      }
    }
    if (freed->nextBlock) {
      if (CacheBuffer* after = ReadBlock(file, freed->nextBlock)) {
        after->prevBlock = freed->prevBlock;
        MarkDirty(after);
      } else {
        result = BlockFailureOr(kErrDamagedPath);
      }
    }
    freed->level = -1;
    freed->nextBlock = 0;
    freed->prevBlock = root->prevBlock;
    freed->firstEntryPos = 0;
    freed->bytesUsed = 0;
    root->prevBlock = block;
    MarkGaveEntries(freed);
    MarkDirty(root);
    UnpinBuffer(freed);
  }
  UnpinBuffer(root);
  return result;
}

void MarkDirty(CacheBuffer* buffer) {
  ++gCache.changes;
  if (IsDirty(buffer) || !buffer->file || (buffer->file->flags & kFileReadOnly)) return;
  buffer->dirtyPrev = gCache.dirtyTail;
  buffer->dirtyNext = nullptr;
  if (gCache.dirtyTail) gCache.dirtyTail->dirtyNext = buffer;
  else gCache.dirtyHead = buffer;
  gCache.dirtyTail = buffer;
  ++gCache.dirtyCount;
  buffer->file->flags |= kFileHasUnflushedWrites;
}

void MarkGaveEntries(CacheBuffer* buffer) {
  MarkDirty(buffer);
  if (!IsDirty(buffer)) return;  // a read-only file
  for (CacheBuffer* giver : gCache.givers)
    if (giver == buffer) return;
  gCache.givers.push_back(buffer);
}

// The blocks of a file's dirty buffers, and `also` when it is not 0.
static std::vector<int32_t> DirtyBlocksOf(const NetFileBlock* file, int32_t also) {
  std::vector<int32_t> blocks;
  if (also) blocks.push_back(also);
  for (CacheBuffer* buffer = gCache.dirtyHead; buffer; buffer = buffer->dirtyNext)
    if (buffer->file == file) blocks.push_back(buffer->blockNumber);
  return blocks;
}

// Saves the blocks' images in the file's journal. A failure is reported to
// the host like a failed block write (the disk is full, or the journal could
// not be written) and tried again while the host answers: on a full disk the
// user frees room and the write goes on, rather than the change staying in
// the cache unsaid until the file closes.
static EngineErr JournalBlocksReported(NetFileBlock* file, const std::vector<int32_t>& blocks) {
  EngineErr saved = kEngineNoErr;
  for (int unattended = 0;;) {
    saved = JournalBlocks(file, blocks);
    if (saved == kEngineNoErr) return saved;
    int16_t message = saved == kErrDiskFull ? kMsgFileFull : kMsgWriteError;
    if (!ReportForRetry(message, file->spec) && ++unattended >= kUnattendedAttempts) break;
  }
  NoteFailure(saved);
  return saved;
}

EngineErr WriteBlock(CacheBuffer* buffer) {
  NetFileBlock* file = buffer->file;
  if (JournalNeeds(file, buffer->blockNumber)) {
    // Every dirty block of the file is saved at once: the buffers written
    // next, to make room, then find their images already in the journal.
    EngineErr saved = JournalBlocksReported(file, DirtyBlocksOf(file, buffer->blockNumber));
    if (saved != kEngineNoErr) return saved;
  }
  PackHeader(buffer);
  ++gCache.writes;
  // A full disk is reported as such, so the host can say so rather than
  // speak of a write error.
  EngineErr error = kEngineNoErr;
  for (int unattended = 0;;) {
    error = OSWrite(file->osHandle, buffer->image, kBlockSize, (buffer->blockNumber + 1) * kBlockSize);
    if (error == kEngineNoErr) break;
    int16_t message = error == kErrDiskFull ? kMsgFileFull : kMsgWriteError;
    if (!ReportForRetry(message, file->spec) && ++unattended >= kUnattendedAttempts) break;
  }
  if (error != kEngineNoErr) NoteFailure(error);
  return error;
}

// Writes the dirty buffers of one file (or of all files for null): first
// those that gave no entries away, in the order they became dirty, then the
// givers, the latest first. A buffer whose write failed stays dirty, so its
// data is not lost. Once one write of a file has failed no later buffer of
// that file is written in this pass, which keeps the order's promise on the
// disk. Answers the first failure.
static EngineErr FlushDirty(NetFileBlock* file) {
  EngineErr first = kEngineNoErr;
  std::vector<NetFileBlock*> failed;
  auto write = [&](CacheBuffer* buffer) {
    bool wanted = !file || buffer->file == file;
    for (NetFileBlock* refused : failed) wanted = wanted && refused != buffer->file;
    if (!wanted) return;
    EngineErr error = WriteBlock(buffer);
    if (error == kEngineNoErr) {
      UnlinkDirty(buffer);
      return;
    }
    if (first == kEngineNoErr) first = error;
    failed.push_back(buffer->file);
  };
  // The flushed images of all the blocks about to be written reach the
  // journal first, with one forcing to the disk per file.
  std::vector<NetFileBlock*> files;
  for (CacheBuffer* buffer = gCache.dirtyHead; buffer; buffer = buffer->dirtyNext)
    if ((!file || buffer->file == file) && std::find(files.begin(), files.end(), buffer->file) == files.end())
      files.push_back(buffer->file);
  for (NetFileBlock* written : files) {
    EngineErr error = JournalBlocksReported(written, DirtyBlocksOf(written, 0));
    if (error == kEngineNoErr) continue;
    if (first == kEngineNoErr) first = error;
    failed.push_back(written);
  }
  std::vector<CacheBuffer*> givers = gCache.givers;
  for (CacheBuffer* buffer = gCache.dirtyHead; buffer;) {
    CacheBuffer* next = buffer->dirtyNext;
    if (std::find(givers.begin(), givers.end(), buffer) == givers.end()) write(buffer);
    buffer = next;
  }
  for (auto giver = givers.rbegin(); giver != givers.rend(); ++giver) write(*giver);
  return first;
}

EngineErr FlushAll() { return FlushDirty(nullptr); }

EngineErr FlushFile(NetFileBlock* file) { return FlushDirty(file); }

EngineErr SetFileLength(NetFileBlock* file, uint32_t length) {
  EngineErr error = JournalBeforeLength(file, length);
  return error != kEngineNoErr ? error : OSSetEOF(file->osHandle, length);
}

void ClearBlockFailure() {
  gCache.failure = kEngineNoErr;
  gCache.stepBroken = false;
  gCache.changes = 0;
}

EngineErr AbandonUnflushedChanges(NetFileBlock* file) {
  DropFile(file);
  return AbandonJournal(file);
}

EngineErr SettleFailedOperation(NetFileBlock* file, EngineErr answer) {
  // The operation's own failure is the answer; the journal it abandons
  // failing too leaves nothing better to say.
  if (answer != kEngineNoErr && gCache.stepBroken && gCache.changes > 0)
    static_cast<void>(AbandonUnflushedChanges(file));
  return answer;
}

EngineErr BlockFailure() { return gCache.failure; }

EngineErr BlockFailureOr(EngineErr otherwise) {
  return gCache.failure != kEngineNoErr ? gCache.failure : otherwise;
}

void DropFile(NetFileBlock* file) {
  for (CacheBuffer* buffer = gCache.useHead; buffer;) {
    CacheBuffer* next = buffer->useNext;
    if (buffer->file == file) ForgetBuffer(buffer);
    buffer = next;
  }
}

void ExchangeBlocks(CacheBuffer* first, CacheBuffer* second) {
  UnlinkBucket(first);
  UnlinkBucket(second);
  std::swap(first->blockNumber, second->blockNumber);
  LinkBucket(first);
  LinkBucket(second);
}

void NoteModification() {
  uint32_t now = EngineSeconds();
  if (now == 0) now = 1;  // 0 means nothing pending
  if (gCache.firstModification == 0) gCache.firstModification = now;
  if (gCache.unflushedSince == 0) gCache.unflushedSince = now;
  gCache.latestModification = now;
}

void PinBuffer(CacheBuffer* buffer) { ++buffer->pins; }
void UnpinBuffer(CacheBuffer* buffer) {
  if (buffer->pins > 0) --buffer->pins;
}

CacheFigures GetCacheFigures() {
  return CacheFigures{int32_t(gCache.buffers.size()), gCache.capacity, gCache.dirtyCount,
                      gCache.hits, gCache.misses, gCache.writes, gCache.completedFlushes};
}

}  // namespace tabulo::engine

using namespace tabulo::engine;

bool InitCachePart1() {
  gCache.buckets.reset(new (std::nothrow) CacheBuffer*[kBucketCount]);
  if (!gCache.buckets) return false;
  gCache.capacity = kFirstStageBuffers;
  try {
    SetBufferCount(kFirstStageBuffers);
  } catch (const std::bad_alloc&) {
    SetBufferCount(0);
    return false;
  }
  return true;
}

bool InitCachePart2(int32_t bufferCount) {
  // Resizing drops every buffer: blocks the disk refused must not go with them.
  if (FlushAll() != kEngineNoErr) return false;
  if (bufferCount < kFirstStageBuffers) bufferCount = kDefaultBuffers;
  if (bufferCount >= kMostBuffers) bufferCount = kMostBuffers;
  gCache.capacity = bufferCount;
  try {
    SetBufferCount(bufferCount);
  } catch (const std::bad_alloc&) {
    SetBufferCount(0);  // no buffers: the engine must not be used
    return false;
  }
  return true;
}

int32_t HB_GetCacheSize() { return int32_t(gCache.buffers.size()) * kBufferSizingBytes; }

void HB_RegrowCache() {
  if (int32_t(gCache.buffers.size()) >= gCache.capacity) return;
  try {
    AddBuffer();
  } catch (const std::bad_alloc&) {
    // The memory cannot grow: nothing changes.
  }
}

void DisposeCache() {
  gCache.buffers.clear();
  gCache.images.clear();
  gCache.buckets.reset();
  ResetLists();
  gCache.capacity = 0;
}

namespace {

// Writes a file's dirty buffers and flushes it to the disk. A failed write or
// flush keeps the file marked unflushed, so the next flush tries again.
EngineErr FlushToDisk(NetFileBlock* file) {
  if (!(file->flags & kFileHasUnflushedWrites) || (file->flags & kFileReadOnly)) return kEngineNoErr;
  EngineErr error = FlushDirty(file);
  if (error == kEngineNoErr) error = OSFlushFile(file->osHandle);
  if (error == kEngineNoErr) error = CommitJournal(file);
  if (error == kEngineNoErr) file->flags &= uint8_t(~kFileHasUnflushedWrites);
  else NoteFailure(error);
  return error;
}

}  // namespace

EngineErr LocalFlushFile(int16_t cursorId) {
  CursorSlot* slot = Slot(cursorId);
  // Any cursor standing in the file names it: the one that opened it or one set from it.
  if (!slot || (slot->slotState != kSlotOwning && slot->slotState != kSlotAttached) || !slot->file)
    return kErrBadParameter;
  return FlushToDisk(slot->file);
}

EngineErr LocalFlushBuffers() {
  EngineErr first = FlushAll();
  for (int16_t id = 1; id <= HighestSlotUsed(); ++id) {
    CursorSlot* slot = Slot(id);
    if (slot->slotState != kSlotOwning || !slot->file) continue;
    EngineErr error = FlushToDisk(slot->file);
    if (first == kEngineNoErr) first = error;
  }
  if (first == kEngineNoErr) {
    ++gCache.completedFlushes;
    gCache.unflushedSince = 0;
  }
  return first;
}

bool LocalHasUnflushedChanges() { return gCache.unflushedSince != 0 || gCache.dirtyCount > 0; }

EngineErr LocalIdleFlush() {
  if (gCache.latestModification == 0) return kEngineNoErr;
  uint32_t now = EngineSeconds();
  bool due = gCache.dirtyCount >= kIdleDirtyThreshold ||
             now - gCache.latestModification >= kIdleQuietSeconds ||
             now - gCache.firstModification >= kIdleLongestSeconds;
  if (!due) return kEngineNoErr;
  // Under a steady stream of changes the dirty list never runs empty, and
  // one block per step would never complete a flush: nothing would survive
  // a crash. Changes older than the longest wait are flushed whole.
  const bool overdue = gCache.unflushedSince != 0 && now - gCache.unflushedSince >= kIdleLongestSeconds;
  if (!gCache.dirtyHead || overdue) {
    // A flush the disk refused stays due: the next idle step tries again.
    if (EngineErr error = LocalFlushBuffers()) return error;
    gCache.latestModification = 0;
    gCache.firstModification = 0;
    return kEngineNoErr;
  }
  CacheBuffer* oldest = gCache.dirtyHead;
  if (oldest->writePending || (gCache.lastIdleWrite && gCache.lastIdleWrite->writePending)) return kEngineNoErr;
  if (EngineErr error = WriteBlock(oldest)) return error;  // stays queued for a later try
  UnlinkDirty(oldest);
  gCache.lastIdleWrite = oldest;
  gCache.firstModification = now ? now : 1;
  return kEngineNoErr;
}
