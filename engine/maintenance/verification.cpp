// Verification: the file length must match the block count, every leaf
// header along the chain must be plausible and linked both ways, the whole
// tree (index levels and free list included) must pass the structural
// checker; then a writable file is compacted. A walk that runs out of time
// says so instead of calling the file sound.
#include "cache/block_cache.h"
#include "core/byte_order.h"
#include "file/database_file.h"
#include "maintenance/maintenance.h"
#include "maintenance/progress_display.h"
#include "os/os_file_layer.h"
#include "os/os_small_services.h"
#include "tree/tree_checker.h"

namespace tabulo::engine {
namespace {

constexpr int32_t kVerifySeconds = 30;

struct RawHeader {
  int16_t level;
  int32_t prevBlock, nextBlock;
  int16_t firstEntryPos, bytesUsed;
};

EngineErr ReadHeader(NetFileBlock* file, int32_t block, RawHeader* header) {
  uint8_t bytes[kBlockHeaderSize];
  uint32_t count = kBlockHeaderSize;
  EngineErr error = OSRead(file->osHandle, bytes, &count, (block + 1) * kBlockSize);
  if (error != kEngineNoErr) return error;
  if (count != kBlockHeaderSize) return kErrEndOfFile;
  header->level = int16_t(ReadBig16(bytes));
  header->prevBlock = int32_t(ReadBig32(bytes + 2));
  header->nextBlock = int32_t(ReadBig32(bytes + 6));
  header->firstEntryPos = int16_t(ReadBig16(bytes + 10));
  header->bytesUsed = int16_t(ReadBig16(bytes + 12));
  return kEngineNoErr;
}

bool LeafHeaderSound(const RawHeader& header, int32_t expectedPrev, int32_t count) {
  return header.level == 0 && header.prevBlock == expectedPrev && header.nextBlock >= 0 &&
         header.nextBlock != 1 && header.nextBlock <= count && header.firstEntryPos >= 1 &&
         header.bytesUsed >= header.firstEntryPos && header.bytesUsed > 0 && header.bytesUsed <= kBlockDataSize;
}

// 0 when every leaf header checked out, 2 on a finding, 3 when the deadline
// passed first, or a file error.
int16_t WalkLeafHeaders(NetFileBlock* file, int32_t limitSeconds, ProgressDisplay& progress) {
  RawHeader root;
  EngineErr error = ReadHeader(file, 1, &root);
  if (error != kEngineNoErr) return error;
  uint32_t length = 0;
  error = OSGetEOF(file->osHandle, &length);
  if (error != kEngineNoErr) return error;
  int32_t count = root.nextBlock;
  if (count < 2 || count > kMaxBlockNumber || int64_t(length) != (int64_t(count) + 2) * kBlockSize)
    return kMaintenanceDamaged;
  int64_t deadline = int64_t(EngineSeconds()) + limitSeconds;
  int32_t previous = 0;
  int32_t steps = 0;
  for (int32_t block = 2; block;) {
    if (limitSeconds < 0 || int64_t(EngineSeconds()) > deadline) return kMaintenanceNotFullyVerified;
    if (++steps > count) return kMaintenanceDamaged;  // the chain loops
    RawHeader header;
    error = ReadHeader(file, block, &header);
    if (error != kEngineNoErr) return error;
    if (!LeafHeaderSound(header, previous, count)) return kMaintenanceDamaged;
    progress.Step(steps);
    previous = block;
    block = header.nextBlock;
  }
  return kMaintenanceSound;
}

}  // namespace

int16_t VerifyFile(NetFileBlock* file, int32_t limitSeconds) {
  bool writable = !(file->flags & kFileReadOnly);
  // The walk reads headers straight from the file: write pending changes first.
  if (writable) {
    EngineErr flushed = FlushFile(file);
    if (flushed != kEngineNoErr) return flushed;
  }
  ProgressDisplay progress(kProgressCompaction, false, file, 0);
  int16_t result = WalkLeafHeaders(file, limitSeconds, progress);
  if (result == kMaintenanceSound && !CheckTree(file).empty()) result = kMaintenanceDamaged;
  if ((result == kMaintenanceSound || result == kMaintenanceNotFullyVerified) && writable) {
    int16_t compacted = CompactFile(file, progress);
    if (compacted != kMaintenanceSound) result = compacted;
  }
  return result;
}

}  // namespace tabulo::engine

int16_t LocalVerify(int16_t cursor) {
  NetFileBlock* file = LocalGetFilePtr(cursor);
  if (!file || !file->osHandle) return kErrEndOfFile;
  return tabulo::engine::VerifyFile(file, tabulo::engine::kVerifySeconds);
}
