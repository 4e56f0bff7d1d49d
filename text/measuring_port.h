// The seam between the text engine and the graphics port that measures
// fonts. The toolbox implements it over GDI for its current port (text
// metrics, GetCharWidth32A widths of the Macintosh character set mapped to
// Windows characters, the text scale and character extra); tests implement it
// with fixed metrics, so every layout rule runs without a display.
#pragma once
#include <cstdint>

#include "fixed_math.h"

// Raw metrics of one font, face byte and size in the port, 16.16 throughout.
// widths[0..255]: the character codes of the Macintosh set; widths[256]: a
// typical double-byte character of the font's code set.
struct XFontMeasure {
  XFixed ascent = 0;
  XFixed descent = 0;
  XFixed leading = 0;
  XFixed maxWidth = 0;
  XFixed widths[257] = {};
};

enum : int8_t { kPortScreen = 0, kPortWithReference = 1, kPortPrinter = 2 };

class XMeasuringPort {
 public:
  virtual ~XMeasuringPort() = default;
  virtual int8_t PortKind() = 0;
  // Sets the port's font, QuickDraw face byte and size, measures, restores.
  virtual void MeasureFont(int16_t font, uint8_t quickDrawFace, int16_t size, XFontMeasure* out) = 0;
  virtual int16_t MinBoldSize(int16_t font) = 0;
  // The Windows character set of the font (128 Shift-JIS, 129 Hangeul, ...).
  virtual int16_t FontCharSet(int16_t font) = 0;
  virtual uint32_t TickCount() = 0;
  // The port's current font number and size (the width functions for
  // callers that draw text themselves measure in them).
  virtual void CurrentFont(int16_t* font, int16_t* size) = 0;
  // Width in pixels of text in the port's current font, face and size, by
  // the toolbox's own width functions.
  virtual int32_t PortTextWidth(const uint8_t* text, int32_t count) = 0;
  // Pattern `index` of the pattern list resource `listNumber`; false when
  // there is none.
  virtual bool GetIndexedPattern(int16_t listNumber, int16_t index, uint8_t pattern[8]) = 0;
};
