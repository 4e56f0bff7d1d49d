// Colour and pattern values of QuickDraw-style drawing: XRGBColor (three 16-bit
// channels with the eight standard colour numbers, grey levels, conversions to
// and from Windows colour values and saturating arithmetic) and XPattern (an
// 8x8 one-bit pattern, one byte per row, top row first, bit 7 leftmost).
#pragma once
#include <cstdint>

#include "xgraphics_types.h"

enum EnumConstColors {
  kConstBlack = 0,     // 0x0000
  kConstDarkGray = 1,  // 0x3333
  kConstGray = 2,      // 0x8080
  kConstLightGray = 3, // 0xC0C0
  kConstWhite = 4,     // 0xFFFF
};

// The standard colour numbers of the classic drawing model.
enum XStandardColor : int32_t {
  kBlackColor = 33,
  kWhiteColor = 30,
  kRedColor = 205,
  kGreenColor = 341,
  kBlueColor = 409,
  kCyanColor = 273,
  kMagentaColor = 137,
  kYellowColor = 69,
};

using XColorRef = uint32_t; // 0x00BBGGRR

class XRGBColor : public XNRGBColor {
 public:
  XRGBColor() : XNRGBColor{0, 0, 0} {}
  XRGBColor(uint16_t r, uint16_t g, uint16_t b) : XNRGBColor{r, g, b} {}
  XRGBColor(const XNRGBColor& c) : XNRGBColor(c) {}
  explicit XRGBColor(EnumConstColors level) : XRGBColor() { SetConstColor(level); }

  void Set(uint16_t r, uint16_t g, uint16_t b);
  void Set(int32_t standardColor); // other numbers leave the colour unchanged
  void SetConstColor(EnumConstColors level);

  void FromColorRef(XColorRef ref);
  void SetColorRef(XColorRef ref) { FromColorRef(ref); }
  XColorRef ToColorRef() const;
  XColorRef ToRGB() const { return ToColorRef(); }
  XColorRef ToPaletteRGB() const { return 0x02000000u | ToColorRef(); }

  bool IsWhite() const;
  bool IsBlack() const;
  int32_t ToStandard() const;
  int32_t ToBW() const;

  XRGBColor& operator+=(const XNRGBColor& other);
  XRGBColor& operator+=(uint16_t amount);
  XRGBColor& operator-=(const XNRGBColor& other);
  XRGBColor& operator-=(uint16_t amount);
  XRGBColor operator+(const XNRGBColor& other) const;
  XRGBColor operator+(uint16_t amount) const;
  XRGBColor operator-(const XNRGBColor& other) const;
  XRGBColor operator-(uint16_t amount) const;
  bool operator==(const XNRGBColor& other) const;
  bool operator!=(const XNRGBColor& other) const { return !(*this == other); }

 private:
  static uint16_t Ceiling(long value) { return value > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(value); }
  static uint16_t Floor(long value) { return value < 0 ? 0 : static_cast<uint16_t>(value); }
};

class XPattern : public XNPattern {
 public:
  XPattern() : XNPattern{} {}
  explicit XPattern(const uint8_t rows[8]) { Set(rows); }
  XPattern(const XNPattern& other) : XNPattern(other) {}
  XPattern(const XPattern& other) = default;

  void Set(const uint8_t rows[8]);
  XPattern& operator=(const XPattern& other);
  XPattern& operator=(const XNPattern& other);
  uint8_t operator[](uint16_t row) const { return pat[row > 7 ? 7 : row]; }
  bool IsWhite() const;
  bool IsBlack() const;
  bool operator==(const XNPattern& other) const;
  bool operator!=(const XNPattern& other) const { return !(*this == other); }
};
