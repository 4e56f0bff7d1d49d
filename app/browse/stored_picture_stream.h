// A large picture item of a container value read from storage chunk by
// chunk while it is drawn: the stored chunks of the item in order, held to
// the item's stored size, zeros past its end.
#pragma once
#include <cstdint>
#include <vector>

#include "draw_canvas.h"
#include "node_cursor.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::browse {

class StoredPictureStream : public PictureDataSource {
 public:
  StoredPictureStream() = default;
  StoredPictureStream(const StoredPictureStream&) = delete;
  StoredPictureStream& operator=(const StoredPictureStream&) = delete;

  // Stands on the stored chunks of the item `type` (a catalog type) of the
  // container data object `id`, whose entry gives it `size` bytes, and reads
  // the picture's 10-byte header (size and frame) into `header`. False when
  // the item cannot be reached or holds no whole header.
  bool Open(core::DocRecord* document, const uint8_t* id, uint32_t type, uint32_t size, std::vector<uint8_t>* header);

  // The next bytes after those already read.
  void Read(uint8_t* destination, size_t count) override;
  bool Ended() const override { return ended_; }

 private:
  bool NextChunk();

  static constexpr size_t kChunkRoom = 988;  // the most one stored entry holds
  core::NodeCursor item_ = core::NodeCursor::None();
  uint8_t chunk_[kChunkRoom] = {};
  size_t length_ = 0;    // bytes of the current chunk
  size_t position_ = 0;  // read so far in it
  uint32_t left_ = 0;    // bytes of the item not yet taken into a chunk
  bool ended_ = false;
};

}  // namespace tabulo::browse
