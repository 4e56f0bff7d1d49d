// Text helpers over terminated and counted byte strings. Case folding is
// ASCII only: the ODBC layer passes identifiers and keywords through these.
#include "qe_text.h"

#include <cstring>

namespace {

// Compares, copies, searches and edits byte strings in place. The comparisons, apart from the raw
// memory one, share one counted loop, and the terminated variants measure their arguments first
// and then call it. Copying and editing work directly in the caller's buffers, which must be large
// enough, as nothing here allocates.
unsigned char foldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int compareCounted(const char* left, size_t leftLength, const char* right, size_t rightLength,
                   bool ignoreCase) {
  size_t common = leftLength < rightLength ? leftLength : rightLength;
  for (size_t i = 0; i < common; ++i) {
    // Unsigned, so that bytes above 127 sort after ASCII whether or not char is signed.
    unsigned char a = static_cast<unsigned char>(left[i]);
    unsigned char b = static_cast<unsigned char>(right[i]);
    if (ignoreCase) {
      // Folding to lower case also affects order: "_" (95) sorts before "Z" taken as "z" (122),
      // but after a plain "Z" (90).
      a = foldCase(a);
      b = foldCase(b);
    }
    if (a != b) return a < b ? -1 : 1;
  }
  // One text is a prefix of the other here, and the shorter goes first: "ab" before "abc".
  if (leftLength == rightLength) return 0;
  return leftLength < rightLength ? -1 : 1;
}

}  // namespace

size_t BUTSTLEN(const char* text) { return std::strlen(text); }

char* BUTSTCPY(char* destination, const char* source) {
  size_t length = std::strlen(source);
  // memmove, with the length taken beforehand, lets source and destination overlap.
  std::memmove(destination, source, length + 1);
  return destination + length;
}

char* BUTSTCAT(char* destination, const char* source) {
  BUTSTCPY(destination + std::strlen(destination), source);
  return destination;
}

int BUTSTCMP(const char* left, const char* right) {
  return compareCounted(left, std::strlen(left), right, std::strlen(right), false);
}

int BUTMMCMP(const void* left, const void* right, size_t count) {
  int result = std::memcmp(left, right, count);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

size_t strCopy(char* destination, const char* source, size_t size) {
  if (size == 0) return 0;
  size_t length = std::strlen(source);
  if (length > size - 1) length = size - 1;
  std::memmove(destination, source, length);
  destination[length] = '\0';
  return length;
}

int strCompare(const char* left, size_t leftLength, const char* right, size_t rightLength) {
  return compareCounted(left, leftLength, right, rightLength, false);
}

int strCompareCi(const char* left, size_t leftLength, const char* right, size_t rightLength) {
  return compareCounted(left, leftLength, right, rightLength, true);
}

int strCompareIntl(const char* left, size_t leftLength, const char* right, size_t rightLength) {
  int withoutCase = compareCounted(left, leftLength, right, rightLength, true);
  // Case decides only between texts that are otherwise equal: "a" comes before "B", yet "A" comes
  // before "a".
  if (withoutCase != 0) return withoutCase;
  return compareCounted(left, leftLength, right, rightLength, false);
}

int strEqualCi(const char* left, const char* right) {
  return compareCounted(left, std::strlen(left), right, std::strlen(right), true) == 0;
}

const char* strFind(const char* text, const char* pattern) { return std::strstr(text, pattern); }

const char* strFindCi(const char* text, const char* pattern) {
  size_t patternLength = std::strlen(pattern);
  // The second condition lets an empty pattern match at once, even in an empty text.
  for (const char* at = text; *at != '\0' || patternLength == 0; ++at) {
    if (std::strlen(at) < patternLength) return nullptr;
    if (compareCounted(at, patternLength, pattern, patternLength, true) == 0) return at;
  }
  return nullptr;
}

const char* strFindReverse(const char* text, const char* pattern) {
  const char* last = nullptr;
  // Moving on by one byte finds overlapping matches too: "aa" in "aaa" gives position 1.
  for (const char* at = std::strstr(text, pattern); at != nullptr; at = std::strstr(at + 1, pattern)) {
    last = at;
    // An empty pattern matches at the terminator as well; going on from there would read past the
    // text.
    if (*at == '\0') break;
  }
  return last;
}

size_t strRightTrim(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
  text[length] = '\0';
  return length;
}

size_t strRemoveQuotes(char* text, char quote) {
  size_t length = std::strlen(text);
  // Text without the quote at both ends is left as it is, doubled quotes included.
  if (length < 2 || text[0] != quote || text[length - 1] != quote) return length;
  size_t out = 0;
  for (size_t in = 1; in + 1 < length; ++in) {
    text[out++] = text[in];
    // The bound in + 2 < length keeps the closing quote from counting as half of a pair. 'it''s'
    // becomes it's, and 4 is returned.
    if (text[in] == quote && in + 2 < length && text[in + 1] == quote) ++in;
  }
  text[out] = '\0';
  return out;
}
