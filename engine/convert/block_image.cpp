// Block images of files written directly.
#include "convert/block_image.h"

#include <cstring>

#include "core/byte_order.h"
#include "file/database_file.h"
#include "os/os_file_layer.h"

namespace tabulo::engine {

// The header fields are copied but the data is shared, so a view taken before an Append keeps the
// old bytesUsed; take a new one after each change.
CacheBuffer BlockImage::View() {
  CacheBuffer view = {};
  view.level = level;
  view.prevBlock = prevBlock;
  view.nextBlock = nextBlock;
  view.firstEntryPos = firstEntryPos;
  view.bytesUsed = bytesUsed;
  view.data = data;
  return view;
}

// Positions count from 1, so with bytesUsed at 10 the next byte goes to data[11]. A refused append
// leaves the image as it was.
bool BlockImage::Append(const uint8_t* bytes, int count) {
  if (count < 0 || count > Free()) return false;
  memcpy(data + bytesUsed + 1, bytes, size_t(count));
  bytesUsed = int16_t(bytesUsed + count);
  return true;
}

void BlockImage::Pack(uint8_t* out) const {
  memset(out, 0, kBlockSize);
  WriteBig16(out, uint16_t(level));
  WriteBig32(out + 2, uint32_t(prevBlock));
  WriteBig32(out + 6, uint32_t(nextBlock));
  WriteBig16(out + 10, uint16_t(firstEntryPos));
  WriteBig16(out + 12, uint16_t(bytesUsed));
  memcpy(out + kBlockHeaderSize, data + 1, kBlockDataSize);
}

void BlockImage::Unpack(const uint8_t* in) {
  level = int16_t(ReadBig16(in));
  prevBlock = int32_t(ReadBig32(in + 2));
  nextBlock = int32_t(ReadBig32(in + 6));
  firstEntryPos = int16_t(ReadBig16(in + 10));
  bytesUsed = int16_t(ReadBig16(in + 12));
  memcpy(data + 1, in + kBlockHeaderSize, kBlockDataSize);
}

// Block n starts at (n + 1) * 1,024, so block 1 lies at byte 2,048, behind the file header.
EngineErr WriteImage(OSHandle file, int32_t number, const BlockImage& image) {
  uint8_t bytes[kBlockSize];
  image.Pack(bytes);
  return OSWrite(file, bytes, kBlockSize, (number + 1) * kBlockSize);
}

EngineErr WriteNewFileHeader(OSHandle file) {
  uint8_t header[kHeaderSize];
  BuildHeader(header);
  memset(header + kHeaderNoticeOffset, 0, kHeaderNoticeLength);
  return OSWrite(file, header, kHeaderSize, 0);
}

EngineErr ReadImage(OSHandle file, int32_t number, BlockImage* image) {
  uint8_t bytes[kBlockSize];
  uint32_t count = kBlockSize;
  EngineErr error = OSRead(file, bytes, &count, (number + 1) * kBlockSize);
  // A short read can still answer success, so the count is checked too; on any error the image
  // keeps its former contents.
  if (error == kEngineNoErr && count != kBlockSize) error = kErrEndOfFile;
  if (error == kEngineNoErr) image->Unpack(bytes);
  return error;
}

// On false, `open` keeps the changes made so far, and `undecodable` tells a bad entry from a path
// over the limits.
bool WalkOpenSubTrees(BlockImage& image, int from, int to, std::vector<std::vector<uint8_t>>* open,
                      bool* undecodable) {
  *undecodable = false;
  CacheBuffer view = image.View();
  int pathBytes = 0;
  // Each key costs its length plus one: open keys of 3 and 5 bytes give 4 + 6 = 10, and closing
  // the second brings it back to 4.
  for (const auto& key : *open) pathBytes += int(key.size()) + 1;
  Entry entry;
  int pos = from;
  for (; pos < to; pos = entry.next) {
    if (!DecodeEntry(&view, pos, &entry)) {
      *undecodable = true;
      return false;
    }
    if (entry.kind == kEntrySubTree) {
      pathBytes += entry.keyLength + 1;
      if (entry.keyLength > kMaxSubTreeKeyLength || pathBytes > kMaxPathBytes) return false;
      open->emplace_back(entry.key, entry.key + entry.keyLength);
    } else if (entry.kind == kEntryEnd) {
      if (open->empty()) continue;  // the top level's end marker
      pathBytes -= int(open->back().size()) + 1;
      // The size is subtracted before the pop, while the key still exists.
      open->pop_back();
    } else if (pathBytes + entry.keyLength + 1 > kMaxPathBytes) {
      // An ordinary entry's key counts towards the path limit but is not added to it, since it
      // opens nothing.
      return false;
    }
  }
  if (pos != to) *undecodable = true;  // the last entry runs past the end
  return pos == to;
}

}  // namespace tabulo::engine
