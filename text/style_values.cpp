// Behaviour of the style values: partial assignment by mode, comparison,
// spacing conversion, tab stops, scaling and in-place byte swapping.
#include "style_values.h"

#include <cstdlib>

#include "core/byte_order.h"

using qte::DivFixed;
using qte::kFixedOne;
using qte::MulFixed;
using qte::RoundFixed;

namespace {

// Merges, compares and measures character styles and paragraph formats held as plain values. A
// mode word picks the fields a Set takes over, and FaceExclusionMask tells it which old faces a
// new one pushes out. Each paragraph spacing is a number plus a four-bit unit in the units word,
// so both must be copied and compared together; ConvertToPixels resolves the pair for the Adjust
// methods. Tab stops are kept sorted by position because GetTabStop takes the first one beyond the
// text. The tab interval and line unit are module-wide, so QTESetModuleSpacing also changes later
// results for existing styles.
XFixed gDefaultTabInterval = 36 * kFixedOne;
XFixed gLineUnit = 16 * kFixedOne;
constexpr XFixed kResolution72 = 72 * kFixedOne;
constexpr XFixed kCentimetresPerInch = 166461;  // 2.54 in 16.16

}  // namespace

uint16_t FaceExclusionMask(uint16_t otherFace) {
  uint16_t mask = 0;
  // The underlines are tested in a fixed order, so if several are set the plain one decides the
  // mask.
  if (otherFace & kFaceUnderline) {
    mask |= kFaceWordUnderline | kFaceDoubleUnderline;
  } else if (otherFace & kFaceWordUnderline) {
    mask |= kFaceUnderline | kFaceDoubleUnderline;
  } else if (otherFace & kFaceDoubleUnderline) {
    mask |= kFaceUnderline | kFaceWordUnderline;
  }
  if (otherFace & kFaceCondense) mask |= kFaceExtend;
  if (otherFace & kFaceExtend) mask |= kFaceCondense;
  if (otherFace & kFaceSuperscript) mask |= kFaceSubscript;
  if (otherFace & kFaceSubscript) mask |= kFaceSuperscript;
  // Title case is both case bits together, so it matches neither test below and excludes nothing.
  // Upper case must push out lower case: 0x0010 added to 0x0020 would otherwise give 0x0030, which
  // is title case.
  uint16_t caseBits = otherFace & kFaceTitleCase;
  if (caseBits == kFaceUpperCase) mask |= kFaceLowerCase;
  if (caseBits == kFaceLowerCase) mask |= kFaceUpperCase;
  return mask;
}

XFixed QTEDefaultTabInterval() { return gDefaultTabInterval; }
XFixed QTELineUnit() { return gLineUnit; }
void QTESetModuleSpacing(XFixed defaultTabInterval, XFixed lineUnit) {
  // GetTabStop divides by the interval, so zero or a negative value falls back to 36.0. The line
  // unit is stored unchecked.
  gDefaultTabInterval = defaultTabInterval > 0 ? defaultTabInterval : 36 * kFixedOne;
  gLineUnit = lineUnit;
}

// Gives points back unchanged, whatever the resolution, and treats an unknown unit the same way.
// At 72.0, 1.5 inches become 108.0. Spacing in lines uses the module's line unit, not the height
// of a real line: 0.5 lines at a unit of 16.0 is 8.0.
XFixed ConvertToPixels(XFixed value, int16_t unit, XFixed resolution) {
  switch (unit) {
    case kUnitLines: return MulFixed(value, gLineUnit);
    case kUnitInches: return MulFixed(value, resolution);
    case kUnitCentimetres: return DivFixed(MulFixed(value, resolution), kCentimetresPerInch);
    default: return value;
  }
}

// ---- XTextStyle ----

XTextStyle XTextStyle::FromRecord(const QTETextStyle& record) {
  XTextStyle style;
  style.font = record.font;
  style.size = record.size;
  style.face = record.face;
  style.red = record.red;
  style.green = record.green;
  style.blue = record.blue;
  return style;
}

// The initialiser is positional and must follow the field order of QTETextStyle, where size comes
// before face; XQDTextStyle has them the other way round.
QTETextStyle XTextStyle::ToRecord() const { return QTETextStyle{font, size, face, red, green, blue}; }

void XTextStyle::Set(const XQDTextStyle& quickDraw) {
  font = quickDraw.font;
  face = static_cast<uint16_t>(quickDraw.face);
  size = quickDraw.size;
  red = quickDraw.red;
  green = quickDraw.green;
  blue = quickDraw.blue;
}

void XTextStyle::Set(const XTextStyle& other, int16_t mode) {
  if (mode & kStyleFont) font = other.font;
  if (mode & kStyleFace) {
    // An empty face means plain text and clears every face bit, even when kStyleRemoveFace is set.
    if (other.face == 0) {
      face = 0;
    } else {
      uint16_t mask = FaceExclusionMask(other.face);
      uint16_t previous = face;
      // Taking upper case from title case leaves upper case. With face 0x0030 and other 0x0010 the
      // mask is 0x0020, so the face becomes 0x0010; dropping the case bits from previous keeps the
      // removal below from clearing that last bit too.
      if ((mask & kFaceTitleCase) && (face & kFaceTitleCase) == kFaceTitleCase) previous &= ~kFaceTitleCase;
      // Excluded faces go in both modes, so removing plain underline also clears a word or double
      // underline.
      face &= ~mask;
      if (mode & kStyleRemoveFace) {
        face &= ~(other.face & previous);
      } else {
        face |= other.face;
      }
    }
  }
  // Adding wins when both size bits are set; a negative other.size makes the text smaller.
  if (mode & kStyleAddSize) {
    size = static_cast<int16_t>(size + other.size);
  } else if (mode & kStyleSize) {
    size = other.size;
  }
  if (mode & kStyleColour) {
    red = other.red;
    green = other.green;
    blue = other.blue;
  }
}

bool XTextStyle::IsSame(const XTextStyle& other) const {
  return font == other.font && face == other.face && size == other.size && red == other.red &&
         green == other.green && blue == other.blue;
}

// ---- XSubParaStyle ----

XFixed XSubParaStyle::GetSpacingInfo(int16_t which, bool convert, int16_t* unitOut) const {
  int16_t unit = Unit(which);
  if (unitOut) *unitOut = unit;
  XFixed value = which == kSpacingLine ? lineSpacing : which == kSpacingBefore ? spaceBefore : spaceAfter;
  if (!convert || unit == kUnitPoints) return value;
  // Line spacing in lines is a multiple of the line's own height, which is not known here, so it
  // stays a multiple even when conversion is asked for.
  if (which == kSpacingLine && unit == kUnitLines) return value;
  return ConvertToPixels(value, unit, kResolution72);
}

// Stores the value and its unit together. Line spacing loses its sign, while the space before and
// after may be negative. An unknown selector returns before the units are touched. Setting the
// space before in inches writes 2 into bits 4-7, so units of 0 become 0x0020.
void XSubParaStyle::SetSpacingInfo(XFixed value, int16_t which, int16_t unit) {
  int shift = 4 * which;
  if (which == kSpacingLine) {
    lineSpacing = value < 0 ? -value : value;
  } else if (which == kSpacingBefore) {
    spaceBefore = value;
  } else if (which == kSpacingAfter) {
    spaceAfter = value;
  } else {
    return;
  }
  units = static_cast<uint16_t>((units & ~(0x0F << shift)) | ((unit & 0x0F) << shift));
}

// Returns 0 for single and 1 for double spacing, the codes IsDefault takes, and -1 for whatever
// these cannot express, including any spacing not measured in lines.
int16_t XSubParaStyle::GetSpacing() const {
  if (Unit(kSpacingLine) != kUnitLines) return -1;
  if (lineSpacing == kFixedOne) return 0;
  if (lineSpacing == 2 * kFixedOne) return 1;
  return -1;
}

// A spacing in points, inches or centimetres replaces the natural height altogether; one in lines
// multiplies it, so a height of 13 at 2.0 gives 26.
int32_t XSubParaStyle::AdjustSpaceLeading(int32_t height) const {
  int16_t unit = Unit(kSpacingLine);
  if (unit != kUnitLines) return RoundFixed(ConvertToPixels(lineSpacing, unit, kResolution72));
  if (lineSpacing == kFixedOne) return height;
  return RoundFixed(MulFixed(qte::IntToFixed(height), lineSpacing));
}

int32_t XSubParaStyle::AdjustSpaceBefore(int32_t value) const {
  return value + RoundFixed(ConvertToPixels(spaceBefore, Unit(kSpacingBefore), kResolution72));
}

int32_t XSubParaStyle::AdjustSpaceAfter(int32_t height) const {
  return height + RoundFixed(ConvertToPixels(spaceAfter, Unit(kSpacingAfter), kResolution72));
}

// The unit counts as well as the number: 1.0 inch and 72.0 points are the same distance but
// compare as different.
bool XSubParaStyle::IsEqualSpaceLeading(const XSubParaStyle& other) const {
  return lineSpacing == other.lineSpacing && Unit(kSpacingLine) == other.Unit(kSpacingLine);
}
bool XSubParaStyle::IsEqualSpaceBefore(const XSubParaStyle& other) const {
  return spaceBefore == other.spaceBefore && Unit(kSpacingBefore) == other.Unit(kSpacingBefore);
}
bool XSubParaStyle::IsEqualSpaceAfter(const XSubParaStyle& other) const {
  return spaceAfter == other.spaceAfter && Unit(kSpacingAfter) == other.Unit(kSpacingAfter);
}

// Either result pointer may be null. One pixel is held back besides the margins: a destination 200
// wide with margins of 10 and 10 leaves 179, and an indent of 20 leaves 159 for the first line.
// Nothing stops the widths from going to zero or below.
void XSubParaStyle::GetParaWidths(int32_t destinationLeft, int32_t destinationRight, XFixed* width,
                                  XFixed* firstWidth) const {
  XFixed full = qte::IntToFixed(destinationRight - destinationLeft);
  XFixed bodyWidth = full - leftMargin - rightMargin - kFixedOne;
  if (width) *width = bodyWidth;
  if (firstWidth) *firstWidth = bodyWidth - firstIndent;
}

void XSubParaStyle::ClearOverlap(int32_t destinationLeft, int32_t destinationRight) {
  // The sums are made in 64 bits so that large margins cannot wrap round and pass the test.
  int64_t leftEdge = int64_t(qte::IntToFixed(destinationLeft)) + leftMargin;
  int64_t rightEdge = int64_t(qte::IntToFixed(destinationRight)) - rightMargin;
  // Edges that just meet count as overlapping: from 0 to 100 with margins of 60 and 40, both edges
  // fall on 60 and all three values are cleared. The first line is tested apart, since its indent
  // can cross the right edge alone.
  if (!(leftEdge < rightEdge) || !(leftEdge + firstIndent < rightEdge)) {
    leftMargin = 0;
    rightMargin = 0;
    firstIndent = 0;
  }
}

void XSubParaStyle::Zoom(XScalingFunction function, void* data) {
  leftMargin = function(data, leftMargin);
  rightMargin = function(data, rightMargin);
  firstIndent = function(data, firstIndent);
  // A spacing in lines is a count, not a length, so it is left alone; only values with another
  // unit go through the function.
  if (Unit(kSpacingLine) != 0) lineSpacing = function(data, lineSpacing);
  if (Unit(kSpacingBefore) != 0) spaceBefore = function(data, spaceBefore);
  if (Unit(kSpacingAfter) != 0) spaceAfter = function(data, spaceAfter);
}

void XSubParaStyle::ScaleRatio(XFixed ratio) {
  leftMargin = MulFixed(leftMargin, ratio);
  firstIndent = MulFixed(firstIndent, ratio);
  rightMargin = MulFixed(rightMargin, ratio);
  lineSpacing = MulFixed(lineSpacing, ratio);
  spaceBefore = MulFixed(spaceBefore, ratio);
  spaceAfter = MulFixed(spaceAfter, ratio);
}

// Reverses each field in place, so a second call restores the values. In between they must not be
// used for arithmetic, nor may Unit be asked, as the units word is swapped too.
void XSubParaStyle::Swap() {
  tabulo::SwapInPlace(&leftMargin);
  tabulo::SwapInPlace(&firstIndent);
  tabulo::SwapInPlace(&rightMargin);
  tabulo::SwapInPlace(&lineSpacing);
  tabulo::SwapInPlace(&spaceBefore);
  tabulo::SwapInPlace(&spaceAfter);
  tabulo::SwapInPlace(&alignment);
  tabulo::SwapInPlace(&units);
}

// Compares with a fresh default in which only alignment and line spacing are replaced, so any
// margin, indent, extra space or unit makes it false. Codes other than 1 all mean single spacing.
bool XSubParaStyle::IsDefault(int16_t alignmentWanted, int16_t spacingCode) const {
  XSubParaStyle expected;
  expected.alignment = alignmentWanted;
  expected.lineSpacing = spacingCode == 1 ? 2 * kFixedOne : kFixedOne;
  return *this == expected;
}

bool XSubParaStyle::operator==(const XSubParaStyle& other) const {
  return leftMargin == other.leftMargin && firstIndent == other.firstIndent && rightMargin == other.rightMargin &&
         lineSpacing == other.lineSpacing && spaceBefore == other.spaceBefore && spaceAfter == other.spaceAfter &&
         alignment == other.alignment && units == other.units;
}

// ---- Tabs ----

void XTabSpec::Swap() {
  tabulo::SwapInPlace(&kind);
  tabulo::SwapInPlace(&fill);
  tabulo::SwapInPlace(&alignChar);
  tabulo::SwapInPlace(&reserved);
  tabulo::SwapInPlace(&position);
}

// Returns the index where the stop now stands, or -1 if the list is full. A stop at the same
// position is overwritten, which works even in a full list. Adding 50 to 36 and 72 puts it at
// index 1 and moves 72 to index 2.
int16_t XTabStops::AddTabStop(const XTabSpec& spec) {
  int16_t used = count < 0 ? 0 : count > kMaxTabStops ? kMaxTabStops : count;
  for (int16_t i = 0; i < used; ++i) {
    if (stops[i].position == spec.position) {
      stops[i] = spec;
      return i;
    }
  }
  if (used >= kMaxTabStops) return -1;
  int16_t at = used;
  for (int16_t i = 0; i < used; ++i) {
    if (stops[i].position > spec.position) {
      at = i;
      break;
    }
  }
  // Moves from the end downwards, so that no stop is overwritten before it has been copied.
  for (int16_t i = used; i > at; --i) stops[i] = stops[i - 1];
  stops[at] = spec;
  count = static_cast<int16_t>(used + 1);
  return at;
}

void XTabStops::RemoveTabStop(int16_t index) {
  if (index < 0 || index >= count || count > kMaxTabStops) return;
  for (int16_t i = index; i + 1 < count; ++i) stops[i] = stops[i + 1];
  --count;
  stops[count] = XTabSpec();
}

int16_t XTabStops::ReplaceTabStop(int16_t index, const XTabSpec& spec) {
  if (index < 0 || index >= count || count > kMaxTabStops) return -1;
  if (stops[index].position == spec.position) {
    stops[index] = spec;
    return index;
  }
  // A new position may belong elsewhere in the order, so the stop is taken out and added again,
  // and the index returned can differ. The removal frees a slot, so the add cannot fail. If
  // another stop already has that position it is overwritten and the list becomes one shorter.
  RemoveTabStop(index);
  return AddTabStop(spec);
}

// The stops are not sorted again, so the function must keep their order for GetTabStop to work.
void XTabStops::Zoom(XScalingFunction function, void* data) {
  for (int16_t i = 0; i < count && i < kMaxTabStops; ++i) stops[i].Zoom(function, data);
}

void XTabStops::ScaleRatio(XFixed ratio) {
  for (int16_t i = 0; i < count && i < kMaxTabStops; ++i) stops[i].ScaleRatio(ratio);
}

// The count must be in machine order here, because it bounds the loop.
void XTabStops::Swap() {
  for (int16_t i = 0; i < count && i < kMaxTabStops; ++i) stops[i].Swap();
}

// Slots beyond the count are ignored.
bool XTabStops::operator==(const XTabStops& other) const {
  if (count != other.count) return false;
  for (int16_t i = 0; i < count && i < kMaxTabStops; ++i) {
    if (!(stops[i] == other.stops[i])) return false;
  }
  return true;
}

// ---- XParaStyle ----

bool XParaStyle::IsDefault(int16_t alignment, int16_t spacingCode) const {
  return tabs.count == 0 && sub.IsDefault(alignment, spacingCode);
}

void XParaStyle::GetTabStop(bool firstLine, XFixed position, XFixed limit, XTabSpec* out) const {
  for (int16_t i = 0; i < tabs.count && i < kMaxTabStops; ++i) {
    if (tabs.stops[i].position > position) {
      if (tabs.stops[i].position <= limit) {
        *out = tabs.stops[i];
        return;
      }
      // The stops are sorted, so once one lies past the limit the later ones do too; the automatic
      // stops below take over.
      break;
    }
  }
  XTabSpec stop;
  // On the first line of a hanging indent, the left margin itself acts as a stop: with a margin of
  // 36, a tab at 10 goes to 36.
  if (firstLine && position < sub.leftMargin) {
    stop.position = sub.leftMargin;
  } else if (position < 0) {
    stop.position = 0;
  } else {
    XFixed interval = QTEDefaultTabInterval();
    // Gives the next multiple strictly beyond the position: with an interval of 36, both 36 and 40
    // go to 72. The 64-bit product allows the clamp below. The limit is not applied to these
    // stops.
    int64_t next = (int64_t(position) / interval + 1) * interval;
    stop.position = next > INT32_MAX ? INT32_MAX : static_cast<XFixed>(next);
  }
  *out = stop;
}

void XParaStyle::Set(const XParaStyle& other, uint16_t mode) {
  const uint16_t lineMask = 0x000F, beforeMask = 0x00F0, afterMask = 0x0F00;
  if (mode & kParaAlignment) sub.alignment = other.sub.alignment;
  if (mode & kParaLineSpacing) {
    sub.lineSpacing = other.sub.lineSpacing;
    // The unit nibble travels with its value; without it, a spacing of 12 points could be read as
    // 12 lines.
    sub.units = static_cast<uint16_t>((sub.units & ~lineMask) | (other.sub.units & lineMask));
  }
  if (mode & kParaSpaceBefore) {
    sub.spaceBefore = other.sub.spaceBefore;
    sub.units = static_cast<uint16_t>((sub.units & ~beforeMask) | (other.sub.units & beforeMask));
  }
  if (mode & kParaSpaceAfter) {
    sub.spaceAfter = other.sub.spaceAfter;
    sub.units = static_cast<uint16_t>((sub.units & ~afterMask) | (other.sub.units & afterMask));
  }
  if (mode & kParaLeftMargin) sub.leftMargin = other.sub.leftMargin;
  if (mode & kParaRightMargin) sub.rightMargin = other.sub.rightMargin;
  if (mode & kParaIndent) sub.firstIndent = other.sub.firstIndent;
  if (mode & kParaTabs) {
    // The upper byte of the mode says which stops to take: 128 copies the whole list, and 0 to 19
    // copy that one slot without changing the count. Thus kParaTabs alone copies only slot 0.
    int which = mode >> 8;
    if (which == 128) {
      tabs = other.tabs;
    } else if (which < kMaxTabStops) {
      tabs.stops[which] = other.tabs.stops[which];
    }
  }
}

// The mask goes in as the attributes to compare and comes out with the differing ones removed.
// Asking 0x03 when only the alignment differs leaves 0x02 and returns false; an empty mask returns
// true.
bool XParaStyle::IsEqual(const XParaStyle& other, uint16_t* mask) const {
  // Drops the top bit, which marks the whole tab list in a mode for Set; tabs are compared as a
  // whole list here anyway.
  uint16_t asked = *mask & 0x7FFF;
  uint16_t kept = asked;
  if ((kept & kParaAlignment) && sub.alignment != other.sub.alignment) kept &= ~kParaAlignment;
  if ((kept & kParaLineSpacing) && !sub.IsEqualSpaceLeading(other.sub)) kept &= ~kParaLineSpacing;
  if ((kept & kParaSpaceBefore) && !sub.IsEqualSpaceBefore(other.sub)) kept &= ~kParaSpaceBefore;
  if ((kept & kParaSpaceAfter) && !sub.IsEqualSpaceAfter(other.sub)) kept &= ~kParaSpaceAfter;
  if ((kept & kParaLeftMargin) && sub.leftMargin != other.sub.leftMargin) kept &= ~kParaLeftMargin;
  if ((kept & kParaRightMargin) && sub.rightMargin != other.sub.rightMargin) kept &= ~kParaRightMargin;
  if ((kept & kParaIndent) && sub.firstIndent != other.sub.firstIndent) kept &= ~kParaIndent;
  if ((kept & kParaTabs) && !(tabs == other.tabs)) kept &= ~kParaTabs;
  *mask = kept;
  return kept == asked;
}

// Margins and stops are both measured from the destination's left edge, so they have to be scaled
// together.
void XParaStyle::Zoom(XScalingFunction function, void* data) {
  sub.Zoom(function, data);
  tabs.Zoom(function, data);
}

void XParaStyle::ScaleRatio(XFixed ratio) {
  sub.ScaleRatio(ratio);
  tabs.ScaleRatio(ratio);
}
