// A measuring port with fixed metrics for tests: at size s a character is
// s/2 pixels wide, a blank s/3, tab and return 0, a double-byte character s; bold adds a pixel to every
// character; ascent 3s/4, descent s/4, leading 1, maximum width s/2. Font
// numbers 128, 129, 134 and 136 use the character set of that number,
// every other font the ANSI one. With `capitalsWider`, the capitals A to Z
// and the accented capital 0x83 are 2 pixels wider.
#pragma once
#include "measuring_port.h"

class FixedMetricsPort : public XMeasuringPort {
 public:
  int8_t kind = kPortScreen;
  uint32_t ticks = 0;
  int measureCalls = 0;
  bool capitalsWider = false;

  int8_t PortKind() override { return kind; }
  void MeasureFont(int16_t font, uint8_t quickDrawFace, int16_t size, XFontMeasure* out) override {
    ++measureCalls;
    XFixed bold = (quickDrawFace & 0x01) ? qte::kFixedOne : 0;
    out->ascent = qte::IntToFixed(size * 3 / 4);
    out->descent = qte::IntToFixed(size / 4);
    out->leading = qte::kFixedOne;
    out->maxWidth = qte::IntToFixed(size / 2);
    for (int c = 0; c < 257; ++c) out->widths[c] = qte::IntToFixed(size / 2) + bold;
    out->widths[32] = qte::IntToFixed(size / 3) + bold;
    out->widths[256] = qte::IntToFixed(size) + bold;  // a double-byte character
    if (capitalsWider) {
      for (int c = 'A'; c <= 'Z'; ++c) out->widths[c] += qte::IntToFixed(2);
      out->widths[0x83] += qte::IntToFixed(2);
    }
    out->widths[9] = 0;
    out->widths[13] = 0;
    (void)font;
  }
  int16_t MinBoldSize(int16_t) override { return 10; }
  int16_t FontCharSet(int16_t font) override {
    return font == 128 || font == 129 || font == 134 || font == 136 ? font : 0;
  }
  uint32_t TickCount() override { return ticks++; }
  void CurrentFont(int16_t* font, int16_t* size) override {
    *font = 3;
    *size = 12;
  }
  int32_t PortTextWidth(const uint8_t* text, int32_t count) override {
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += text[i] == ' ' ? 4 : text[i] == 9 || text[i] == 13 ? 0 : 6;
    return total;
  }
  // Pattern n of any list: every byte n.
  bool GetIndexedPattern(int16_t, int16_t index, uint8_t pattern[8]) override {
    for (int i = 0; i < 8; ++i) pattern[i] = static_cast<uint8_t>(index);
    return index < 100;
  }
};
