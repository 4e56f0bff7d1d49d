// Copying an old 512-byte-block leaf chain into a current file.
#include "convert/small_block_conversion.h"

#include <cstring>
#include <vector>

#include "convert/block_image.h"
#include "convert/index_builder.h"
#include "core/byte_order.h"
#include "file/database_file.h"
#include "maintenance/progress_display.h"
#include "os/os_file_layer.h"

namespace tabulo::engine {
namespace {

constexpr int kOldBlockSize = 512;
constexpr int kOldHeaderSize = 10;
constexpr int kOldDataSize = kOldBlockSize - kOldHeaderSize;
// A held leaf of 502 bytes takes 480 more (982), but a further 480 would make 1,462, so a new leaf
// starts.
constexpr int kLeafLimit = 1009;
constexpr int32_t kCurrentDigitOffset = 3093;  // data bytes 7..15 of block 2
constexpr char kCurrentSignatureTail[] = "3016AUG95";

// Positions count from 1, so data[0] is unused. Positions 1 to first - 1 hold the prefix, first to
// used the entries.
struct OldBlock {
  int16_t level;
  int32_t next;
  int16_t first, used;
  uint8_t data[kOldDataSize + 1];  // data[p] is position p
};

EngineErr ReadOldBlock(OSHandle file, int32_t number, uint32_t length, OldBlock* block) {
  // The product is taken in 64 bits so that a large number cannot wrap and pass the length check.
  if (number < 1 || int64_t(number) * kOldBlockSize > length) return kErrDamagedBlock;
  uint8_t bytes[kOldBlockSize];
  uint32_t count = kOldBlockSize;
  EngineErr error = OSRead(file, bytes, &count, (number - 1) * kOldBlockSize);
  if (error != kEngineNoErr) return error;
  if (count != kOldBlockSize) return kErrDamagedBlock;
  block->level = int16_t(ReadBig16(bytes));
  block->next = ReadBig16(bytes + 4);
  block->first = int16_t(ReadBig16(bytes + 6));
  // A stored count above 32,767 turns negative here and is then refused for being below first.
  block->used = int16_t(ReadBig16(bytes + 8));
  memcpy(block->data + 1, bytes + kOldHeaderSize, kOldDataSize);
  // Bytes used are held to the data area: a larger count would read past it.
  if (block->level != 0 || block->first < 1 || block->used < block->first || block->used > kOldDataSize)
    return kErrDamagedBlock;
  return kEngineNoErr;
}

using OpenList = std::vector<std::vector<uint8_t>>;

// The begin markers of an old block's prefix must be the sub-trees open
// where the entries before it ended.
EngineErr CheckPrefix(const OldBlock& old, const OpenList& openBefore) {
  BlockImage image;
  image.bytesUsed = old.used;
  memcpy(image.data + 1, old.data + 1, size_t(old.used));
  OpenList prefix;
  bool undecodable = false;
  // The walk stops before first, so it collects just the sub-trees that the prefix opens.
  if (!WalkOpenSubTrees(image, 1, old.first, &prefix, &undecodable))
    return undecodable ? kErrUndecodableEntry : kErrDamagedBlock;
  return prefix == openBefore ? EngineErr(kEngineNoErr) : EngineErr(kErrDamagedBlock);
}

// Merges old blocks into one leaf held in memory, which is written only when the next block does
// not fit or the chain ends. open_ carries the sub-trees still open at the end of the held leaf to
// the next block's check; leaves_ counts the leaves written and so gives each its block number.
class Conversion {
 public:
  Conversion(OSHandle oldFile, OSHandle newFile, uint32_t oldLength, ProgressDisplay& progress)
      : old_(oldFile), new_(newFile), length_(oldLength), progress_(progress) {}

  EngineErr Run() {
    // A 5,120-byte file gets 12 places for valid blocks 1 to 10; number 11 passes the test below
    // and is refused by ReadOldBlock.
    std::vector<bool> seen(length_ / kOldBlockSize + 2, false);
    int32_t step = 0;
    for (int32_t number = 2; number;) {
      if (progress_.Step(++step)) return kBuildCancelled;
      if (size_t(number) >= seen.size() || seen[size_t(number)]) return kErrDamagedBlock;  // a loop
      seen[size_t(number)] = true;
      OldBlock block;
      EngineErr error = ReadOldBlock(old_, number, length_, &block);
      if (error == kEngineNoErr) error = Take(block, number == 2);
      if (error != kEngineNoErr) return error;
      number = block.next;
    }
    // The last leaf is still in memory here, since Take writes a leaf only when a following block
    // overflows it.
    EngineErr error = WriteLeaf(true);
    if (error != kEngineNoErr) return error;
    // Has to follow the leaf writes: block 2 is the first leaf, and writing it later would undo
    // this. The count 9 leaves out the terminating zero.
    error = OSWrite(new_, kCurrentSignatureTail, 9, kCurrentDigitOffset);
    if (error != kEngineNoErr) return error;
    return BuildIndexLevels(new_, leaves_, [&] { return progress_.Step(++step); });
  }

 private:
  EngineErr Take(const OldBlock& block, bool first) {
    EngineErr checked = CheckPrefix(block, open_);  // the first block opens nothing
    if (checked != kEngineNoErr) return checked;
    int entries = block.used - block.first + 1;
    if (!first && leaf_.bytesUsed + entries <= kLeafLimit) {
      // The prefix is left out, because CheckPrefix has shown that the held leaf already has those
      // sub-trees open.
      leaf_.Append(block.data + block.first, entries);
    } else {
      if (!first) {
        EngineErr error = WriteLeaf(false);
        if (error != kEngineNoErr) return error;
      }
      leaf_ = BlockImage();
      // A new leaf must stand by itself, so the block is copied with its prefix.
      leaf_.Append(block.data + 1, block.used);
      leaf_.firstEntryPos = block.first;
      open_.clear();
    }
    bool undecodable = false;
    OpenList open;
    if (!WalkOpenSubTrees(leaf_, 1, leaf_.bytesUsed + 1, &open, &undecodable))
      return undecodable ? kErrUndecodableEntry : kErrDamagedBlock;
    open_ = open;
    return kEngineNoErr;
  }

  // Writes the leaf held back so far; its next link is the leaf after it.
  EngineErr WriteLeaf(bool last) {
    if (progress_.Step(0)) return kBuildCancelled;
    int32_t number = leaves_ + 2;
    leaf_.level = 0;
    leaf_.prevBlock = leaves_ ? number - 1 : 0;
    // Leaves are numbered without gaps, so the link is known before the next leaf exists: the
    // first, block 2, gets links 0 and 3.
    leaf_.nextBlock = last ? 0 : number + 1;
    ++leaves_;
    return WriteImage(new_, number, leaf_);
  }

  OSHandle old_, new_;
  uint32_t length_;
  ProgressDisplay& progress_;
  BlockImage leaf_;
  OpenList open_;
  int32_t leaves_ = 0;
};

}  // namespace
}  // namespace tabulo::engine

using namespace tabulo::engine;

// Each step runs only while error is clear, so the first failure is the answer. Once opened, the
// new file is closed on success and failure alike, and before any delete. A failed create deletes
// nothing.
int16_t HB_ConvertSmallBlockFile(OSHandle oldFile, QVFS* newSpec) {
  EngineErr error = OSCreate(newSpec, 1);
  if (error != kEngineNoErr) return error;
  OSHandle made = nullptr;
  error = OSOpen(newSpec, &made, 0);
  if (error != kEngineNoErr) {
    static_cast<void>(OSDelete(newSpec));  // the open's failure is the answer
    return error;
  }
  error = WriteNewFileHeader(made);
  uint32_t length = 0;
  if (error == kEngineNoErr) error = OSGetEOF(oldFile, &length);
  if (error == kEngineNoErr) {
    ProgressDisplay progress(kProgressConversion, true, nullptr, int32_t(length / 1024 + length / 512));
    Conversion conversion(oldFile, made, length, progress);
    error = conversion.Run();
  }
  if (error == kEngineNoErr) error = OSFlushFile(made);
  EngineErr closed = OSClose(made);
  if (error == kEngineNoErr) error = closed;
  // The conversion's failure is the answer; a half-made file left behind is only litter.
  if (error != kEngineNoErr) static_cast<void>(OSDelete(newSpec));
  return error;
}
