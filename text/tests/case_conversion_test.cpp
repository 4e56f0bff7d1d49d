// The characters that case styles measure text as: upper and lower case
// convert each character, title case by the character before it, with the
// international library's Roman case rules (accented letters change too).
#include "case_conversion.h"

#include <gtest/gtest.h>

#include "style_values.h"

namespace {

TEST(CaseConversion, EachCaseStyleMeasuresTheDrawnCharacter) {
  struct Case {
    uint16_t face;
    uint8_t previous;
    uint8_t c;
    uint8_t drawn;
  } cases[] = {
      {kFaceUpperCase, 0, 'a', 'A'},
      {kFaceUpperCase, 0, 0x8E, 0x83},  // e acute to E acute
      {kFaceUpperCase, 0, '1', '1'},
      {kFaceLowerCase, 0, 'Q', 'q'},
      {kFaceLowerCase, 0, 0x83, 0x8E},
      {kFaceTitleCase, 0, 'a', 'A'},     // the text's first character starts a word
      {kFaceTitleCase, ' ', 'a', 'A'},
      {kFaceTitleCase, 'b', 'A', 'a'},   // inside a word
      {kFaceTitleCase, 0x8E, 'X', 'x'},  // an accented letter continues the word
      {kFaceTitleCase, '-', 'x', 'X'},
      {0, 'b', 'A', 'A'},                // no case style: unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.drawn, CaseConverted(c.c, c.face, c.previous))
        << std::hex << "face " << c.face << " previous " << int(c.previous) << " c " << int(c.c);
  }
  EXPECT_EQ(0x83, MacUpper(0x8E));
  EXPECT_EQ('Z', MacUpper('Z'));
}

}  // namespace
