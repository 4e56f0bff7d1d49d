// Makes a list the current list for the length of one operation and puts the
// list handle's lock state back afterwards, so operations nest (a scroll
// notifier or a row text built from another list) without losing either.
#pragma once
#include <cstdint>
#include "list_record.h"

class ListScope {
 public:
  explicit ListScope(LMList list);
  ~ListScope();
  ListScope(const ListScope&) = delete;
  ListScope& operator=(const ListScope&) = delete;

 private:
  LMList list_;
  LMList previous_;
  uint8_t state_ = 0;
};
