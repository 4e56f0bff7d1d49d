// An ordered tree of fixed-length byte keys, each with fixed-length data,
// ordered by a comparison the owner chooses (bytewise by default). Duplicate
// keys are kept in insertion order unless the tree is unique. Iterators stay
// valid while other entries are added or removed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

// Negative, 0 or positive for two keys of the tree's key length.
using QeTreeCompare = int (*)(const void* left, const void* right, size_t keyLength, void* context);

class QeTree {
 public:
  QeTree(size_t keyLength, size_t dataLength, QeTreeCompare compare = nullptr, void* context = nullptr,
         bool unique = false);
  QeTree(const QeTree&) = delete;
  QeTree& operator=(const QeTree&) = delete;

  // False when the tree is unique and already holds the key.
  bool insert(const void* key, const void* data);
  // The data of the first entry with the key, or false.
  bool find(const void* key, void* data) const;
  // Removes the first entry with the key whose data equals data; false when none.
  bool remove(const void* key, const void* data);
  void clear() { entries_.clear(); }
  size_t count() const { return entries_.size(); }
  size_t keyLength() const { return keyLength_; }
  size_t dataLength() const { return dataLength_; }

 private:
  friend class QeTreeIterator;
  struct Entry {
    std::vector<unsigned char> bytes;  // key then data
    uint64_t order;                    // keeps duplicates in insertion order
  };
  struct Less {
    const QeTree* tree;
    bool operator()(const Entry& a, const Entry& b) const;
  };
  int compareKeys(const void* left, const void* right) const;
  Entry probe(const void* key, uint64_t order) const;

  size_t keyLength_;
  size_t dataLength_;
  QeTreeCompare compare_;
  void* context_;
  bool unique_;
  uint64_t nextOrder_ = 1;
  std::multiset<Entry, Less> entries_;
};

class QeTreeIterator {
 public:
  explicit QeTreeIterator(QeTree& tree) : tree_(&tree), at_(tree.entries_.end()) {}

  bool first();
  // To the first entry whose key is not below key; false at the end.
  bool seek(const void* key);
  bool next();
  bool atEnd() const { return at_ == tree_->entries_.end(); }
  const unsigned char* key() const { return at_->bytes.data(); }
  const unsigned char* data() const { return at_->bytes.data() + tree_->keyLength_; }
  // Removes the current entry and moves to the one after it.
  bool removeCurrent();

 private:
  QeTree* tree_;
  std::multiset<QeTree::Entry, QeTree::Less>::iterator at_;
};
