// Counted texts and their builders.
#include "qe_string.h"

#include <algorithm>
#include <cstring>

#include "qe_memory.h"

// Manages counted text that is either owned, in a ramAlloc block, or borrowed, with owns_ telling
// release whether to free it. The substring and replace helpers work on top of it by offset,
// clamping to the length of the text they are given.
QeString::~QeString() { release(); }

void QeString::release() {
  if (owns_) ramFree(const_cast<char*>(text_));
  text_ = nullptr;
  length_ = 0;
  owns_ = false;
}

bool QeString::setText(const char* text, size_t length) {
  auto* copy = static_cast<char*>(ramAlloc(length + 1));
  if (copy == nullptr) return false;
  if (length > 0) std::memcpy(copy, text, length);
  copy[length] = '\0';
  // Released only after the copy, so the source may lie in the current text, and a failed
  // allocation leaves the old text in place.
  release();
  text_ = copy;
  length_ = length;
  owns_ = true;
  return true;
}

void QeString::attach(const char* text, size_t length) {
  release();
  text_ = text;
  length_ = text == nullptr ? 0 : length;
}

void QeString::detach() {
  text_ = nullptr;
  length_ = 0;
  owns_ = false;
}

int QeString::compare(const QeObject& other) const {
  // The cast is unchecked, so other must be a QeString; mixed object types must not share one
  // sorted container.
  const auto& right = static_cast<const QeString&>(other);
  size_t common = std::min(length_, right.length_);
  int result = common == 0 ? 0 : std::memcmp(text(), right.text(), common);
  if (result != 0) return result < 0 ? -1 : 1;
  return length_ == right.length_ ? 0 : (length_ < right.length_ ? -1 : 1);
}

void QeSubString::set(const QeString& base, size_t offset, size_t length) {
  // Only the address is kept, so base must outlive the substring. On a 10-byte base, offset 7 with
  // length 5 becomes length 3, and offset 12 becomes offset 10 with length 0.
  base_ = &base;
  offset_ = std::min(offset, base.length());
  length_ = std::min(length, base.length() - offset_);
}

void QeReplaceString::copyUpTo(const QeString& source, size_t end) {
  end = std::min(end, source.length());
  // An end at or before the position copies nothing, so bytes already copied or skipped are not
  // repeated.
  if (end > position_) {
    result_.append(source.text() + position_, end - position_);
    position_ = end;
  }
}
