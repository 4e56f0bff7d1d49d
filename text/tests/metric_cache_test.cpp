// The font metric cache: hits, replacement by tick count, and the combined
// heights of extended styles.
#include "metric_cache.h"

#include <gtest/gtest.h>

#include "fixed_metrics_port.h"

namespace {

XTextStyle Style(int16_t size, uint16_t face = 0) {
  XTextStyle s;
  s.font = 3;
  s.size = size;
  s.face = face;
  return s;
}

TEST(MetricCache, HitsDoNotMeasureAgainAndAFifthStyleReplacesOne) {
  FixedMetricsPort port;
  XMetricCache cache;
  for (int16_t size : {10, 12, 14, 18}) cache.Lookup(Style(size), port);
  EXPECT_EQ(4, cache.Misses());
  for (int16_t size : {10, 12, 14, 18}) cache.Lookup(Style(size), port);
  EXPECT_EQ(4, cache.Misses());
  cache.Lookup(Style(24), port);
  EXPECT_EQ(5, cache.Misses());
  port.kind = kPortPrinter;  // another port kind is another key
  cache.Lookup(Style(24), port);
  EXPECT_EQ(6, cache.Misses());
  cache.Empty();
  port.kind = kPortScreen;
  cache.Lookup(Style(24), port);
  EXPECT_EQ(7, cache.Misses());
}

TEST(MetricCache, ExtendedStylesCombineHeights) {
  FixedMetricsPort port;
  XMetricCache cache;
  // 24 points: ascent 18, descent 6; superscript measures at 12: ascent 9, descent 3.
  const XFontMeasure& super = cache.Lookup(Style(24, kFaceSuperscript), port);
  EXPECT_EQ(qte::IntToFixed(18), super.ascent);  // max(18, 9 + 9)
  EXPECT_EQ(qte::IntToFixed(6), super.descent);
  EXPECT_EQ(qte::IntToFixed(6), super.widths['a']);  // the small size's widths
  const XFontMeasure& sub = cache.Lookup(Style(24, kFaceSubscript), port);
  EXPECT_EQ(qte::IntToFixed(3) + qte::IntToFixed(18) / 4, sub.descent);  // max(6, 3 + 18/4)
  EXPECT_EQ(qte::IntToFixed(18), sub.ascent);
  // 12 points below 16: the small size is 7.
  const XFontMeasure& small = cache.Lookup(Style(12, kFaceSuperscript), port);
  EXPECT_EQ(qte::IntToFixed(3), small.widths['a']);
  const XFontMeasure& doubled = cache.Lookup(Style(8, kFaceDoubleUnderline), port);
  EXPECT_EQ(qte::IntToFixed(4), doubled.descent);
}

TEST(MetricCache, BoldIsLeftOutBelowTheMinimumBoldSizeOnScreens) {
  FixedMetricsPort port;
  XMetricCache cache;
  EXPECT_EQ(qte::IntToFixed(4), cache.Lookup(Style(8, kFaceBold), port).widths['a']);
  EXPECT_EQ(qte::IntToFixed(7), cache.Lookup(Style(12, kFaceBold), port).widths['a']);
  port.kind = kPortPrinter;
  EXPECT_EQ(qte::IntToFixed(5), cache.Lookup(Style(8, kFaceBold), port).widths['a']);
}

}  // namespace

namespace {

TEST(MetricCache, CaseStylesMeasureTheDrawnCharacters) {
  FixedMetricsPort port;
  port.capitalsWider = true;
  XMetricCache cache;
  const XFontMeasure& upper = cache.Lookup(Style(12, kFaceUpperCase), port);
  EXPECT_EQ(qte::IntToFixed(8), upper.widths['a']);
  EXPECT_EQ(qte::IntToFixed(8), upper.widths[0x8E]);  // e acute is drawn as E acute (0x83)
  EXPECT_EQ(qte::IntToFixed(6), upper.widths['1']);
  const XFontMeasure& lower = cache.Lookup(Style(12, kFaceLowerCase), port);
  EXPECT_EQ(qte::IntToFixed(6), lower.widths['A']);
  // Small capitals: lower-case letters as capitals at 9 points (4 + 2), capitals as they are.
  const XFontMeasure& small = cache.Lookup(Style(12, kFaceSmallCaps), port);
  EXPECT_EQ(qte::IntToFixed(6), small.widths['a']);
  EXPECT_EQ(qte::IntToFixed(8), small.widths['A']);
  EXPECT_EQ(qte::IntToFixed(6), small.widths['1']);  // not a letter: the full size's width
}

}  // namespace
