// Filling and searching the font metric cache.
#include "metric_cache.h"

#include <algorithm>

#include "case_conversion.h"

namespace {

// Finds a style's metrics among the cached entries or measures them into one. A hit needs both the
// port kind and the style to match. On a miss Measure settles the face and size, asks the port,
// then works in the extended faces: first the heights, then the widths remapped for case and small
// capitals.
constexpr uint8_t kQuickDrawBold = 0x01;
constexpr uint8_t kQuickDrawUnderline = 0x04;

}  // namespace

int16_t CodeSetOfCharSet(int16_t windowsCharSet) {
  switch (windowsCharSet) {
    case 128: return 1;
    case 136: return 2;
    case 129: return 3;
    case 134: return 4;
    default: return 0;
  }
}

void XMetricCache::Empty() {
  // Keys and widths stay behind, but no port kind is -1, so they cannot match.
  for (Entry& entry : entries_) entry.portKind = -1;
}

const XFontMeasure& XMetricCache::Lookup(const XTextStyle& style, XMeasuringPort& port) {
  int8_t kind = port.PortKind();
  for (Entry& entry : entries_) {
    if (entry.portKind == kind && entry.key.IsSame(style)) return entry.measure;
  }
  ++misses_;
  // The tick count picks the entry even when others are empty, so a reference from an earlier
  // lookup may now show another style's metrics.
  Entry& entry = entries_[port.TickCount() % kMetricCacheEntries];
  entry.key = style;
  entry.portKind = kind;
  Measure(style, port, &entry.measure);
  return entry.measure;
}

void XMetricCache::Measure(const XTextStyle& style, XMeasuringPort& port, XFontMeasure* out) {
  uint8_t face = style.QDFace();
  uint16_t extended = style.face & 0x00FF;
  bool script = (extended & (kFaceSuperscript | kFaceSubscript)) != 0;
  int16_t size = style.size;
  // Size 12 measures at 7, size 16 at 8.
  int16_t measuredSize = script ? static_cast<int16_t>(size / 2 + (size < 16 ? 1 : 0)) : size;
  if (extended & kFaceWordUnderline) face |= kQuickDrawUnderline;
  if ((extended & kFaceSmallCaps) && ((face & kQuickDrawUnderline) || (extended & kFaceWordUnderline))) {
    face &= static_cast<uint8_t>(~kQuickDrawUnderline);
  }
  // The reduced size is what counts: a bold superscript of 12 is tested at 7, and if bold is
  // dropped the full-size measurement below loses it too.
  if (port.PortKind() == kPortScreen && (face & kQuickDrawBold) && measuredSize < port.MinBoldSize(style.font)) {
    face &= static_cast<uint8_t>(~kQuickDrawBold);
  }
  port.MeasureFont(style.font, face, measuredSize, out);

  if (extended & kFaceDoubleUnderline) out->descent = std::max(out->descent, qte::IntToFixed(4));
  if (script) {
    XFontMeasure full;
    port.MeasureFont(style.font, face, size, &full);
    if (extended & kFaceSuperscript) {
      // With a full ascent of 12 and a small one of 7, the raised text reaches 7 + 6 = 13. Widths
      // stay those of the small size.
      out->ascent = std::max(full.ascent, out->ascent + full.ascent / 2);
      out->descent = std::max(full.descent, out->descent);
    } else {
      out->descent = std::max(full.descent, out->descent + full.ascent / 4);
      out->ascent = std::max(full.ascent, out->ascent);
    }
    out->leading = std::max(full.leading, out->leading);
  }

  // Upper and lower case measure each character as its converted partner
  // (title case converts while laying out, by the character before);
  // small capitals measure lower-case letters as capitals a quarter smaller.
  uint16_t caseBits = extended & kFaceTitleCase;
  bool smallCaps = (extended & kFaceSmallCaps) != 0;
  if ((caseBits == kFaceUpperCase || caseBits == kFaceLowerCase) || smallCaps) {
    XFontMeasure capitals;
    if (smallCaps) {
      int16_t smallSize = static_cast<int16_t>(std::max(1, measuredSize - measuredSize / 4));
      port.MeasureFont(style.font, face, smallSize, &capitals);
    }
    XFixed original[256];
    // The loop looks widths up by converted code, so it reads a copy that its own writes cannot
    // disturb. The double-byte width at 256 is left alone.
    std::copy(out->widths, out->widths + 256, original);
    for (int c = 0; c < 256; ++c) {
      uint8_t drawn = caseBits == kFaceTitleCase ? static_cast<uint8_t>(c) : CaseConverted(static_cast<uint8_t>(c), extended, 0);
      // The test follows the case conversion: with upper case also set, letters are already
      // capitals and keep the full-size width.
      if (smallCaps && MacUpper(drawn) != drawn) {
        out->widths[c] = capitals.widths[MacUpper(drawn)];
      } else {
        out->widths[c] = original[drawn];
      }
    }
  }
}

XCharStyle MeasureCharStyle(const XTextStyle& style, XMetricCache& cache, XMeasuringPort& port) {
  const XFontMeasure& measure = cache.Lookup(style, port);
  return XCharStyle(style, measure.ascent, measure.descent + measure.leading);
}
