// One 1,024-byte block held in memory while a new file is written block by
// block (conversion and rebuild write their files directly, not through the
// cache): the header fields, the data area, and a view that the entry
// decoder can read.
#pragma once
#include <cstdint>
#include <vector>

#include "cache/block_cache.h"
#include "os/native_files.h"
#include "tree/keyed_tree.h"

namespace tabulo::engine {

struct BlockImage {
  int16_t level = 0;
  int32_t prevBlock = 0, nextBlock = 0;
  int16_t firstEntryPos = 1, bytesUsed = 0;
  uint8_t data[kBlockDataSize + 1] = {};  // data[p] is position p

  // A cache-buffer view for DecodeEntry (valid while the image lives).
  CacheBuffer View();
  bool Append(const uint8_t* bytes, int count);
  int Free() const { return kBlockDataSize - bytesUsed; }
  // The image as stored, header first.
  void Pack(uint8_t* out) const;
  void Unpack(const uint8_t* in);
};

[[nodiscard]] EngineErr WriteImage(OSHandle file, int32_t number, const BlockImage& image);
// The header of a new file as conversion and rebuild write it: the two
// old-format pieces, without the notice text.
[[nodiscard]] EngineErr WriteNewFileHeader(OSHandle file);
[[nodiscard]] EngineErr ReadImage(OSHandle file, int32_t number, BlockImage* image);

// The keys of the sub-trees open after the entries from position `from` to
// `to` - 1 of an image, starting from `open`. False when an entry does not
// decode or the path grows beyond the engine's limits.
bool WalkOpenSubTrees(BlockImage& image, int from, int to, std::vector<std::vector<uint8_t>>* open,
                      bool* undecodable);

}  // namespace tabulo::engine
