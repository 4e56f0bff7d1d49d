// Sorting of fixed-length records. The caller registers its sort keys (byte
// ranges compared byte for byte, or a comparison of its own over whole
// records), fills records one after the other, then takes them back sorted.
// The sort is stable: records that compare equal keep their arrival order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Negative, 0 or positive for two whole records.
using QeSortCompare = int16_t (*)(void* context, const void* left, const void* right);

class QeSort {
 public:
  explicit QeSort(size_t recordLength);

  // Keys compare in the order they were added. A null compare compares the
  // bytes [offset, offset + length) of both records.
  bool addKey(size_t offset, size_t length, QeSortCompare compare = nullptr, void* context = nullptr);
  // A slot for the next record, valid until the sort is reset; null when
  // memory runs out.
  unsigned char* newRecord();
  size_t recordCount() const { return count_; }

  // The records in order, null after the last. The first call sorts.
  const unsigned char* getSorted();
  // The same, also telling how many leading keys of this record equal those
  // of the record before it (0 for the first record).
  const unsigned char* getSortedWithCompare(int* equalKeys);
  // Takes the sorted records from the start again.
  void rewind() { next_ = 0; }
  void reset();

 private:
  struct Key {
    size_t offset;
    size_t length;
    QeSortCompare compare;
    void* context;
  };
  int compareKey(const Key& key, const unsigned char* left, const unsigned char* right) const;
  const unsigned char* record(size_t index) const;
  void sortOnce();

  size_t recordLength_;
  size_t recordsPerBlock_;
  std::vector<Key> keys_;
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  size_t count_ = 0;
  std::vector<size_t> order_;
  bool sorted_ = false;
  size_t next_ = 0;
};
