// Case conversion of single characters through the international library's
// case change of Roman text.
#include "case_conversion.h"

#include "intl/xintl.h"
#include "style_values.h"

namespace {

constexpr int16_t kRomanCodeSet = 0;

uint8_t Converted(uint8_t c, int16_t option) {
  unsigned char text = c;
  XIUChangeCase(&text, 1, 0, kRomanCodeSet, option);
  return text;
}

}  // namespace

uint8_t MacUpper(uint8_t c) { return Converted(c, kXCaseUpper); }

uint8_t CaseConverted(uint8_t c, uint16_t face, uint8_t previous) {
  switch (face & kFaceTitleCase) {
    case kFaceUpperCase: return Converted(c, kXCaseUpper);
    case kFaceLowerCase: return Converted(c, kXCaseLower);
    case kFaceTitleCase: {
      unsigned char pair[2] = {previous, c};  // title case decides by the character before
      XIUChangeCase(pair, 2, 0, kRomanCodeSet, kXCaseTitle);
      return pair[1];
    }
    default: return c;
  }
}
