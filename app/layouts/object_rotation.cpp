// Quarter turns of the selected layout objects (object_rotation.h).
#include "object_rotation.h"

#include <algorithm>
#include <vector>

#include "drawing_geometry.h"
#include "layout_object_store.h"
#include "layout_selection.h"
#include "loaded_layouts.h"

namespace tabulo::layout {
namespace {

constexpr uint8_t kNoPattern = 1, kSolidPattern = 2;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint8_t kContainerType = 5;
// Check boxes, radio buttons and the scrolling field draw controls that a
// masked copy would let the background through.
bool ShowsControls(uint8_t displayKind) { return displayKind >= 3 && displayKind <= 5; }

bool IsQuarterTurn(int16_t angle) { return angle == 900 || angle == 1800 || angle == 2700; }
bool Turnable(uint8_t type) { return type == kFieldObject || type == kTextObject || type == kPictureObject; }
bool IsShape(uint8_t type) { return type >= kRisingLine && type <= kOval; }
bool IsMarker(uint8_t type) { return type == kGroupStart || type == kGroupEnd; }

// Where one record of a turned frame lands: its bounds, its rotation and a
// line's direction. Objects that cannot turn keep their size about the
// turned centre.
void TurnRecord(LayoutObjectRecord* r, const LayoutRect& frame, int16_t angle) {
  const LayoutRect turned = TurnWithin(r->bounds, frame, angle);
  if (Turnable(r->objectType) || IsShape(r->objectType) || IsMarker(r->objectType)) {
    r->bounds = turned;
  } else {
    const int16_t h = int16_t(r->bounds.bottom - r->bounds.top), w = int16_t(r->bounds.right - r->bounds.left);
    const int16_t top = int16_t((turned.top + turned.bottom - h) / 2), left = int16_t((turned.left + turned.right - w) / 2);
    r->bounds = LayoutRect{top, left, int16_t(top + h), int16_t(left + w)};
  }
  if (Turnable(r->objectType)) r->rotation = int16_t((r->rotation + angle) % 3600);
  if (angle != 1800 && (r->objectType == kRisingLine || r->objectType == kFallingLine))
    r->objectType = r->objectType == kRisingLine ? kFallingLine : kRisingLine;
  r->stateFlags |= kStateChanged;
}

// The markers of every group in [first, last] take their members' united
// bounds again (a member that keeps its size may reach past the turned frame).
void UniteGroupBounds(ObjectArray objects, int16_t first, int16_t last) {
  for (int16_t e = first; e <= last; ++e) {
    if (objects.records[e].objectType != kGroupEnd) continue;
    const int16_t s = GroupStartOf(objects, e);
    if (s < first) continue;
    bool any = false;
    LayoutRect u{};
    for (int16_t k = int16_t(s + 1); k < e; ++k) {
      const LayoutRect& b = objects.records[k].bounds;
      if (IsMarker(objects.records[k].objectType)) continue;
      u = any ? LayoutRect{std::min(u.top, b.top), std::min(u.left, b.left), std::max(u.bottom, b.bottom),
                           std::max(u.right, b.right)}
              : b;
      any = true;
    }
    if (!any) continue;
    objects.records[s].bounds = u;
    objects.records[e].bounds = u;
  }
}

// A turned picture shows its empty fill in white; back upright a white
// solid fill is none again.
void FixPictureFill(LayoutObjectRecord* r) {
  GraphicFormat& fill = r->tail.graphic.fill;
  if (r->rotation != 0 && fill.pattern == kNoPattern) {
    fill.pattern = kSolidPattern;
    SetColour(fill.colour, kWhite);
  } else if (r->rotation == 0 && fill.pattern == kSolidPattern && ColourOf(fill.colour) == kWhite) {
    fill.pattern = kNoPattern;
  }
}

}  // namespace

int16_t RotationCodeAngle(int code) {
  switch (code) {
    case kRotate270Code: return 2700;
    case kRotate180Code: return 1800;
    case kRotate90Code: return 900;
    default: return 0;
  }
}

LayoutRect TurnAboutCentre(const LayoutRect& rect, int16_t angle) {
  // The drawing's own turn of a box, outside any group's bracket.
  shell::XNRect turned{rect.top, rect.left, rect.bottom, rect.right};
  shell::RotateRectForAngle(&turned, angle, nullptr);
  return LayoutRect{turned.top, turned.left, turned.bottom, turned.right};
}

LayoutRect TurnWithin(const LayoutRect& rect, const LayoutRect& frame, int16_t angle) {
  if (!IsQuarterTurn(angle)) return rect;
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  const int x0 = rect.left - frame.left, x1 = rect.right - frame.left;
  const int y0 = rect.top - frame.top, y1 = rect.bottom - frame.top;
  const LayoutRect to = TurnAboutCentre(frame, angle);
  int top, left, bottom, right;
  if (angle == 900) {  // (x, y) goes to (h - y, x)
    left = to.left + h - y1, right = to.left + h - y0, top = to.top + x0, bottom = to.top + x1;
  } else if (angle == 2700) {  // (x, y) goes to (y, w - x)
    left = to.left + y0, right = to.left + y1, top = to.top + w - x1, bottom = to.top + w - x0;
  } else {  // (x, y) goes to (w - x, h - y)
    left = to.left + w - x1, right = to.left + w - x0, top = to.top + h - y1, bottom = to.top + h - y0;
  }
  return LayoutRect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

bool TurnObjectRecord(int code, LayoutObjectRecord* record) {
  const int16_t angle = RotationCodeAngle(code);
  if (angle == 0 || !(Turnable(record->objectType) || IsShape(record->objectType))) return false;
  TurnRecord(record, record->bounds, angle);
  if (record->objectType == kPictureObject) FixPictureFill(record);
  return true;
}

bool FixTurnedFill(int16_t layoutId, int16_t index) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  if (records == nullptr || index >= count) return false;
  LayoutObjectRecord& r = records[index];
  if (r.objectType == kPictureObject) {
    FixPictureFill(&r);
    return true;
  }
  if (r.objectType != kFieldObject || r.rotation == 0) return true;
  if (r.kind.field.dataType != kContainerType && !ShowsControls(r.kind.field.displayKind)) return true;
  uint8_t style[kStyleBufferSize];
  if (!LoadObjectTextStyle(layoutId, r, style)) return false;
  auto* field = reinterpret_cast<FieldTextStyle*>(style);
  if (field->fill.pattern != kNoPattern) return true;
  field->fill.pattern = kSolidPattern;
  SetColour(field->fill.colour, kWhite);
  LayoutObjectRecord copy = r;
  if (!SaveObjectTextStyle(layoutId, &copy, style)) return false;
  // Storing the style may have moved the array.
  records = LookupLayoutEntry(layoutId, &count);
  if (records == nullptr || index >= count) return false;
  records[index] = copy;
  return true;
}

int16_t RotateSelection(int16_t layoutId, int code) {
  const int16_t angle = RotationCodeAngle(code);
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  if (angle == 0 || records == nullptr) return 0;
  const ObjectArray objects{records, count};
  std::vector<int16_t> turned;
  for (int16_t i = int16_t(count - 1); i >= 0; --i) {
    LayoutObjectRecord& r = records[i];
    if (!(r.stateFlags & kStateSelected) || (r.stateFlags & kStateRemoved) || r.objectType == kGroupStart) continue;
    int16_t first = i;
    if (r.objectType == kGroupEnd) {
      first = GroupStartOf(objects, i);
      if (first < 0) continue;
    }
    if (r.objectFlags & kObjectLocked) {
      i = first;
      continue;
    }
    if (first == i && !Turnable(r.objectType) && !IsShape(r.objectType)) continue;
    // A group turns about its own bounds, a lone object about its centre.
    const LayoutRect frame = r.bounds;
    for (int16_t k = first; k <= i; ++k) {
      if (records[k].stateFlags & kStateRemoved) continue;
      TurnRecord(&records[k], frame, angle);
      turned.push_back(k);
    }
    if (first < i) UniteGroupBounds(objects, first, i);
    i = first;
  }
  // The fills, through the store, once the array is no longer walked.
  for (const int16_t k : turned)
    if (!FixTurnedFill(layoutId, k)) return -1;
  return int16_t(turned.size());
}

}  // namespace tabulo::layout
