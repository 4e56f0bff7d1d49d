// The text buffer's edits and scans.
#include "text_buffer.h"

#include <cstring>

namespace {
int32_t RoundUp256(int32_t length) { return (length + 255) / 256 * 256; }
}  // namespace

void XTextBuffer::Resize(int32_t length) {
  int32_t capacity = RoundUp256(length);
  if (capacity < 256 && length > Capacity()) capacity = 256;
  if (capacity != Capacity()) bytes_.resize(static_cast<size_t>(capacity));
}

bool XTextBuffer::Insert(int32_t offset, const uint8_t* source, int32_t count) {
  if (locks_ > 0 || offset < 0 || offset > length_ || count < 0 || source == nullptr) return false;
  if (count == 0) return true;
  if (count > kMaxTextLength - length_) return false;
  if (length_ + count > Capacity()) Resize(length_ + count);
  std::memmove(bytes_.data() + offset + count, bytes_.data() + offset, static_cast<size_t>(length_ - offset));
  std::memcpy(bytes_.data() + offset, source, static_cast<size_t>(count));
  length_ += count;
  return true;
}

bool XTextBuffer::Delete(int32_t a, int32_t b) {
  if (locks_ > 0) return false;
  if (a < 0) a = 0;
  if (b > length_) b = length_;
  if (a >= b) return a == b;
  std::memmove(bytes_.data() + a, bytes_.data() + b, static_cast<size_t>(length_ - b));
  length_ -= b - a;
  Resize(length_);
  return true;
}

bool XTextBuffer::Set(const uint8_t* source, int32_t count) {
  if (locks_ > 0 || count < 0 || count > kMaxTextLength) return false;
  if (source == nullptr) {
    if (count > Capacity()) return false;
    length_ = count;
    return true;
  }
  Delete(0, length_);
  return Insert(0, source, count);
}

std::vector<uint8_t> XTextBuffer::CopyRange(int32_t a, int32_t b) const {
  if (a < 0) a = 0;
  if (b > length_) b = length_;
  if (a >= b) return {};
  return std::vector<uint8_t>(bytes_.begin() + a, bytes_.begin() + b);
}

int32_t XTextBuffer::FindTab(int32_t from, int32_t limit) const {
  if (limit > length_) limit = length_;
  for (int32_t i = from < 0 ? 0 : from; i < limit; ++i) {
    if (bytes_[i] == kCharTab) return i;
  }
  return limit;
}

int32_t XTextBuffer::FindBreak(int32_t from, uint8_t character) const {
  for (int32_t i = from < 0 ? 0 : from; i < length_; ++i) {
    uint8_t c = bytes_[i];
    if (c == kCharTab || c == kCharReturn || c == character) return i;
  }
  return length_;
}

int32_t XTextBuffer::CountBlanks(int32_t a, int32_t b, int32_t* segmentStart) const {
  if (b > length_) b = length_;
  if (a < 0) a = 0;
  int32_t i = b;
  while (i > a && (bytes_[i - 1] == kCharBlank || bytes_[i - 1] == kCharReturn)) --i;  // trailing blanks
  int32_t blanks = 0;
  int32_t start = a;
  for (; i > a; --i) {
    uint8_t c = bytes_[i - 1];
    if (c == kCharTab) {
      start = i;
      break;
    }
    if (c == kCharBlank) ++blanks;
  }
  if (segmentStart) *segmentStart = start;
  return blanks;
}
