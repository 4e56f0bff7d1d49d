// A doubly linked list whose links live inside the listed objects: each
// object holds an XIntrusiveLinks member, which the list reaches through a
// function it is given once. The list owns nothing; it only joins and
// unjoins objects, so an object may be unlinked while the list is being
// walked as long as the walker has taken its successor first.
#pragma once
#include <cstdint>

struct XIntrusiveLinks {
  void* fNext = nullptr;
  void* fPrevious = nullptr;
};

class XIntrusiveDoubleList {
 public:
  using LinksOf = XIntrusiveLinks& (*)(void* item);
  explicit XIntrusiveDoubleList(LinksOf linksOf) : fLinksOf(linksOf) {}
  XIntrusiveDoubleList(const XIntrusiveDoubleList&) = delete;
  XIntrusiveDoubleList& operator=(const XIntrusiveDoubleList&) = delete;

  void* Head() const { return fHead; }
  void* Tail() const { return fTail; }
  int32_t Count() const { return fCount; }
  void* Next(void* item) const { return fLinksOf(item).fNext; }
  void* Previous(void* item) const { return fLinksOf(item).fPrevious; }

  bool Contains(void* item) const {
    for (void* walk = fHead; walk != nullptr; walk = Next(walk))
      if (walk == item) return true;
    return false;
  }

  void Append(void* item) {
    fLinksOf(item).fNext = nullptr;
    fLinksOf(item).fPrevious = fTail;
    if (fTail != nullptr) fLinksOf(fTail).fNext = item; else fHead = item;
    fTail = item;
    ++fCount;
  }

  // Unlinks the item when it is in the list; false otherwise.
  bool Remove(void* item) {
    if (item == nullptr || !Contains(item)) return false;
    void* next = Next(item);
    void* previous = Previous(item);
    if (previous != nullptr) fLinksOf(previous).fNext = next; else fHead = next;
    if (next != nullptr) fLinksOf(next).fPrevious = previous; else fTail = previous;
    fLinksOf(item) = XIntrusiveLinks{};
    --fCount;
    return true;
  }

  void RemoveAll() {
    while (fHead != nullptr) Remove(fHead);
  }

 private:
  LinksOf fLinksOf;
  void* fHead = nullptr;
  void* fTail = nullptr;
  int32_t fCount = 0;
};
