// Records live in blocks of about 64 KB so that a slot never moves once
// handed out; the sort orders an index of record numbers.
#include "qe_sort.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Stores fixed-length records in blocks and sorts a list of their numbers, so the record bytes
// stay where the caller wrote them. Keys are added first, then slots are taken and filled, and the
// first read sorts. Both reading methods share the cursor next_. Taking another slot clears
// sorted_, so the next read sorts again and restarts at the first record.
constexpr size_t kBlockBytes = 65536;

}  // namespace

QeSort::QeSort(size_t recordLength)
    : recordLength_(recordLength == 0 ? 1 : recordLength),
      recordsPerBlock_(std::max<size_t>(1, kBlockBytes / (recordLength == 0 ? 1 : recordLength))) {}

bool QeSort::addKey(size_t offset, size_t length, QeSortCompare compare, void* context) {
  // The range is checked for byte keys alone, since a caller's compare gets whole records and
  // ignores offset and length.
  if (compare == nullptr && offset + length > recordLength_) return false;
  keys_.push_back({offset, length, compare, context});
  return true;
}

unsigned char* QeSort::newRecord() {
  size_t block = count_ / recordsPerBlock_;
  if (block == blocks_.size()) {
    std::unique_ptr<unsigned char[]> memory(new (std::nothrow) unsigned char[recordsPerBlock_ * recordLength_]);
    if (memory == nullptr) return nullptr;
    blocks_.push_back(std::move(memory));
  }
  // With 655 records to a block, record 700 is slot 45 of block 1. Growing blocks_ moves the
  // pointers, not the memory they own, so earlier slots stay valid.
  unsigned char* slot = blocks_[block].get() + (count_ % recordsPerBlock_) * recordLength_;
  ++count_;
  sorted_ = false;
  return slot;
}

const unsigned char* QeSort::record(size_t index) const {
  return blocks_[index / recordsPerBlock_].get() + (index % recordsPerBlock_) * recordLength_;
}

int QeSort::compareKey(const Key& key, const unsigned char* left, const unsigned char* right) const {
  if (key.compare != nullptr) return key.compare(key.context, left, right);
  return std::memcmp(left + key.offset, right + key.offset, key.length);
}

void QeSort::sortOnce() {
  if (sorted_) return;
  order_.resize(count_);
  for (size_t i = 0; i < count_; ++i) order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
    for (const Key& key : keys_) {
      int result = compareKey(key, record(a), record(b));
      if (result != 0) return result < 0;
    }
    // Equal on all keys, or no keys at all: neither goes first, and the stable sort keeps arrival
    // order.
    return false;
  });
  sorted_ = true;
  next_ = 0;
}

const unsigned char* QeSort::getSorted() {
  sortOnce();
  return next_ < order_.size() ? record(order_[next_++]) : nullptr;
}

const unsigned char* QeSort::getSortedWithCompare(int* equalKeys) {
  sortOnce();
  if (next_ >= order_.size()) return nullptr;
  const unsigned char* current = record(order_[next_]);
  int equal = 0;
  if (next_ > 0) {
    const unsigned char* previous = record(order_[next_ - 1]);
    for (const Key& key : keys_) {
      // Counting stops at the first difference because only leading keys count: (1, 5, 9) after
      // (1, 4, 9) gives 1, not 2.
      if (compareKey(key, previous, current) != 0) break;
      ++equal;
    }
  }
  ++next_;
  if (equalKeys != nullptr) *equalKeys = equal;
  return current;
}

// The keys stay registered, so new records can be added and sorted by the same rules.
void QeSort::reset() {
  blocks_.clear();
  order_.clear();
  count_ = 0;
  sorted_ = false;
  next_ = 0;
}
