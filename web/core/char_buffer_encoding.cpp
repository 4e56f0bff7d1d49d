// CharBuffer's translations and encodings for text that leaves the plug-in:
// the Macintosh and Windows character sets, URL and HTML encoding (both
// translate to Windows-1252 first and grow by exactly the characters each
// escape needs), the header normalisation of format files, and reading a
// whole file.
#include <cstdio>
#include <cstring>

#include "char_buffer.h"
#include "char_translation.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tabulo::web {
namespace {

// Whatever is not let through gets escaped, among it the space, '%', '/' and '_'.
bool PassesUrlEncoding(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c == 33 || c == 39 || c == 40 || c == 41 || c == 42 || c == 44 || c == 45 || c == 46;
}

}  // namespace

void CharBuffer::MacToAnsi() {
  // The cast keeps bytes from 128 up from indexing the table with a negative number where char is
  // signed.
  for (int i = 0; i < length_; ++i) text_[i] = char(MacToAnsiTable[uint8_t(text_[i])]);
}

void CharBuffer::AnsiToMac() {
  for (int i = 0; i < length_; ++i) text_[i] = char(AnsiToMacTable[uint8_t(text_[i])]);
}

// bytes must not point into this buffer, since growing frees the old storage and the move shifts
// the tail. pos may be anywhere from 0 to length_.
void CharBuffer::InsertExactly(int pos, const char* bytes, int count) {
  if (capacity_ - length_ < count) Grow(length_ + count);
  std::memmove(text_ + pos + count, text_ + pos, size_t(length_ - pos));
  std::memcpy(text_ + pos, bytes, size_t(count));
  length_ += count;
  Terminate();
}

void CharBuffer::URLEncode() {
  if (length_ == 0 || urlEncoded_ || htmlEncoded_) return;
  // Done before the scan so that the escapes carry Windows codes; the flag test above keeps a
  // second call from translating again.
  MacToAnsi();
  for (int i = 0; i < length_; ++i) {
    const uint8_t c = uint8_t(text_[i]);
    if (PassesUrlEncoding(c)) continue;
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02x", c);
    // The percent sign takes the character's place; its two digits go in after it.
    if (capacity_ - length_ < 2) Grow(capacity_ + 2);
    text_[i] = '%';
    InsertExactly(i + 1, escape + 1, 2);
    // Skips the two digits just inserted: a space at i = 1 becomes %20 at 1 to 3, and the loop
    // goes on at 4.
    i += 2;
  }
  urlEncoded_ = 1;
}

void CharBuffer::HTMLEncode(bool lineBreaks) {
  if (length_ == 0 || urlEncoded_ || htmlEncoded_) return;
  MacToAnsi();
  for (int i = 0; i < length_; ++i) {
    const uint8_t c = uint8_t(text_[i]);
    if (c == 34 || c == 38 || c == 60 || c == 62 || c >= 127) {
      char entity[8];
      const int count = std::snprintf(entity, sizeof entity, "&#%u;", unsigned(c));
      // The longest entity, such as &#255;, has 6 characters and replaces one, so room for 5 more
      // is enough.
      if (capacity_ - length_ < 5) Grow(capacity_ + 5);
      text_[i] = entity[0];
      InsertExactly(i + 1, entity + 1, count - 1);
      // For '&' the entity is &#38; and count is 5; moving on by 4 keeps its characters from being
      // scanned again.
      i += count - 1;
    } else if (lineBreaks && (c == 10 || c == 13)) {
      if (capacity_ - length_ < 3) Grow(capacity_ + 3);
      text_[i] = '<';
      InsertExactly(i + 1, "br>", 3);
      i += 3;
    }
  }
  htmlEncoded_ = 1;
}

void CharBuffer::NormalizeHeader() {
  const int http = FindNoCase("HTTP", 0, 0);
  if (http < 0) return;
  // Text before "HTTP" is dropped; a text without it is left alone.
  if (http > 0) {
    std::memmove(text_, text_ + http, size_t(length_ - http));
    length_ -= http;
    Terminate();
  }
  for (int i = 0; i < length_; ++i) {
    if (text_[i] != '\r' || (i + 1 < length_ && text_[i + 1] == '\n')) continue;
    // A lone CR straight after a CR LF pair is dropped rather than completed: CR LF CR X becomes
    // CR LF X.
    if (i >= 2 && text_[i - 2] == '\r' && text_[i - 1] == '\n') {
      std::memmove(text_ + i, text_ + i + 1, size_t(length_ - i - 1));
      --length_;
      Terminate();
      --i;  // the same position again
      continue;
    }
    // This method never grows the buffer: when it is full, the work stops here and the rest stays
    // as it is.
    if (capacity_ - length_ <= 0) return;
    std::memmove(text_ + i + 2, text_ + i + 1, size_t(length_ - i - 1));
    text_[i + 1] = '\n';
    ++length_;
    Terminate();
  }
  const bool endsWithLineEnd = length_ >= 2 && text_[length_ - 2] == '\r' && text_[length_ - 1] == '\n';
  if (!endsWithLineEnd && capacity_ - length_ >= 2) {
    text_[length_++] = '\r';
    text_[length_++] = '\n';
    Terminate();
  }
}

// The file's bytes go after any text already held; a fixed-size buffer with storage takes only
// what fits.
int16_t CharBuffer::ReadFromFile(WebFileHandle file) {
#ifdef _WIN32
  const DWORD reported = GetFileSize(file, nullptr);
  const long long size = reported == INVALID_FILE_SIZE ? -1 : (long long)reported;
#else
  struct stat status;
  const long long size = fstat(file, &status) == 0 ? (long long)status.st_size : -1;
#endif
  int16_t result = -50;
  if (size >= 1 && size < 0x7FFFFFFF) {
    int wanted = int(size);
    if (!text_) {
      text_ = new char[size_t(wanted) + 1]();
      capacity_ = wanted;
      length_ = 0;
    } else if (capacity_ - length_ < wanted) {
      if (growStep_ > 0)
        GrowBySteps(wanted - (capacity_ - length_));
      else
        wanted = capacity_ - length_;
    }
    long long got = 0;
#ifdef _WIN32
    DWORD read = 0;
    if (wanted > 0 && ReadFile(file, text_ + length_, DWORD(wanted), &read, nullptr)) got = read;
#else
    if (wanted > 0) {
      const ssize_t read = ::read(file, text_ + length_, size_t(wanted));
      got = read > 0 ? read : 0;
    }
#endif
    length_ += int(got);
    Terminate();
    // The result reports the size check, while length_ shows how much was read.
    result = 0;
  }
#ifdef _WIN32
  CloseHandle(file);
#else
  close(file);
#endif
  return result;
}

}  // namespace tabulo::web
