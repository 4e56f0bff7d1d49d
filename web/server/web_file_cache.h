// Small files of the Web folder kept in memory between requests: format
// files and pages are read once, not opened, checked and read again for
// every request (under Wine each open, final-path check and close is a
// round trip to the Wine server).
//
// An entry is found only while the file's stamp (last write time and size,
// read by path with every link followed) is what it was when its bytes were
// read; any change drops it, and the caller opens and checks the file again
// as if it had never been read. Only bytes that passed the opener's checks
// are ever kept, so a file swapped for a link to elsewhere is never served
// from here. A file written within the last second is not kept: a file
// system's time stamps are coarser than that on some systems, and a second
// write within the same tick would keep the stamp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace tabulo::web {

struct FileStamp {
  uint64_t write_time = 0;  // 100 ns units (a Windows file time)
  int64_t size = -1;
  bool operator==(const FileStamp& other) const { return write_time == other.write_time && size == other.size; }
};

struct CachedWebFile {
  std::string final_path;  // the file actually opened, links followed
  FileStamp stamp;
  std::shared_ptr<const std::string> bytes;
};

class WebFileCache {
 public:
  // The least age of a kept file, in file-time units.
  static constexpr uint64_t kSettleTime = 10000000;

  explicit WebFileCache(size_t max_bytes = 8 << 20, size_t max_file_bytes = 256 << 10)
      : max_bytes_(max_bytes), max_file_bytes_(max_file_bytes) {}

  // Whether a file of `size` bytes is read into the cache at all.
  bool Takes(int64_t size) const { return size >= 0 && uint64_t(size) <= max_file_bytes_; }
  // The entry of `key` while its file's stamp is still `stamp`, else none
  // (and an entry of another stamp is dropped).
  const CachedWebFile* Find(const std::string& key, const FileStamp& stamp);
  // Keeps `file` under `key` (`now` in file-time units), unless it is too
  // large or too recently written; the least recently used entries give
  // way when the cache is full.
  void Keep(const std::string& key, CachedWebFile file, uint64_t now);
  size_t EntryCount() const { return entries_.size(); }
  size_t ByteCount() const { return bytes_; }

 private:
  struct Slot {
    CachedWebFile file;
    uint64_t used = 0;
  };
  void Drop(std::unordered_map<std::string, Slot>::iterator slot);

  size_t max_bytes_, max_file_bytes_;
  size_t bytes_ = 0;
  uint64_t clock_ = 0;
  std::unordered_map<std::string, Slot> entries_;
};

}  // namespace tabulo::web
