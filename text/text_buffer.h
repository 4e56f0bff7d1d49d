// The characters of a text record: bytes in the Macintosh character set,
// 13 (return) ending a paragraph and 9 a tab, at most 64,000 of them, kept in
// a relocatable handle of the core library that callers may be given. The
// capacity (the handle's size) grows and shrinks in steps of 256 bytes; a
// failed shrink keeps the larger block. Scans used by layout and
// justification live here too.
#pragma once
#include <cstdint>
#include <vector>

#include "core/xcore.h"

constexpr int32_t kMaxTextLength = 64000;
constexpr uint8_t kCharTab = 9;
constexpr uint8_t kCharReturn = 13;
constexpr uint8_t kCharBlank = 32;

class XTextBuffer {
 public:
  XTextBuffer();
  ~XTextBuffer();
  XTextBuffer(const XTextBuffer&) = delete;
  XTextBuffer& operator=(const XTextBuffer&) = delete;

  // False when the handle could not be made.
  bool IsUsable() const { return handle_ != nullptr; }
  XHandle Handle() const { return handle_; }
  int32_t Length() const { return length_; }
  int32_t Capacity() const { return handle_ ? XGetHandleSize(handle_) : 0; }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(*handle_); }
  uint8_t At(int32_t offset) const { return Bytes()[offset]; }

  // The lock count nests: the first lock locks the handle, the last unlock
  // unlocks it. Edits are refused while it is locked.
  void Lock();
  void Unlock();
  bool IsLocked() const { return locks_ > 0; }
  // Sets the handle's size to the text length (for callers given the handle).
  bool TrimToLength();

  bool Insert(int32_t offset, const uint8_t* source, int32_t count);
  bool Delete(int32_t a, int32_t b);
  // Replaces the whole text; with a null source only the length changes,
  // over what the buffer already holds (never past its capacity).
  bool Set(const uint8_t* source, int32_t count);
  std::vector<uint8_t> CopyRange(int32_t a, int32_t b) const;

  // Offset of the next tab in [from, limit), else limit.
  int32_t FindTab(int32_t from, int32_t limit) const;
  // Offset of the next tab, return or `character` at or after `from`, else
  // the text length.
  int32_t FindBreak(int32_t from, uint8_t character) const;
  // Blanks between words in [a, b) after its last tab: scanning back from b,
  // trailing blanks do not count and a tab stops the count; `segmentStart`
  // gets the offset after that tab (a when none).
  int32_t CountBlanks(int32_t a, int32_t b, int32_t* segmentStart) const;

 private:
  bool Resize(int32_t length);
  uint8_t* MutableBytes() { return reinterpret_cast<uint8_t*>(*handle_); }

  XHandle handle_ = nullptr;
  int32_t length_ = 0;
  int32_t locks_ = 0;
};
