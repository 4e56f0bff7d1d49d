// The drawing hints of a layout's objects (drawing_hints.h).
#include "drawing_hints.h"

#include <cstring>

namespace tabulo::layout {
namespace {

constexpr uint8_t kNoPattern = 1;
constexpr uint8_t kDropShadow = 4;
constexpr uint16_t kTextHoldsSymbols = 0x08;
constexpr uint16_t kPortalStriped = 0x02;
constexpr uint8_t kNumberType = 2, kDateType = 3, kTimeType = 4;
constexpr uint16_t kNumberAsEntered = 0x0001, kTimeAsEntered = 0x08;
constexpr uint8_t kEdgeBorders = 0x1F, kBaselines = 0x40;

// In a fill, `width` is compared with an effect code, so a patterned fill with a drop shadow still
// counts as see-through.
bool Opaque(const GraphicFormat& fill) { return fill.pattern != kNoPattern && fill.width != kDropShadow; }
bool White(const GraphicFormat& fill) { return ColourOf(fill.colour) == kPaletteWhite; }

// Copied because a format's bytes need not be aligned for a word; the bytes stay in memory order.
uint16_t Word(const uint8_t* bytes) {
  uint16_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// A type whose value needs no format falls through to the borders: a number as entered still
// counts when an edge border is on and its pen has a pattern.
bool FieldFormatted(const LayoutObjectRecord& r, const FieldTextStyle& style) {
  switch (r.kind.field.dataType) {
    case kNumberType:
      if (!(Word(style.numberFormat) & kNumberAsEntered)) return true;
      break;
    case kDateType:
      if (style.dateFormat[0] != 0) return true;
      break;
    case kTimeType:
      if (!(Word(style.timeFormat) & kTimeAsEntered)) return true;
      break;
    default: break;
  }
  return ((style.borderFlags & kEdgeBorders) && style.pen.pattern != kNoPattern) ||
         ((style.borderFlags & kBaselines) && style.baseline.pattern != kNoPattern);
}

// Strict comparisons, so rectangles that only share an edge do not meet: one ending at right 50
// and one starting at left 50 are apart.
bool Meet(const LayoutRect& a, const LayoutRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool FieldOrText(const LayoutObjectRecord& r) { return r.objectType == kFieldObject || r.objectType == kTextObject; }

bool Live(const LayoutObjectRecord& r) { return !(r.stateFlags & kStateRemoved); }

}  // namespace

bool TakesDrawingHints(const LayoutObjectRecord& record) {
  return record.objectType == kFieldObject || record.objectType == kPortalObject ||
         (record.objectType == kTextObject && (record.kind.text.flags & kTextHoldsSymbols));
}

HintFacts HintFactsOf(const LayoutObjectRecord& record, const uint8_t* style) {
  HintFacts facts;
  GraphicFormat fill{kNoPattern, 0, {}};
  if (record.objectType == kFieldObject) {
    // Without a style the defaults stand: not opaque, plain, not formatted.
    if (style == nullptr) return facts;
    FieldTextStyle field;
    std::memcpy(&field, style, sizeof field);
    fill = field.fill;
    facts.formatted = FieldFormatted(record, field);
  } else if (record.objectType == kPortalObject) {
    if (style == nullptr) return facts;
    PortalStyle portal;
    std::memcpy(&portal, style, sizeof portal);
    fill = (record.kind.portal.flags & kPortalStriped) ? portal.row : portal.fill;
  } else {
    // A text's fill lies in its own record, so `style` may be null here.
    fill = record.tail.graphic.fill;
  }
  facts.opaque = Opaque(fill);
  facts.plain = !facts.opaque || White(fill);
  return facts;
}

uint16_t DrawingHintsOf(const ObjectArray& objects, int16_t n, const HintFacts& facts) {
  const LayoutObjectRecord& self = objects.records[n];
  bool covered = false, exact = false;
  for (int16_t later = int16_t(n + 1); later < objects.count; ++later) {
    const LayoutObjectRecord& other = objects.records[later];
    // A group's end marker follows its members and its bounds enclose them; counted, it would make
    // each member look covered.
    if (!Live(other) || other.objectType == kGroupStart || other.objectType == kGroupEnd) continue;
    // A copy is shrunk because the exact test below needs the full bounds. With it, a field
    // starting at left 49 does not cover one ending at right 50.
    LayoutRect bounds = other.bounds;
    if (FieldOrText(other)) {
      bounds.top = int16_t(bounds.top + 1);
      bounds.left = int16_t(bounds.left + 1);
      bounds.bottom = int16_t(bounds.bottom - 1);
      bounds.right = int16_t(bounds.right - 1);
    }
    covered = covered || Meet(bounds, self.bounds);
    exact = exact || (FieldOrText(other) && std::memcmp(&other.bounds, &self.bounds, sizeof self.bounds) == 0);
  }
  // An opaque white field with nothing over it and no format gets 0x0100 + 0x0004 + 0x0400 =
  // 0x0504; an unfilled, unformatted one partly covered gets 0x0800 alone.
  uint16_t hints = 0;
  if (facts.plain && !covered) hints |= kHintPlainAlone;
  if (!covered) hints |= kHintDrawnWhole;
  if (facts.opaque || exact) hints |= kHintNoErase;
  if (facts.formatted || (covered && !facts.opaque)) hints |= kHintRedrawValue;
  return hints;
}

void ApplyDrawingHints(const ObjectArray& objects, const std::vector<HintFacts>& facts) {
  for (int16_t n = 0; n < objects.count && size_t(n) < facts.size(); ++n) {
    LayoutObjectRecord& r = objects.records[n];
    if (!Live(r) || !TakesDrawingHints(r)) continue;
    // Old hint bits are cleared first, or those of an earlier build would linger. Hints never
    // depend on other objects' flags, so updating in place is order-independent.
    r.objectFlags = uint16_t((r.objectFlags & ~kDrawingHintBits) | DrawingHintsOf(objects, n, facts[size_t(n)]));
  }
}

}  // namespace tabulo::layout
