// The most-recently-used object cache (see object_cache.h).
#include "object_cache.h"

#include <cstring>

namespace toolbox {

// Shares a fixed set of slots among counted objects, with the key of each slot at the same index
// in one separate byte buffer. Slots do not move in memory; recency is only the chain of next and
// previous indexes, where -1 marks an end. Acquire raises a count and Release lowers it, but an
// object whose count reaches 0 stays for reuse until its slot is needed, Purge runs or the cache
// is destroyed. A slot already in the chain must be unlinked before it is inserted again.
ObjectCache::ObjectCache(size_t entryCount, size_t keySize, MatchFunction match,
                         CreateFunction create, DeleteFunction destroy)
    : entries_(entryCount), keys_(entryCount * keySize), keySize_(keySize), match_(match),
      create_(create), delete_(destroy) {
  for (size_t i = 0; i < entryCount; ++i) InsertAtTail(static_cast<int>(i));
}

ObjectCache::~ObjectCache() {
  for (Entry& entry : entries_)
    if (entry.object != nullptr && entry.count <= 0) delete_(entry.object);
}

void ObjectCache::Unlink(int index) {
  Entry& entry = entries_[index];
  // A missing neighbour means the slot was at that end of the list, so head_ or tail_ moves
  // instead.
  if (entry.previous >= 0) entries_[entry.previous].next = entry.next; else head_ = entry.next;
  if (entry.next >= 0) entries_[entry.next].previous = entry.previous; else tail_ = entry.previous;
  entry.next = entry.previous = -1;
}

void ObjectCache::InsertAtHead(int index) {
  Entry& entry = entries_[index];
  entry.previous = -1;
  entry.next = head_;
  if (head_ >= 0) entries_[head_].previous = index; else tail_ = index;
  head_ = index;
}

void ObjectCache::InsertAtTail(int index) {
  Entry& entry = entries_[index];
  entry.next = -1;
  entry.previous = tail_;
  if (tail_ >= 0) entries_[tail_].next = index; else head_ = index;
  tail_ = index;
}

int ObjectCache::FindByObject(Object object) const {
  // Empty slots hold null, so a search for null would find one of them.
  if (object == nullptr) return -1;
  for (int i = head_; i >= 0; i = entries_[i].next)
    if (entries_[i].object == object) return i;
  return -1;
}

ObjectCache::Object ObjectCache::Acquire(const void* key, void* context) {
  for (int i = head_; i >= 0; i = entries_[i].next) {
    if (entries_[i].object == nullptr) continue;
    if (match_(KeyOf(i), key, context)) {
      ++entries_[i].count;
      // Relinking changes the next index this loop follows, which does no harm because the method
      // returns at once.
      Unlink(i);
      InsertAtHead(i);
      return entries_[i].object;
    }
  }
  int victim = -1;
  // Walking from the tail finds the least recently used free slot first. Empty slots have count 0
  // and qualify as well.
  for (int i = tail_; i >= 0; i = entries_[i].previous) {
    if (entries_[i].count <= 0) {
      victim = i;
      break;
    }
  }
  if (victim < 0) return nullptr;  // every entry is in use
  Unlink(victim);
  Entry& entry = entries_[victim];
  // Deleting before creating keeps the number of objects within the number of slots.
  if (entry.object != nullptr) delete_(entry.object);
  entry.object = nullptr;
  entry.count = 0;
  // The key is stored first because create_ reads the stored copy.
  std::memcpy(KeyOf(victim), key, keySize_);
  entry.object = create_(KeyOf(victim), context);
  if (entry.object == nullptr) {
    // After a failed creation the empty slot goes to the tail, where the next search for a victim
    // starts. Its new key cannot match, since slots without an object are skipped.
    InsertAtTail(victim);
    return nullptr;
  }
  entry.count = 1;
  InsertAtHead(victim);
  return entry.object;
}

void ObjectCache::Release(Object object) { AdjustCount(object, -1); }

// Releases must not outnumber acquisitions: from -1 the next hit would only reach 0, and the
// object would pass as free while in use.
void ObjectCache::AdjustCount(Object object, int32_t delta) {
  const int index = FindByObject(object);
  if (index >= 0) entries_[index].count += delta;
}

void ObjectCache::Purge() {
  std::vector<int> held;
  for (int i = head_; i >= 0; i = entries_[i].next) {
    Entry& entry = entries_[i];
    if (entry.object != nullptr && entry.count <= 0) {
      delete_(entry.object);
      entry.object = nullptr;
      entry.count = 0;
    }
    if (entry.object != nullptr) held.push_back(i);
  }
  // Going backwards keeps the order: for A, B, C the moves are C, B, A, which leaves A at the
  // head. Empty slots end up at the tail and are filled first.
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    Unlink(*it);
    InsertAtHead(*it);
  }
}

int32_t ObjectCache::CountOf(Object object) const {
  const int index = FindByObject(object);
  return index < 0 ? -1 : entries_[index].count;
}

size_t ObjectCache::HeldObjectCount() const {
  size_t held = 0;
  for (const Entry& entry : entries_)
    if (entry.object != nullptr) ++held;
  return held;
}

}  // namespace toolbox
