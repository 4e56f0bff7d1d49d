// A small most-recently-used cache of drawing objects with reference counts.
// GDI pens, brushes and fonts are the scarce resource of the drawing code: a
// fixed number of entries keeps them alive between calls and reuses them by
// key. The cache itself knows nothing of GDI: it stores opaque object handles
// and calls the match, create and delete functions it was built with, so the
// same code is tested natively with stand-in objects.
//
// Entries form a doubly linked list from head (most recent) to tail. Acquire
// returns a matching object (count + 1, moved to the head) or builds one in
// the least recently used entry whose count is 0 or less; when every entry is
// counted it returns null. Objects still counted are never deleted: they may
// be selected in a device context.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolbox {

class ObjectCache {
 public:
  using Object = void*;
  // May update the stored key (for example a brush origin) when it accepts.
  using MatchFunction = bool (*)(void* storedKey, const void* requestedKey, void* context);
  using CreateFunction = Object (*)(const void* key, void* context);
  using DeleteFunction = void (*)(Object object);

  ObjectCache(size_t entryCount, size_t keySize, MatchFunction match, CreateFunction create,
              DeleteFunction destroy);
  ~ObjectCache();  // frees every entry, deleting only objects no longer counted
  ObjectCache(const ObjectCache&) = delete;
  ObjectCache& operator=(const ObjectCache&) = delete;

  Object Acquire(const void* key, void* context);
  void Release(Object object);                   // objects not in the cache are ignored
  void AdjustCount(Object object, int32_t delta);
  // Deletes every object whose count is 0 or less, then moves the entries that
  // still hold objects to the head, in their order.
  void Purge();

  // For tests and diagnostics.
  int32_t CountOf(Object object) const;  // -1 when the object is not cached
  size_t HeldObjectCount() const;

 private:
  struct Entry {
    Object object = nullptr;
    int32_t count = 0;
    int next = -1;
    int previous = -1;
  };
  void Unlink(int index);
  void InsertAtHead(int index);
  void InsertAtTail(int index);
  int FindByObject(Object object) const;
  void* KeyOf(int index) { return keys_.data() + static_cast<size_t>(index) * keySize_; }

  std::vector<Entry> entries_;
  std::vector<uint8_t> keys_;
  size_t keySize_;
  int head_ = -1;
  int tail_ = -1;
  MatchFunction match_;
  CreateFunction create_;
  DeleteFunction delete_;
};

}  // namespace toolbox
