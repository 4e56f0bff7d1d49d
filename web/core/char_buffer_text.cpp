// CharBuffer's reading and in-place text operations: positions, tokens,
// ranges, numbers, case-insensitive searches (ASCII letters fold, as the C
// library's tolower does in the default locale), white space and
// replacements. Positions out of range are clamped or make the operation do
// nothing; none reads or writes outside the storage.
#include <cstdlib>
#include <cstring>
#include <string>

#include "char_buffer.h"

namespace tabulo::web {
namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char RaiseCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool IsTokenLead(char c) { return c == ' ' || c == '<' || c == '\t'; }
bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
// Vertical tab and form feed are left out, unlike in IsWhiteSpace, so Trim keeps them while
// CollapseSpaces turns them into blanks.
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Drops trailing blanks and tabs from a token, through its own SetLength.
void DropTrailingBlanks(CharBuffer& out) {
  int length = out.Length();
  while (length > 0 && IsBlankOrTab(out.Text()[length - 1])) --length;
  if (length != out.Length()) out.SetLength(length);
}

}  // namespace

char CharBuffer::CharAt(int pos) const {
  if (!text_ || length_ == 0) return 0;
  if (pos < 0) return text_[0];
  if (pos >= length_) return text_[length_ - 1];
  return text_[pos];
}

void CharBuffer::GetPString(unsigned char* out) const {
  // The first byte holds the length, so at most 255 characters fit: a text of 300 is cut there.
  // out needs room for up to 256 bytes and gets no terminator.
  const int count = length_ < 255 ? length_ : 255;
  out[0] = uint8_t(count);
  if (count > 0) std::memcpy(out + 1, text_, size_t(count));
}

// Appends to out and leaves pos where copying stopped. The leading skip is bounded by the length
// and not by end; when it passes end, nothing is copied.
void CharBuffer::CopyRange(int& pos, CharBuffer& out, int end, bool trim) const {
  if (length_ == 0 || pos < 0 || pos >= length_ || pos >= end) return;
  if (trim)
    while (pos < length_ && IsTokenLead(text_[pos])) ++pos;
  for (; pos < end && pos < length_; ++pos) out += text_[pos];
  if (trim) DropTrailingBlanks(out);
}

void CharBuffer::NextToken(int& pos, CharBuffer& out, char delimiter) const {
  if (length_ == 0 || pos < 0 || pos >= length_) return;
  while (pos < length_ && IsTokenLead(text_[pos])) ++pos;
  if (delimiter != 0) {
    for (; pos < length_ && text_[pos] != delimiter; ++pos) out += text_[pos];
    DropTrailingBlanks(out);
    return;
  }
  // A token opened by a quote or a colon runs to the next quote, blanks included. pos is left on
  // that quote, not behind it.
  if (pos < length_ && (text_[pos] == '"' || text_[pos] == ':')) {
    for (++pos; pos < length_ && text_[pos] != '"'; ++pos) out += text_[pos];
    return;
  }
  for (; pos < length_; ++pos) {
    const char c = text_[pos];
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '>') break;
    out += c;
  }
}

int CharBuffer::ToInteger() const {
  if (length_ == 0) return 0;
  int pos = 0;
  // Only a minus in the very first place counts; other non-digits are passed over, so "1,234"
  // gives 1234 and "12.5" gives 125.
  const bool negative = text_[0] == '-';
  if (negative) pos = 1;
  uint32_t value = 0;  // wraps like the 32-bit arithmetic it stands for
  for (; pos < length_; ++pos)
    if (IsDigit(text_[pos])) value = value * 10u + uint32_t(text_[pos] - '0');
  return int(negative ? 0u - value : value);
}

double CharBuffer::ToDouble() const {
  if (length_ == 0) return 0;
  CharBuffer integerPart(0, 64);
  CharBuffer fractionPart(0, 64);
  if (FindCharNoCase('.', 0, 0) < 0) {
    integerPart = *this;
  } else {
    int pos = 0;
    NextToken(pos, integerPart, '.');
    ++pos;
    NextToken(pos, fractionPart, 0);
  }
  // The sign is taken from the text, since the integer part of "-0.5" is 0 and could not carry it
  // into the sum: 0 + 0.5 is negated at the end.
  const bool negative = integerPart.length_ > 0 && integerPart.text_[0] == '-';
  double integer = 0;
  for (int i = 0; i < integerPart.length_; ++i)
    if (IsDigit(integerPart.text_[i])) integer = integer * 10 + (integerPart.text_[i] - '0');
  double fraction = 0;
  // Each digit weighs a tenth of the one before: "25" gives 2 * 0.1 + 5 * 0.01 = 0.25.
  double factor = 0.1;
  for (int i = 0; i < fractionPart.length_; ++i) {
    if (!IsDigit(fractionPart.text_[i])) continue;
    fraction += (fractionPart.text_[i] - '0') * factor;
    factor *= 0.1;
  }
  return (negative ? -1 : 1) * (integer + fraction);
}

// Only spaces count as blank: a tab makes this false, an empty buffer true.
bool CharBuffer::IsBlank() const {
  if (!text_) return length_ == 0;
  for (int i = 0; i < length_; ++i)
    if (text_[i] != ' ') return false;
  return true;
}

int CharBuffer::TakeNumberSuffix() {
  int separator = -1;
  // The bounds leave at least one character on either side of the separator, which also keeps the
  // look at separator - 1 below in range. "Name.12" gives 12 and leaves "Name"; "a::5" gives 0 and
  // stays whole.
  for (int i = length_ - 2; i >= 1; --i) {
    if (text_[i] == '.' || text_[i] == ':') {
      separator = i;
      break;
    }
  }
  if (separator < 0) return 0;
  if (text_[separator] == ':' && text_[separator - 1] == ':') return 0;
  for (int i = separator + 1; i < length_; ++i)
    if (text_[i] != ' ' && !IsDigit(text_[i])) return 0;
  const long number = std::atol(text_ + separator + 1);
  length_ = separator;
  Terminate();
  return int(number);
}

int CharBuffer::FindNoCase(const char* s, int start, int count) const {
  if (length_ == 0 || !s || !*s) return -1;
  if (start < 0) start = 0;
  if (start >= length_) return -1;
  // count limits where a match may begin, not where it ends: start 2 and count 3 try positions 2
  // to 4. A count of 0 or less searches to the end.
  const int last = (count > 0 && start + count - 1 < length_) ? start + count - 1 : length_ - 1;
  for (int pos = start; pos <= last; ++pos) {
    int i = 0;
    // The terminator stops the comparison: it never equals a character of s.
    while (s[i] && FoldCase(text_[pos + i]) == FoldCase(s[i])) ++i;
    if (!s[i]) return pos;
  }
  return -1;
}

int CharBuffer::FindCharNoCase(char c, int start, int count) const {
  const char one[2] = {c, 0};
  return FindNoCase(one, start, count);
}

int CharBuffer::ReverseFindCharNoCase(char c, int start) const {
  if (length_ == 0 || start < 0) return -1;
  if (start >= length_) start = length_ - 1;
  for (int pos = start; pos >= 0; --pos)
    if (FoldCase(text_[pos]) == FoldCase(c)) return pos;
  return -1;
}

void CharBuffer::ToLower() {
  for (int i = 0; i < length_; ++i) text_[i] = FoldCase(text_[i]);
}

void CharBuffer::ToUpper() {
  for (int i = 0; i < length_; ++i) text_[i] = RaiseCase(text_[i]);
}

void CharBuffer::CollapseSpaces() {
  int out = 0;
  for (int in = 0; in < length_;) {
    if (IsWhiteSpace(text_[in])) {
      while (in < length_ && IsWhiteSpace(text_[in])) ++in;
      // A run at either end also leaves one blank. out never passes in, so nothing unread is
      // overwritten.
      text_[out++] = ' ';
    } else {
      text_[out++] = text_[in++];
    }
  }
  if (text_) {
    length_ = out;
    Terminate();
  }
}

void CharBuffer::Trim() {
  if (length_ == 0) return;
  int first = 0;
  int end = length_;
  while (first < end && IsTrimmed(text_[first])) ++first;
  while (end > first && IsTrimmed(text_[end - 1])) --end;
  std::memmove(text_, text_ + first, size_t(end - first));
  length_ = end - first;
  Terminate();
}

void CharBuffer::ReplaceChars(const char* set, char c) {
  if (!set) return;
  // strchr also finds the set's own terminator, so without the test for 0 a zero byte in the text
  // would match every set.
  for (int i = 0; i < length_; ++i)
    if (text_[i] != 0 && std::strchr(set, text_[i])) text_[i] = c;
}

void CharBuffer::ReplaceNoCase(const char* findText, const char* withText) {
  if (!findText) return;
  // Copies, since either text may lie inside this buffer's own storage.
  const std::string find(findText);
  const std::string with(withText ? withText : "");
  // Only the first match is replaced, and an empty findText matches nothing.
  const int at = FindNoCase(find.c_str(), 0, 0);
  if (at < 0) return;
  const int findLength = int(find.size());
  const int withLength = int(with.size());
  // The tail behind the match has to move before the new text is written over it. In "abcdef",
  // replacing "cd" with "xyz" gives at 2 and tail 2; the tail moves from 4 to 5 and the length
  // becomes 7.
  const int tail = length_ - at - findLength;
  if (withLength > findLength) {
    const int newLength = length_ - findLength + withLength;
    if (newLength > capacity_) Grow(newLength);  // exactly the shortfall
    std::memmove(text_ + at + withLength, text_ + at + findLength, size_t(tail));
  } else if (withLength < findLength) {
    std::memmove(text_ + at + withLength, text_ + at + findLength, size_t(tail));
  }
  std::memcpy(text_ + at, with.data(), size_t(withLength));
  length_ = at + withLength + tail;
  Terminate();
}

void CharBuffer::ReplaceNoCase(const char* find, const CharBuffer& with) { ReplaceNoCase(find, with.CStr()); }

}  // namespace tabulo::web
