// LIKE matching by the classic two-pointer walk with one back-up point: on a
// mismatch after an any-run wildcard the text position advances by one and
// matching resumes behind the wildcard. Linear in practice, never recursive.
#include "qe_like.h"

namespace {

unsigned char fold(unsigned char c, bool ignoreCase) {
  return (ignoreCase && c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

size_t trimmedLength(const char* text, size_t length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

}  // namespace

int strLike(const char* text, size_t textLength, const char* pattern, size_t patternLength, char anyRun,
            char oneCharacter, char escape, int flags) {
  bool ignoreCase = (flags & kQeLikeIgnoreCase) != 0;
  if ((flags & kQeLikeExactBlanks) == 0) {
    textLength = trimmedLength(text, textLength);
    patternLength = trimmedLength(pattern, patternLength);
  }
  size_t t = 0;
  size_t p = 0;
  size_t backupPattern = patternLength + 1;  // none yet
  size_t backupText = 0;
  while (t < textLength) {
    if (p < patternLength) {
      char c = pattern[p];
      if (c == anyRun && c != escape) {
        backupPattern = ++p;
        backupText = t;
        continue;
      }
      bool literal = escape != 0 && c == escape && p + 1 < patternLength;
      if (literal) c = pattern[p + 1];
      if ((!literal && c == oneCharacter) ||
          fold(static_cast<unsigned char>(c), ignoreCase) == fold(static_cast<unsigned char>(text[t]), ignoreCase)) {
        p += literal ? 2 : 1;
        ++t;
        continue;
      }
    }
    if (backupPattern > patternLength) return 0;
    p = backupPattern;
    t = ++backupText;
  }
  while (p < patternLength && pattern[p] == anyRun) ++p;
  return p == patternLength ? 1 : 0;
}
