// Sorted arrays over a vector of owned objects.
#include "qe_sorted_array.h"

#include <algorithm>

namespace {

// Orders owned objects through their virtual compare. Adding either inserts at the sorted place
// or, while deferred_ is set, appends and leaves the order to a later resort. Binary insertion and
// duplicate removal both rely on the array being sorted already.
bool before(const std::unique_ptr<QeObject>& a, const std::unique_ptr<QeObject>& b) { return a->compare(*b) < 0; }

}  // namespace

void QeSortedArray::add(std::unique_ptr<QeObject> object) {
  if (deferred_) {
    objects_.push_back(std::move(object));
    return;
  }
  auto at = std::upper_bound(objects_.begin(), objects_.end(), object, before);
  objects_.insert(at, std::move(object));
}

void QeSortedArray::setDeferredSort(bool deferred) {
  bool wasDeferred = deferred_;
  deferred_ = deferred;
  if (wasDeferred && !deferred) realResort();
}

void QeSortedArray::realResort() { std::stable_sort(objects_.begin(), objects_.end(), before); }

size_t QeSortedArray::removeDuplicates() {
  if (objects_.empty()) return 0;
  size_t kept = 1;
  for (size_t i = 1; i < objects_.size(); ++i) {
    // Compares with the last object kept, so in a run of equals the first survives. Until
    // something is dropped, the object moves onto itself, which unique_ptr allows.
    if (objects_[i]->compare(*objects_[kept - 1]) != 0) objects_[kept++] = std::move(objects_[i]);
  }
  size_t removed = objects_.size() - kept;
  objects_.resize(kept);
  return removed;
}
