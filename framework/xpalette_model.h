// The model of a format dialog's palette choices: a colour, a pattern and a
// line width for each of three style types, one of them current. Every
// change is announced to the observers with an "XPCL" aspect naming the
// style that changed.
#pragma once
#include <cstdint>

#include "xobserver.h"

struct XPaletteStyle {
  uint32_t color;      // 0x00BBGGRR
  int32_t pattern;     // a pattern command index; 0 is no pattern
  int32_t lineWidth;   // a width of the line-width palette
};
static_assert(sizeof(XPaletteStyle) == 12, "XPaletteStyle is 12 bytes");

constexpr uint32_t kXPalCtlModelAspect = 0x4C435058;  // "XPCL" in memory order

class XPalCtlModelAspect : public XAspect {
 public:
  XPalCtlModelAspect(int32_t index, XPaletteStyle* style)
      : XAspect(kXPalCtlModelAspect), fIndex(index), fStyle(style) {}
  XPalCtlModelAspect(const XPalCtlModelAspect&) = default;
  XPalCtlModelAspect& operator=(const XPalCtlModelAspect&) = default;
  int32_t fIndex;
  XPaletteStyle* fStyle;
};

class XPaletteCtlModel : public XModel {
 public:
  static constexpr int kStyleCount = 3;
  XPaletteCtlModel();
  // Copies the current type and the styles; the copy has no observers.
  XPaletteCtlModel(const XPaletteCtlModel& other);

  // An index outside 0 to 2 (callers pass -1) stands for the current type.
  int GetValidStyle(int index) const { return index >= 0 && index < kStyleCount ? index : fCurStyleType; }
  int GetPaletteStyle(XPaletteStyle& style, int index) const;
  void SetPaletteStyle(const XPaletteStyle& style, int index);
  uint32_t GetColor(int index) const { return fStyles[GetValidStyle(index)].color; }
  // A colour chosen while there is no pattern also sets pattern 1, so that it
  // shows: the pattern's change is announced before the colour's.
  void SetColor(uint32_t color, int index);
  int32_t GetPattern(int index) const { return fStyles[GetValidStyle(index)].pattern; }
  void SetPattern(int32_t pattern, int index);
  int32_t GetLineWidth(int index) const { return fStyles[GetValidStyle(index)].lineWidth; }
  void SetLineWidth(int32_t width, int index);
  int GetCurStyleType() const { return fCurStyleType; }
  // A type outside 0 to 2 is refused.
  void SetCurStyleType(int type);

 private:
  void PaletteStyleChanged(int index);

  int32_t fCurStyleType = 0;
  XPaletteStyle fStyles[kStyleCount];
};
