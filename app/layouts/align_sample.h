// The alignment dialog's choices and its sample: which radio button shows
// which choice (vertical 101 to 105, horizontal 107 to 111, the first of
// each group "none"), and where the sample's three rectangles and its guide
// lines go for a pair of choices, in the sample's pixels. The rectangles
// always start from the same places, so a choice taken back returns them.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_geometry.h"
#include "layout_selection.h"

namespace tabulo::layout {

constexpr int kVerticalAlignRadio = 101, kHorizontalAlignRadio = 107, kAlignSampleItem = 112;
constexpr uint8_t kAlignChoices = 5;  // none, left/top, centre, right/bottom, distribute

// The radio button of a choice; the choice of a button (false for another item).
int AlignRadioOf(bool vertical, uint8_t choice);
bool AlignChoiceOfRadio(int item, bool* vertical, uint8_t* choice);

// The area the sample draws in: the control's client rectangle inset by 7
// across and 9 down.
LayoutRect AlignSampleArea(const LayoutRect& client);

// The three rectangles moved as the choices would move objects.
struct AlignSample {
  LayoutRect boxes[3];
};
AlignSample PlaceAlignSample(const LayoutRect& area, const AlignSettings& settings);

// A guide line from (h1, v1) to (h2, v2): the edges or centre aligned to.
struct GuideLine {
  int16_t h1, v1, h2, v2;
};
std::vector<GuideLine> AlignSampleGuides(const LayoutRect& area, const AlignSettings& settings);

}  // namespace tabulo::layout
