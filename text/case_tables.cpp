// Case conversion over the generated tables of the Macintosh character set.
#include "case_tables.h"

#include "mac_roman_case.inc"
#include "style_values.h"

// Looks up the case of one byte in two tables; CaseConverted chooses by the face's case bits,
// whose mask is also the title case value.
uint8_t MacUpper(uint8_t c) { return kMacRomanUpper[c]; }
uint8_t MacLower(uint8_t c) { return kMacRomanLower[c]; }
// A byte that neither table changes ends a word for title case.
bool IsMacLetter(uint8_t c) { return kMacRomanUpper[c] != c || kMacRomanLower[c] != c; }

uint8_t CaseConverted(uint8_t c, uint16_t face, uint8_t previous) {
  switch (face & kFaceTitleCase) {
    case kFaceUpperCase: return MacUpper(c);
    case kFaceLowerCase: return MacLower(c);
    case kFaceTitleCase: return IsMacLetter(previous) ? MacLower(c) : MacUpper(c);
    default: return c;
  }
}
