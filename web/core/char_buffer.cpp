// CharBuffer's storage: construction, assignment, growth, appends and
// comparisons. Storage comes from the global allocation operator, so a
// failed growth throws std::bad_alloc and leaves the previous storage in
// place; new storage starts zeroed so that lengthening a buffer never exposes
// unset bytes.
#include "char_buffer.h"

#include <cstring>
#include <string>

namespace tabulo::web {
namespace {

// Borrowed: nothing here deletes it, so the installed object must stay alive until another pointer
// or null replaces it.
PluginStringLists* g_stringLists = nullptr;

char* NewStorage(int capacity) { return new char[size_t(capacity) + 1](); }

}  // namespace

void InstallPluginStringLists(PluginStringLists* lists) { g_stringLists = lists; }
PluginStringLists* InstalledPluginStringLists() { return g_stringLists; }

void CharBuffer::Init(int growStep) {
  text_ = nullptr;
  capacity_ = 0;
  length_ = 0;
  urlEncoded_ = 0;
  htmlEncoded_ = 0;
  growStep_ = growStep;
}

CharBuffer::CharBuffer(int capacity, int growStep) {
  Init(growStep);
  if (capacity > 0) {
    text_ = NewStorage(capacity);
    capacity_ = capacity;
  }
}

CharBuffer::CharBuffer(int count, const char* bytes, int growStep) {
  Init(growStep);
  if (count > 0 && bytes) {
    text_ = NewStorage(count);
    capacity_ = length_ = count;
    std::memcpy(text_, bytes, size_t(count));
  }
}

CharBuffer::CharBuffer(const char* s, int growStep) {
  Init(growStep);
  const int count = s ? int(std::strlen(s)) : 0;
  if (count > 0) {
    text_ = NewStorage(count);
    capacity_ = length_ = count;
    std::memcpy(text_, s, size_t(count));
  }
}

// The first byte is the length: 3 'a' 'b' 'c' gives "abc". At most 255 characters can follow, and
// NULs among them are kept.
CharBuffer::CharBuffer(const unsigned char* lengthPrefixed, int growStep) {
  Init(growStep);
  if (lengthPrefixed && lengthPrefixed[0] > 0) {
    text_ = NewStorage(lengthPrefixed[0]);
    capacity_ = length_ = lengthPrefixed[0];
    std::memcpy(text_, lengthPrefixed + 1, lengthPrefixed[0]);
  }
}

CharBuffer::CharBuffer(const CharBuffer& other) {
  Init(other.growStep_);
  if (other.capacity_ > 0) {
    text_ = NewStorage(other.capacity_);
    capacity_ = other.capacity_;
    // Assign leaves the flags alone, so the copy stays marked as encoded and is not encoded a
    // second time.
    urlEncoded_ = other.urlEncoded_;
    htmlEncoded_ = other.htmlEncoded_;
    Assign(other.text_);
  }
}

CharBuffer::~CharBuffer() { delete[] text_; }

CharBuffer& CharBuffer::operator=(const char* s) {
  if (!s) s = "";
  // Without this a fixed-size buffer that has no storage would find no room in Append and stay
  // empty.
  if (!text_) {
    const int count = int(std::strlen(s));
    text_ = NewStorage(count);
    capacity_ = count;
  }
  Assign(s);
  return *this;
}

CharBuffer& CharBuffer::operator=(const CharBuffer& other) {
  if (this == &other) return *this;
  if (other.length_ == 0) {
    SetLength(0);
    return *this;
  }
  if (!text_) {
    text_ = NewStorage(other.length_);
    capacity_ = other.length_;
  }
  Assign(other.text_);
  return *this;
}

CharBuffer& CharBuffer::operator=(const std::vector<char>& range) {
  const int size = int(range.size());
  if (size == 0) {
    SetLength(0);
    return *this;
  }
  if (!text_) {
    text_ = NewStorage(size);
    capacity_ = size;
  } else if (growStep_ > 0 && capacity_ < size) {
    GrowBySteps(size - capacity_);
  }
  const int count = size < capacity_ ? size : capacity_;
  std::memcpy(text_, range.data(), size_t(count));
  length_ = count;
  Terminate();
  return *this;
}

void CharBuffer::Assign(const char* s) {
  // The first Terminate could write a NUL over the start of a source lying in this storage, so
  // such a text is copied out first.
  if (s && text_ && s >= text_ && s <= text_ + capacity_) {
    const std::string own(s);  // a text inside this buffer's own storage
    length_ = 0;
    Terminate();
    Append(own.c_str());
    return;
  }
  length_ = 0;
  Terminate();
  Append(s);
}

void CharBuffer::Clear() {
  SetLength(0);
  urlEncoded_ = htmlEncoded_ = 0;
}

// n is held between 0 and the capacity. Lengthening shows what the storage holds past the old end:
// zeros, or remains of an earlier, longer text.
void CharBuffer::SetLength(int n) {
  if (n < 0) n = 0;
  if (n > capacity_) n = capacity_;
  if (text_) {
    length_ = n;
    Terminate();
  }
  if (n == 0) urlEncoded_ = htmlEncoded_ = 0;
}

// newCapacity must be at least length_, since that many bytes are copied.
void CharBuffer::Grow(int newCapacity) {
  char* storage = NewStorage(newCapacity);
  if (text_) {
    std::memcpy(storage, text_, size_t(length_));
    delete[] text_;
  } else {
    length_ = 0;
  }
  text_ = storage;
  capacity_ = newCapacity;
  Terminate();
}

void CharBuffer::GrowBySteps(int n) {
  if (growStep_ <= 0 || n <= 0) return;
  // Rounds up: with a step of 16, n = 17 gives (17 + 15) / 16 = 2 steps, so 32 more characters.
  const int steps = (n + growStep_ - 1) / growStep_;
  Grow(capacity_ + steps * growStep_);
}

// May return fewer than n, so callers must copy only the count returned: a fixed-size buffer of
// capacity 10 holding 8 characters answers 2 for n = 5.
int CharBuffer::MakeRoom(int n) {
  const int room = capacity_ - length_;
  if (n <= room) return n;
  if (growStep_ > 0) {
    GrowBySteps(n - room);
    return n;
  }
  return room;
}

CharBuffer& CharBuffer::operator+=(const CharBuffer& other) {
  // The end index is inclusive; an empty source gives -1, which PutRange turns away because from
  // exceeds to.
  AppendRange(other, 0, other.length_ - 1);
  return *this;
}

CharBuffer& CharBuffer::operator+=(const char* s) {
  Append(s);
  return *this;
}

CharBuffer& CharBuffer::operator+=(char c) {
  // Also true without storage, where both are 0, so text_ exists by the time the character is
  // written.
  if (length_ == capacity_) {
    if (growStep_ <= 0) return *this;
    GrowBySteps(1);
  }
  text_[length_++] = c;
  Terminate();
  return *this;
}

void CharBuffer::Append(const char* s) {
  if (s) AppendBytes(s, int(std::strlen(s)));
}

void CharBuffer::AppendBytes(const char* bytes, int count) {
  if (!bytes || count <= 0) return;
  count = MakeRoom(count);
  if (count <= 0) return;
  std::memmove(text_ + length_, bytes, size_t(count));
  length_ += count;
  Terminate();
}

// Goes through strlen, so unlike operator+= a zero character adds nothing.
void CharBuffer::AppendChar(char c) {
  const char one[2] = {c, 0};
  Append(one);
}

void CharBuffer::AppendNumber(int n) { Append(std::to_string(n).c_str()); }

void CharBuffer::AppendIndString(int list, int index) {
  if (!g_stringLists) return;
  CharBuffer entry(0, 256);
  // The virtual operator+= is used, so a derived buffer receives the entry through its own
  // override.
  if (g_stringLists->GetPluginListString(list, index, entry)) *this += entry;
}

void CharBuffer::AppendRange(const CharBuffer& source, int from, int to) { PutRange(length_, source, from, to); }

void CharBuffer::PutRange(int pos, const CharBuffer& source, int from, int to) {
  if (from < 0 || to >= source.length_ || pos < 0) return;
  // An end of 0 means up to the last character of the source.
  if (to == 0) to = source.length_ - 1;
  if (from > to) return;
  // With capacity 16, pos 14 and five characters to put, 2 fit, so growth is asked for the missing
  // 3.
  if (growStep_ > 0 && capacity_ - pos < to - from + 1) GrowBySteps(to - from + 1 - (capacity_ - pos));
  for (; from <= to && pos < capacity_; ++from, ++pos) {
    text_[pos] = source.text_[from];
    // Writing inside the present text keeps its length and tail; only going past the end lengthens
    // it.
    if (pos >= length_) {
      length_ = pos + 1;
      Terminate();
    }
  }
}

bool CharBuffer::operator==(const char* s) const {
  // A buffer without storage equals null but not "".
  if (!text_) return s == nullptr;
  return s && std::strcmp(text_, s) == 0;
}

bool CharBuffer::operator==(const CharBuffer& other) const {
  if (!text_ || !other.text_) return !text_ && !other.text_;
  return std::strcmp(text_, other.text_) == 0;
}

bool CharBuffer::operator<(const CharBuffer& other) const {
  // Tested first so that of two buffers without storage neither is less than the other, as a
  // strict ordering needs.
  if (!other.text_) return false;
  if (!text_) return true;
  return std::strcmp(text_, other.text_) < 0;
}

bool operator==(const char* s, const CharBuffer& buffer) { return buffer == s; }
bool operator!=(const char* s, const CharBuffer& buffer) { return !(buffer == s); }

}  // namespace tabulo::web
