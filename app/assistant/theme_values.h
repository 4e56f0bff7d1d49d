// How the values of a themes file read: colours, patterns, pen sizes,
// effects, border sides, switches, style words and numbers, and the codes of
// the file's tags. Word lists are searched as substrings of the value; tags
// and the switch words are matched exactly.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::assistant {

constexpr uint32_t kMiddleGrey = 0x808080;

// "#RRGGBB" (any first character, exactly 7 in all) as 0x00BBGGRR; every
// other form the middle grey. A pair with a bad first digit is 0; a bad
// second digit keeps the first (times 16).
uint32_t ThemeColour(const std::string& value);
// A pattern attribute, `present` false when missing: a number of 1 or 2
// characters from 1 to 64, else words; 1 for anything else.
uint8_t ThemePattern(bool present, const std::string& value);
// The low 8 bits of the number taken as signed; above 12 gives 1, below -1 gives -1.
int8_t ThemePenSize(const std::string& value);
// 1 emboss, 2 engrave, 4 drop shadow, 0 none (also for no text).
uint8_t ThemeEffect(const std::string& value);
// The four border sides set by their words and cleared without; other bits kept.
uint8_t ThemeSides(uint8_t sides, const std::string& value);
bool ThemeSwitch(const std::string& value);
// The style bits of a style attribute; PLAIN gives 0 whatever else it holds.
uint16_t ThemeStyleBits(const std::string& value);
// The core library's string-to-number conversion (not a number reads as 0).
int32_t ThemeNumber(const std::string& value);
// A theme name with leading blanks removed; an empty one becomes the
// decimal text of the system's tick count.
std::string ThemeName(const std::string& value);

enum ThemeTag : int {
  kTagAltBackColor = 0, kTagBaseline, kTagBorder, kTagCharStyle, kTagEffect, kTagFill, kTagField, kTagPartNumber,
  kTagLine, kTagOnOff, kTagOval, kTagPen, kTagPortal, kTagRect, kTagRoundRect, kTagSides, kTagText, kTagTextLabel,
  kTagThemeName, kTagVersion, kTagThemeDefault,
  kTagTitleHeaderPart = 21, kTagHeaderPart, kTagLeadGrandSumPart, kTagBodyPart, kTagTrailGrandSumPart,
  kTagFooterPart, kTagTitleFootPart, kTagLeadSubSumPart, kTagTrailSubSumPart,
  kTagOther = -1,
};

int ThemeTagCode(const std::string& tag);
// The part kind a part tag styles; 9 (no entry) for codes that are no part.
int PartKindOfTag(int code);
// The part tag code of a part kind; -1 for none.
int TagOfPartKind(int kind);

}  // namespace tabulo::assistant
