// What the style page's sample of a theme shows, worked out without a
// window: the header, body and footer bands of the sample's client area
// painted with the theme's part fills, and four sample objects on them (the
// body's field label and field, the header's and the footer's text), each
// with its fill, its text colour and, for the field, its border. The page
// paints exactly these rectangles; the tests read the colours back where
// this model puts them.
#pragma once
#include <array>
#include <cstdint>

#include "layout_theme.h"

namespace tabulo::assistant {

struct SampleRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
};

// A fill as the sample paints it: pattern 1 ("none") leaves what is below;
// any other pattern is painted in the fill's colour, with its effect.
struct SampleFill {
  bool painted = false;
  uint32_t colour = 0;  // 0x00BBGGRR
  uint8_t pattern = 0;  // the fill's pattern index (2 solid)
  uint8_t effect = 0;   // 0 none, 1 emboss, 2 engrave, 4 drop shadow
};

enum SampleBandKind : int { kSampleHeader = 0, kSampleBody = 1, kSampleFooter = 2 };
enum SampleObjectKind : int { kSampleBodyLabel = 0, kSampleBodyField = 1, kSampleHeaderText = 2, kSampleFooterText = 3 };

struct SampleBand {
  SampleRect rect;
  SampleFill fill;
  // A point of the band that no sample object covers.
  int32_t probeX = 0, probeY = 0;
};

struct SampleObject {
  SampleRect frame;  // where the object stands on its band
  SampleRect clip;   // the frame inset by 6 across and 8 down: nothing is drawn outside it
  SampleRect inner;  // the clip inset by 1 more: the fill and the text
  SampleFill fill;
  uint32_t textColour = 0;
  bool bordered = false;  // the field's border pen, on the sides the style gives
  uint32_t borderColour = 0;
  uint8_t sides = 0;
  const char* text = "";
  // A point of the fill that the text and the border leave alone.
  int32_t probeX = 0, probeY = 0;
};

struct StyleSample {
  std::array<SampleBand, 3> bands;
  std::array<SampleObject, 4> objects;
};

SampleFill SampleFillOf(const FillEffect& fill);
// The sample of a theme's summary in a client area.
StyleSample LayOutStyleSample(const SampleRect& client, const ThemeSummary& summary);

}  // namespace tabulo::assistant
