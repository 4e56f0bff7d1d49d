// An array of owned objects kept in the order of their compare. With the
// deferred-sort flag set, objects are appended as they come and sorted once
// when the flag is cleared, which suits result rows that arrive in bulk.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "qe_object.h"

class QeSortedArray {
 public:
  explicit QeSortedArray(bool deferredSort = false) : deferred_(deferredSort) {}

  // Takes the object; in sorted mode it goes behind every object comparing equal.
  void add(std::unique_ptr<QeObject> object);
  // Clearing the flag sorts the objects (stably).
  void setDeferredSort(bool deferred);
  bool deferredSort() const { return deferred_; }
  void realResort();
  // Drops every object that compares equal to the one before it; returns how many went.
  size_t removeDuplicates();
  size_t count() const { return objects_.size(); }
  QeObject* at(size_t index) const { return index < objects_.size() ? objects_[index].get() : nullptr; }
  void clear() { objects_.clear(); }

 private:
  bool deferred_;
  std::vector<std::unique_ptr<QeObject>> objects_;
};
