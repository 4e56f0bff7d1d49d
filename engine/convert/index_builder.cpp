// Bulk index building over a freshly written leaf chain.
#include "convert/index_builder.h"

#include <vector>

#include "convert/block_image.h"
#include "core/byte_order.h"

namespace tabulo::engine {
namespace {

using Segment = std::vector<uint8_t>;
const Segment kEndSeparator = {0xFF, 0xFF};
const Segment kSubTreeSeparator = {};  // sorts before every key inside the sub-tree

// The separator of a block: the path at its first entry plus that entry's
// key (an empty segment added after a sub-tree begin, [FF FF] for an end marker).
EngineErr SeparatorOf(BlockImage& image, std::vector<Segment>* separator) {
  separator->clear();
  bool undecodable = false;
  if (image.firstEntryPos < 1 || image.firstEntryPos > image.bytesUsed) return kErrDamagedBlock;
  if (!WalkOpenSubTrees(image, 1, image.firstEntryPos, separator, &undecodable))
    return undecodable ? kErrUndecodableEntry : kErrDamagedBlock;
  CacheBuffer view = image.View();
  Entry entry;
  if (!DecodeEntry(&view, image.firstEntryPos, &entry)) return kErrUndecodableEntry;
  if (entry.kind == kEntryEnd) {
    separator->push_back(kEndSeparator);
  } else {
    separator->emplace_back(entry.key, entry.key + entry.keyLength);
    if (entry.kind == kEntrySubTree) separator->push_back(kSubTreeSeparator);
  }
  return kEngineNoErr;
}

// Index blocks of one level, filled separator by separator.
class LevelWriter {
 public:
  explicit LevelWriter(int16_t level) : level_(level) { StartBlock(0); }

  void Add(const std::vector<Segment>& separator, int32_t child) {
    size_t parents = separator.size() - 1;
    size_t common = 0;
    while (common < open_.size() && common < parents && open_[common] == separator[common]) ++common;
    uint8_t entry[kBlockDataSize];
    uint8_t number[4];
    WriteBig32(number, uint32_t(child));
    const Segment& last = separator.back();
    static const uint8_t kNoKey = 0;  // the empty key has no bytes to point at
    int valueBytes = EncodeValueEntry(last.empty() ? &kNoKey : last.data(), int(last.size()), number, 4, entry);
    int need = int(open_.size() - common) + valueBytes;
    for (size_t i = common; i < parents; ++i) need += int(separator[i].size()) + 1;
    // Room is always kept to close every sub-tree left open and the level.
    if (current_.bytesUsed >= current_.firstEntryPos && need + int(parents) + 1 > current_.Free()) {
      CloseDownTo(common);
      blocks_.push_back(current_);
      StartBlock(common);
    }
    CloseDownTo(common);
    for (size_t i = common; i < parents; ++i) {
      uint8_t begin[kMaxKeyLength + 2];
      int length = EncodeEmptySubTree(separator[i].data(), int(separator[i].size()), begin) - 1;
      current_.Append(begin, length);
      open_.push_back(separator[i]);
    }
    current_.Append(entry, valueBytes);
  }

  std::vector<BlockImage> Finish() {
    CloseDownTo(0);
    static const uint8_t kEnd = kEndMarker;
    current_.Append(&kEnd, 1);
    blocks_.push_back(current_);
    return blocks_;
  }

 private:
  void CloseDownTo(size_t depth) {
    static const uint8_t kEnd = kEndMarker;
    while (open_.size() > depth) {
      current_.Append(&kEnd, 1);
      open_.pop_back();
    }
  }

  // A new block whose prefix opens the first `depth` sub-trees still open.
  void StartBlock(size_t depth) {
    current_ = BlockImage();
    current_.level = level_;
    open_.resize(depth);
    for (const Segment& key : open_) {
      uint8_t begin[kMaxKeyLength + 2];
      int length = EncodeEmptySubTree(key.data(), int(key.size()), begin) - 1;
      current_.Append(begin, length);
    }
    current_.firstEntryPos = int16_t(current_.bytesUsed + 1);
  }

  int16_t level_;
  BlockImage current_;
  std::vector<Segment> open_;
  std::vector<BlockImage> blocks_;
};

}  // namespace

EngineErr BuildIndexLevels(OSHandle file, int32_t leafCount, const std::function<bool()>& step) {
  if (leafCount < 1) return kErrDamagedBlock;
  std::vector<int32_t> chain;
  for (int32_t n = 0; n < leafCount; ++n) chain.push_back(n + 2);
  int32_t total = leafCount + 1;
  for (int16_t level = 1;; ++level) {
    LevelWriter writer(level);
    std::vector<Segment> separator;
    for (int32_t number : chain) {
      if (step && step()) return kBuildCancelled;
      BlockImage image;
      EngineErr error = ReadImage(file, number, &image);
      if (error == kEngineNoErr) error = SeparatorOf(image, &separator);
      if (error != kEngineNoErr) return error;
      writer.Add(separator, number);
    }
    std::vector<BlockImage> blocks = writer.Finish();
    if (blocks.size() == 1) {
      blocks[0].prevBlock = 0;  // no free blocks
      blocks[0].nextBlock = total;
      return WriteImage(file, 1, blocks[0]);
    }
    chain.clear();
    for (size_t i = 0; i < blocks.size(); ++i) chain.push_back(total + 1 + int32_t(i));
    for (size_t i = 0; i < blocks.size(); ++i) {
      blocks[i].prevBlock = i ? chain[i - 1] : 0;
      blocks[i].nextBlock = i + 1 < blocks.size() ? chain[i + 1] : 0;
      EngineErr error = WriteImage(file, chain[i], blocks[i]);
      if (error != kEngineNoErr) return error;
    }
    total += int32_t(blocks.size());
  }
}

}  // namespace tabulo::engine
