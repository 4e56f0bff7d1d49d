// Word bounds in text. A word is a run of letters and digits; an apostrophe
// between two letters belongs to the word ("don't"). In double-byte code
// sets every byte from 0x80 on counts as part of a word.
#include "intl/case_tables.h"
#include "intl/code_sets.h"
#include "intl/xintl.h"

using namespace xintl_detail;

namespace {

class WordText {
 public:
  WordText(const unsigned char* text, int32_t length, int16_t codeSet)
      : fText(text), fLength(length), fCodeSet(codeSet) {}

  bool IsWordAt(int32_t i) const {
    unsigned char c = fText[i];
    if (IsLetterOrDigit(c)) return true;
    bool apostrophe = c == '\'' || c == 0xD5;
    return apostrophe && i > 0 && i + 1 < fLength && IsLetter(fText[i - 1]) && IsLetter(fText[i + 1]);
  }

  int32_t WordStart(int32_t i) const {
    while (i > 0 && IsWordAt(i - 1)) --i;
    return i;
  }

  int32_t WordEnd(int32_t i) const {
    while (i < fLength && IsWordAt(i)) ++i;
    return i;
  }

 private:
  bool IsLetter(unsigned char c) const {
    if (c >= 0x80 && IsDoubleByteCodeSet(fCodeSet)) return true;
    if (UsesRomanTables(fCodeSet)) return kMacClass[c] == kClassLetter;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  bool IsLetterOrDigit(unsigned char c) const { return IsLetter(c) || (c >= '0' && c <= '9'); }

  const unsigned char* fText;
  int32_t fLength;
  int16_t fCodeSet;
};

}  // namespace

int16_t XIUFindWordEx(const unsigned char* text, int32_t length, int32_t start, int16_t codeSet,
                      int16_t direction, int32_t* outStart, int32_t* outEnd) {
  if (text == nullptr || length < 0) length = 0;
  if (start < 0) start = 0;
  if (start > length) start = length;
  WordText words(text, length, codeSet);
  int32_t position = start;
  bool found = false;
  if (direction == kXWordBefore || direction == 0) {
    // The last word that begins before `start`.
    while (position > 0 && !words.IsWordAt(position - 1)) --position;
    found = position > 0;
    if (found) position = words.WordStart(position - 1);
  } else {
    // The word holding `start`, else the first one after it.
    if (position < length && words.IsWordAt(position)) {
      position = words.WordStart(position);
    } else {
      while (position < length && !words.IsWordAt(position)) ++position;
    }
    found = position < length;
  }
  int32_t boundary = direction == kXWordBefore || direction == 0 ? 0 : length;
  int32_t wordStart = found ? position : boundary;
  int32_t wordEnd = found ? words.WordEnd(position) : boundary;
  if (outStart != nullptr) *outStart = wordStart;
  if (outEnd != nullptr) *outEnd = wordEnd;
  return found ? 1 : 0;
}
