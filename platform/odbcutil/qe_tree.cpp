// The tree over std::multiset: entries order by key, then by arrival, so a
// probe with order 0 finds the first entry of a key.
#include "qe_tree.h"

#include <cstring>

// Stores each key and its data as one byte block in a multiset ordered by key and then by an
// arrival number. Lookups, removals and iterator seeks build a probe entry with number 0, which
// sorts before every stored entry of the same key because numbering starts at 1, and then walk
// forward from the lower bound. The set's comparator points back to this tree for the key length
// and comparison, so the tree must stay at its address.
QeTree::QeTree(size_t keyLength, size_t dataLength, QeTreeCompare compare, void* context, bool unique)
    : keyLength_(keyLength), dataLength_(dataLength), compare_(compare), context_(context), unique_(unique),
      entries_(Less{this}) {}

int QeTree::compareKeys(const void* left, const void* right) const {
  if (compare_ != nullptr) return compare_(left, right, keyLength_, context_);
  return std::memcmp(left, right, keyLength_);
}

bool QeTree::Less::operator()(const Entry& a, const Entry& b) const {
  int result = tree->compareKeys(a.bytes.data(), b.bytes.data());
  if (result != 0) return result < 0;
  return a.order < b.order;
}

QeTree::Entry QeTree::probe(const void* key, uint64_t order) const {
  // The data part stays zero; ordering looks at the key bytes and the number alone.
  Entry entry{std::vector<unsigned char>(keyLength_ + dataLength_), order};
  std::memcpy(entry.bytes.data(), key, keyLength_);
  return entry;
}

bool QeTree::insert(const void* key, const void* data) {
  Entry entry = probe(key, nextOrder_++);
  if (unique_) {
    auto found = entries_.lower_bound(probe(key, 0));
    // The lower bound may be a larger key, so equality has to be tested separately.
    if (found != entries_.end() && compareKeys(found->bytes.data(), key) == 0) return false;
  }
  if (dataLength_ > 0) std::memcpy(entry.bytes.data() + keyLength_, data, dataLength_);
  entries_.insert(std::move(entry));
  return true;
}

bool QeTree::find(const void* key, void* data) const {
  auto found = entries_.lower_bound(probe(key, 0));
  if (found == entries_.end() || compareKeys(found->bytes.data(), key) != 0) return false;
  if (data != nullptr && dataLength_ > 0) std::memcpy(data, found->bytes.data() + keyLength_, dataLength_);
  return true;
}

bool QeTree::remove(const void* key, const void* data) {
  for (auto at = entries_.lower_bound(probe(key, 0)); at != entries_.end(); ++at) {
    if (compareKeys(at->bytes.data(), key) != 0) return false;
    // Without data the first entry of the key matches, and the data pointer is not read.
    if (dataLength_ == 0 || std::memcmp(at->bytes.data() + keyLength_, data, dataLength_) == 0) {
      entries_.erase(at);
      return true;
    }
  }
  return false;
}

bool QeTreeIterator::first() {
  at_ = tree_->entries_.begin();
  return !atEnd();
}

bool QeTreeIterator::seek(const void* key) {
  at_ = tree_->entries_.lower_bound(tree_->probe(key, 0));
  return !atEnd();
}

bool QeTreeIterator::next() {
  if (!atEnd()) ++at_;
  return !atEnd();
}

bool QeTreeIterator::removeCurrent() {
  if (atEnd()) return false;
  // Erasing returns the following entry; false therefore means that the end was reached, not that
  // nothing was removed.
  at_ = tree_->entries_.erase(at_);
  return !atEnd();
}
