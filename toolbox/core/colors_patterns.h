// The rules that turn the QuickDraw drawing attributes into GDI values: old-
// style colour constants, palette-relative colour references, pen transfer
// modes as raster operations, pattern tests, the packed 1-bit bitmap behind a
// pattern brush, and reading one pattern out of a pattern-list resource. All
// of it is arithmetic on bytes, shared by both builds.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qd_types.h"

namespace toolbox {

// Old-style colour constants understood by ForeColor and BackColor.
constexpr int32_t kWhiteColor = 30;
constexpr int32_t kBlackColor = 33;
constexpr int32_t kYellowColor = 69;
constexpr int32_t kMagentaColor = 137;
constexpr int32_t kRedColor = 205;
constexpr int32_t kCyanColor = 273;
constexpr int32_t kGreenColor = 341;
constexpr int32_t kBlueColor = 409;

// Pen transfer modes.
constexpr int16_t kPatCopy = 8;
constexpr int16_t kPatOr = 9;
constexpr int16_t kPatXor = 10;
constexpr int16_t kPatBic = 11;
constexpr int16_t kNotPatCopy = 12;
constexpr int16_t kNotPatOr = 13;
constexpr int16_t kNotPatXor = 14;
constexpr int16_t kNotPatBic = 15;

// Pattern codes of GetQDPattern.
constexpr int8_t kDarkGrayPatternCode = 0;
constexpr int8_t kLightGrayPatternCode = 1;
constexpr int8_t kGrayPatternCode = 2;
constexpr int8_t kBlackPatternCode = 3;
constexpr int8_t kWhitePatternCode = 4;

// The RGB value of an old-style constant; unknown constants give black.
XNRGBColor OldStyleColorToRGB(int32_t colorConstant);

// The palette-relative reference 0x02BBGGRR built from each channel's high byte.
uint32_t PaletteColorRef(const XNRGBColor& color);

// The GDI raster operation (ROP2) of a pen mode; unknown modes give R2_NOP (11).
int PenModeToRop2(int16_t mode);

bool IsBlackPattern(const XNPattern& pattern);
bool IsWhitePattern(const XNPattern& pattern);
bool IsWhiteColor(const XNRGBColor& color);  // every channel's high byte 0xFF

// The packed device-independent bitmap of a pattern brush: a 40-byte header
// (8 by 8, one plane, 1 bit a pixel), colour 0 = foreground and colour 1 =
// background (blue, green, red, 0), then eight 4-byte rows from the bottom:
// the inverted pattern byte followed by three 0xFF bytes.
constexpr size_t kPatternDibSize = 40 + 8 + 32;
void BuildPatternDib(const XNPattern& pattern, const XNRGBColor& foreground,
                     const XNRGBColor& background, uint8_t (&dib)[kPatternDibSize]);

// Reads pattern number index (counted from 1) of a pattern-list resource: a
// big-endian 16-bit count followed by that many 8-byte patterns. False, with
// the output untouched, when the index lies outside 1 to count or when the
// data is too short to hold the pattern the count promises.
bool ReadPatternFromList(const uint8_t* data, size_t size, int32_t index, XNPattern* out);

}  // namespace toolbox
