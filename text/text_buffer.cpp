// The text buffer's edits and scans.
#include "text_buffer.h"

#include <cstring>

namespace {
// Gives the next multiple of 256 at or above length: 0 stays 0, 1 and 256 both give 256, and 257
// gives 512.
int32_t RoundUp256(int32_t length) { return (length + 255) / 256 * 256; }
}  // namespace

XTextBuffer::XTextBuffer() : handle_(_XNewHandle(0)) {}

XTextBuffer::~XTextBuffer() { XDisposeHandle(handle_); }

void XTextBuffer::Lock() {
  if (locks_++ == 0) XHLock(handle_);
}

void XTextBuffer::Unlock() {
  // An unlock without a matching lock does nothing, so the count never falls below zero.
  if (locks_ > 0 && --locks_ == 0) XHUnlock(handle_);
}

bool XTextBuffer::TrimToLength() {
  // Resizing may move the block, so it is refused while a lock promises callers a fixed address.
  if (handle_ == nullptr || locks_ > 0) return false;
  return _XSetHandleSize(handle_, length_) != 0;
}

// Sizes the handle for `length` bytes in steps of 256; false when it could
// not grow (a failed shrink is no failure: the larger block stays).
bool XTextBuffer::Resize(int32_t length) {
  int32_t capacity = RoundUp256(length);
  if (capacity < 256 && length > Capacity()) capacity = 256;
  if (capacity == Capacity()) return true;
  bool growing = capacity > Capacity();
  return _XSetHandleSize(handle_, capacity) != 0 || !growing;
}

bool XTextBuffer::Insert(int32_t offset, const uint8_t* source, int32_t count) {
  if (handle_ == nullptr || locks_ > 0 || offset < 0 || offset > length_ || count < 0 || source == nullptr) {
    return false;
  }
  if (count == 0) return true;
  // Written as a subtraction so that a huge count cannot overflow the sum; with 63,990 bytes held,
  // at most 10 more are taken.
  if (count > kMaxTextLength - length_) return false;
  if (length_ + count > Capacity() && !Resize(length_ + count)) return false;
  // The address is fetched only after Resize, which may have moved the block.
  uint8_t* bytes = MutableBytes();
  // The tail moves up before the new bytes are copied in, or they would overwrite it. Source and
  // target overlap, hence memmove.
  std::memmove(bytes + offset + count, bytes + offset, static_cast<size_t>(length_ - offset));
  std::memcpy(bytes + offset, source, static_cast<size_t>(count));
  length_ += count;
  return true;
}

bool XTextBuffer::Delete(int32_t a, int32_t b) {
  if (handle_ == nullptr || locks_ > 0) return false;
  if (a < 0) a = 0;
  if (b > length_) b = length_;
  // After clamping, an empty range succeeds with nothing done, while a reversed one such as a = 5,
  // b = 3 fails.
  if (a >= b) return a == b;
  uint8_t* bytes = MutableBytes();
  std::memmove(bytes + a, bytes + b, static_cast<size_t>(length_ - b));
  length_ -= b - a;
  // The result can be ignored: the text is already shorter, and a block that would not shrink
  // still holds it.
  Resize(length_);
  return true;
}

bool XTextBuffer::Set(const uint8_t* source, int32_t count) {
  if (handle_ == nullptr || locks_ > 0 || count < 0 || count > kMaxTextLength) return false;
  if (source == nullptr) {
    if (count > Capacity()) return false;
    length_ = count;
    return true;
  }
  // Delete empties the text first, so Insert at 0 has no tail to move. A count of 0 with a
  // non-null source leaves an empty text.
  Delete(0, length_);
  return Insert(0, source, count);
}

std::vector<uint8_t> XTextBuffer::CopyRange(int32_t a, int32_t b) const {
  if (a < 0) a = 0;
  if (b > length_) b = length_;
  if (a >= b) return {};
  return std::vector<uint8_t>(Bytes() + a, Bytes() + b);
}

int32_t XTextBuffer::FindTab(int32_t from, int32_t limit) const {
  if (limit > length_) limit = length_;
  for (int32_t i = from < 0 ? 0 : from; i < limit; ++i) {
    if (Bytes()[i] == kCharTab) return i;
  }
  return limit;
}

int32_t XTextBuffer::FindBreak(int32_t from, uint8_t character) const {
  for (int32_t i = from < 0 ? 0 : from; i < length_; ++i) {
    uint8_t c = Bytes()[i];
    if (c == kCharTab || c == kCharReturn || c == character) return i;
  }
  return length_;
}

// Works backwards in two passes. For "a b", a tab, "c d e" and two blanks (11 bytes), the first
// pass drops the trailing blanks and stops at 9. The second counts the blanks at 7 and 5, meets
// the tab at 3, sets the segment start to 4 and returns 2. Returns are skipped at the end but not
// counted further in.
int32_t XTextBuffer::CountBlanks(int32_t a, int32_t b, int32_t* segmentStart) const {
  if (b > length_) b = length_;
  if (a < 0) a = 0;
  int32_t i = b;
  while (i > a && (Bytes()[i - 1] == kCharBlank || Bytes()[i - 1] == kCharReturn)) --i;  // trailing blanks
  int32_t blanks = 0;
  int32_t start = a;
  for (; i > a; --i) {
    uint8_t c = Bytes()[i - 1];
    if (c == kCharTab) {
      start = i;
      break;
    }
    if (c == kCharBlank) ++blanks;
  }
  if (segmentStart) *segmentStart = start;
  return blanks;
}
