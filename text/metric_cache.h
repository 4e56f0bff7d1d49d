// The process-wide cache of font metrics: 4 entries, each a style measured
// for a port kind, with its 257 character widths. A miss refills the entry
// whose number is the tick count modulo 4. Extended styles are worked in
// here: super- and subscript measure at the smaller size and combine the
// heights with the full size's, double underline needs a 4-pixel descent,
// word underline draws with the underline face, small capitals with an
// underline draw their lines themselves.
#pragma once
#include <cstdint>

#include "measuring_port.h"
#include "style_values.h"

constexpr int kMetricCacheEntries = 4;

class XMetricCache {
 public:
  // The metrics of `style` in `port`: a reference that stays good until the
  // next lookup.
  const XFontMeasure& Lookup(const XTextStyle& style, XMeasuringPort& port);
  void Empty();
  // How many lookups had to measure (tests use it to see hits).
  int32_t Misses() const { return misses_; }

 private:
  void Measure(const XTextStyle& style, XMeasuringPort& port, XFontMeasure* out);

  struct Entry {
    XTextStyle key;
    int8_t portKind = -1;  // -1: empty
    XFontMeasure measure;
  };
  Entry entries_[kMetricCacheEntries];
  int32_t misses_ = 0;
};

// XCharStyle of a style: ascent, and descent plus leading below the baseline.
XCharStyle MeasureCharStyle(const XTextStyle& style, XMetricCache& cache, XMeasuringPort& port);

// The code set of a font's character set: Shift-JIS 1, Big5 2, Hangeul 3,
// GB2312 4, any other 0.
int16_t CodeSetOfCharSet(int16_t windowsCharSet);
