// The Web folder's file cache; see web_file_cache.h.
#include "web_file_cache.h"

#include <utility>

namespace tabulo::web {

// Looks up and stores file bytes in memory, using a counter that rises with each hit or insert as
// the measure of age. A caller asks with a fresh stamp and, after a miss, reads the file and hands
// it over to be kept. Removals go through one helper, so the byte total stays the sum of the kept
// sizes. A returned pointer is good only until its entry is dropped.
const CachedWebFile* WebFileCache::Find(const std::string& key, const FileStamp& stamp) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  if (!(found->second.file.stamp == stamp)) {
    Drop(found);
    return nullptr;
  }
  found->second.used = ++clock_;
  return &found->second.file;
}

void WebFileCache::Keep(const std::string& key, CachedWebFile file, uint64_t now) {
  const auto old = entries_.find(key);
  if (old != entries_.end()) Drop(old);
  if (!file.bytes || file.bytes->size() > max_file_bytes_ || file.bytes->size() > max_bytes_ ||
      int64_t(file.bytes->size()) != file.stamp.size || now < file.stamp.write_time + kSettleTime)
    return;
  const size_t size = file.bytes->size();
  // Room is made before the insert, so the total never passes the limit; the size check above
  // ensures that an emptied cache can take the file.
  while (!entries_.empty() && bytes_ + size > max_bytes_) {
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    Drop(oldest);
  }
  bytes_ += size;
  entries_[key] = Slot{std::move(file), ++clock_};
}

void WebFileCache::Drop(std::unordered_map<std::string, Slot>::iterator slot) {
  bytes_ -= slot->second.file.bytes ? slot->second.file.bytes->size() : 0;
  entries_.erase(slot);
}

}  // namespace tabulo::web
