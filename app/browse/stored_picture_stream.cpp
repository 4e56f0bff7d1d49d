// Large container pictures read from storage chunk by chunk.
#include "stored_picture_stream.h"

#include <algorithm>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "records/record_set.h"
#include "storage_facade.h"

namespace tabulo::browse {
namespace {

constexpr size_t kHeaderBytes = 10;  // size word and frame

// Below a large value's key: [00] a header of the host's own, serial keys
// with the chunks in order, then [FF] the total length.
bool IsValueHeaderKey(const uint8_t* key) { return key[0] == 2 && key[1] == 1 && key[2] == 0x00; }
bool IsValueLengthKey(const uint8_t* key) { return key[0] == 2 && key[1] == 1 && key[2] == 0xFF; }

}  // namespace

bool StoredPictureStream::Open(core::DocRecord* document, const uint8_t* id, uint32_t type, uint32_t size,
                               std::vector<uint8_t>* header) {
  header->clear();
  if (document == nullptr || size < kHeaderBytes) return false;
  core::StoreKey objectKey, typeKey;
  if (!core::CatalogObjectKey(core::kCatalogContainerData, id, objectKey)) return false;
  core::ItemTypeKey(type, typeKey);
  core::NodeCursor object(document->localSlot, objectKey);
  if (!object.open()) return false;
  core::NodeCursor item(object.slot(), typeKey);
  if (!item.open()) return false;  // not stored in chunks
  item_ = std::move(item);
  core::StoreSeekFirst(item_.slot());
  length_ = position_ = 0;
  left_ = size;
  ended_ = false;
  header->resize(kHeaderBytes);
  Read(header->data(), kHeaderBytes);
  if (ended_) header->clear();
  return !ended_;
}

bool StoredPictureStream::NextChunk() {
  if (left_ == 0 || !item_.open()) return false;
  core::StoreKey key;
  uint16_t length = 0;
  do {
    if (!core::StoreNextData(item_.slot(), key, chunk_, &length)) return false;
    if (IsValueLengthKey(key)) return false;
  } while (IsValueHeaderKey(key) || length == 0);
  // Chunks beyond the size the entry states are not the item's.
  length_ = std::min<size_t>(length, left_);
  left_ -= uint32_t(length_);
  position_ = 0;
  return true;
}

void StoredPictureStream::Read(uint8_t* destination, size_t count) {
  while (count > 0) {
    if (position_ == length_ && (ended_ || !NextChunk())) {
      ended_ = true;
      std::memset(destination, 0, count);
      return;
    }
    const size_t n = std::min(count, length_ - position_);
    std::memcpy(destination, chunk_ + position_, n);
    position_ += n;
    destination += n;
    count -= n;
  }
}

}  // namespace tabulo::browse
