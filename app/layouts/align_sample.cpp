// The alignment dialog's radio buttons and sample (align_sample.h).
#include "align_sample.h"

namespace tabulo::layout {
namespace {

// Works out the alignment sample by arithmetic on rectangles alone, keeping nothing between calls.
// PlaceAlignSample builds three starting boxes from the area and shifts each by one Offset per
// axis; Lead and Trail pick the edges so that one formula serves both axes. AlignSampleGuides
// derives its lines separately from the same area and settings, so a change to the placing rules
// needs a matching change there.
int16_t Lead(const LayoutRect& r, bool across) { return across ? r.left : r.top; }
int16_t Trail(const LayoutRect& r, bool across) { return across ? r.right : r.bottom; }

// How far a box moves on one axis; the middle box alone moves to distribute.
int Offset(uint8_t choice, const LayoutRect& area, const AlignSample& start, int box, bool across) {
  const LayoutRect& r = start.boxes[box];
  const int lead = Lead(r, across), trail = Trail(r, across);
  const int areaLead = Lead(area, across), areaTrail = Trail(area, across);
  switch (choice) {
    case 1: return areaLead - lead;
    // Both halves are truncated. In an area from 0 to 100, a box from 70 to 95 moves by 50 - 12 -
    // 70 = -32, to 38 to 63.
    case 2: return areaLead + (areaTrail - areaLead) / 2 - (trail - lead) / 2 - lead;
    case 3: return areaTrail - trail;
    case 4: {
      if (box != 1) return 0;
      const int firstTrail = Trail(start.boxes[0], across), lastLead = Lead(start.boxes[2], across);
      // Halves the free space between the outer boxes. With the first ending at 49, the last
      // starting at 87 and the middle one 25 wide from 70, the space is 13 and the move 49 + 6 -
      // 70 = -15: gaps of 6 and 7.
      return firstTrail + (lastLead + lead - trail - firstTrail) / 2 - lead;
    }
    default: return 0;
  }
}

}  // namespace

// A choice of 5 or more shows as the group's first button.
int AlignRadioOf(bool vertical, uint8_t choice) {
  return (vertical ? kVerticalAlignRadio : kHorizontalAlignRadio) + (choice < kAlignChoices ? choice : 0);
}

bool AlignChoiceOfRadio(int item, bool* vertical, uint8_t* choice) {
  for (const bool down : {true, false}) {
    const int first = down ? kVerticalAlignRadio : kHorizontalAlignRadio;
    if (item >= first && item < first + kAlignChoices) {
      *vertical = down;
      *choice = uint8_t(item - first);
      return true;
    }
  }
  // Item 106, between the two groups, ends here too; the outputs are then left unwritten.
  return false;
}

LayoutRect AlignSampleArea(const LayoutRect& client) {
  return LayoutRect{int16_t(client.top + 9), int16_t(client.left + 7), int16_t(client.bottom - 9),
                    int16_t(client.right - 7)};
}

AlignSample PlaceAlignSample(const LayoutRect& b, const AlignSettings& settings) {
  AlignSample start;
  start.boxes[0] = LayoutRect{b.top, b.left, int16_t(b.top + 15), int16_t(b.left + 49)};
  start.boxes[1] = LayoutRect{int16_t(b.top + 20), int16_t(b.left + 70), int16_t(b.top + 37), int16_t(b.left + 95)};
  // This box hangs from the area's bottom right corner, so choice 3 does not move it.
  start.boxes[2] = LayoutRect{int16_t(b.bottom - 19), int16_t(b.right - 13), b.bottom, b.right};
  AlignSample placed = start;
  for (int n = 0; n < 3; ++n) {
    const int dh = Offset(settings.horizontal, b, start, n, true), dv = Offset(settings.vertical, b, start, n, false);
    LayoutRect& r = placed.boxes[n];
    r = LayoutRect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
  }
  return placed;
}

std::vector<GuideLine> AlignSampleGuides(const LayoutRect& b, const AlignSettings& settings) {
  std::vector<GuideLine> lines;
  const int16_t centreH = int16_t(b.left + (b.right - b.left) / 2), centreV = int16_t(b.top + (b.bottom - b.top) / 2);
  // An aligned box begins at b.left, so this line runs one pixel outside it and is not covered by
  // its edge.
  const GuideLine left{int16_t(b.left - 1), int16_t(b.top - 1), int16_t(b.left - 1), b.bottom};
  const GuideLine right{b.right, b.top, b.right, b.bottom};
  switch (settings.horizontal) {
    case 1: lines.push_back(left); break;
    case 2: lines.push_back(GuideLine{centreH, b.top, centreH, b.bottom}); break;
    case 3: lines.push_back(right); break;
    case 4: lines.push_back(left); lines.push_back(right); break;
    default: break;
  }
  const GuideLine top{int16_t(b.left - 1), int16_t(b.top - 1), b.right, int16_t(b.top - 1)};
  const GuideLine bottom{b.left, b.bottom, b.right, b.bottom};
  switch (settings.vertical) {
    case 1: lines.push_back(top); break;
    case 2: lines.push_back(GuideLine{b.left, centreV, b.right, centreV}); break;
    case 3: lines.push_back(bottom); break;
    case 4: lines.push_back(top); lines.push_back(bottom); break;
    default: break;
  }
  return lines;
}

}  // namespace tabulo::layout
