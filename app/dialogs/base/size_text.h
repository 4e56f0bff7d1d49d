// The text of the size menus' custom size item as the font size dialog reads
// and writes it: a number at the start of a length-prefixed text, and the
// number written back followed by the size suffix.
#pragma once
#include <cstddef>
#include <cstdint>

// The whole number at the start of the text (leading blanks skipped); 0
// when the text does not start with digits; longer numbers read as the cap.
constexpr int32_t kSizeTextCap = 100000;
int32_t SizeTextNumber(const unsigned char* text);
// The number in decimal followed by the suffix (both length-prefixed), cut
// to the text's size less its length byte; a zero byte is written behind
// the last character when there is room for it, not counted in the length.
void WriteSizeText(int32_t size, const unsigned char* suffix, unsigned char* text, size_t textSize);
