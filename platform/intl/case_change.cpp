// Case change of text in place: upper, lower and title case. Roman text
// (code set 0) uses the Macintosh Roman case tables, so accented letters
// change too; other single-byte sets change only A to Z; in double-byte sets
// the two bytes of a wide character are never touched.
#include "intl/case_tables.h"
#include "intl/code_sets.h"
#include "intl/xintl.h"

using namespace xintl_detail;

namespace {

bool IsApostrophe(unsigned char c) { return c == '\'' || c == 0xD5; }

struct CaseRules {
  int16_t codeSet;

  bool IsLetter(unsigned char c) const {
    if (UsesRomanTables(codeSet)) return kMacClass[c] == kClassLetter;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  bool IsWordPart(unsigned char c) const { return IsLetter(c) || (c >= '0' && c <= '9'); }
  unsigned char Upper(unsigned char c) const {
    if (UsesRomanTables(codeSet)) return kMacUpper[c];
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
  }
  unsigned char Lower(unsigned char c) const {
    if (UsesRomanTables(codeSet)) return kMacLower[c];
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
  }
};

}  // namespace

void XIUChangeCase(unsigned char* text, int32_t length, int16_t zero, int16_t codeSet, int16_t option) {
  if (text == nullptr || length <= 0) return;
  CaseRules rules{codeSet};
  bool doubleByte = IsDoubleByteCodeSet(codeSet);
  bool inWord = false;  // title case: whether the previous character continues a word
  for (int32_t i = 0; i < length; ++i) {
    unsigned char c = text[i];
    if (doubleByte && c >= 0x81) {
      ++i;  // skip the wide character's second byte
      inWord = true;
      continue;
    }
    switch (option) {
      case kXCaseUpper: text[i] = rules.Upper(c); break;
      case kXCaseLower: text[i] = rules.Lower(c); break;
      case kXCaseTitle: {
        if (rules.IsLetter(c)) text[i] = inWord ? rules.Lower(c) : rules.Upper(c);
        // An apostrophe between letters keeps the word going ("don't").
        bool apostropheInWord = IsApostrophe(c) && inWord && i + 1 < length && rules.IsLetter(text[i + 1]);
        inWord = rules.IsWordPart(c) || apostropheInWord;
        break;
      }
      default: return;
    }
  }
}

void XUpperString(unsigned char* pascalText, int16_t diacriticSensitive) {
  if (pascalText == nullptr) return;
  for (int i = 1; i <= pascalText[0]; ++i) {
    unsigned char c = diacriticSensitive ? pascalText[i] : kMacBase[pascalText[i]];
    pascalText[i] = kMacUpper[c];
  }
}
