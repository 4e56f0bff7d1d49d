// Portal Setup's rules, code 35 and the portals' members (portal_setup.h).
#include "portal_setup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "layout_keys.h"
#include "loaded_layouts.h"

namespace tabulo::layout {
namespace {

// Carries a portal's setup between its record and the default formats, works out its row geometry,
// and ties objects to the portal whose first row they start in. The geometry rests on one model:
// an inset at both edges, then rows with a pen's width between them. Setup and pen changes adjust
// the portal's bottom by that model so that the rows keep their height, and membership uses the
// same first row.
bool NamesRelationship(const uint8_t* key) { return key != nullptr && key[0] >= 1 && IsShortKey(key); }

int16_t Saturate(int32_t value) { return int16_t(std::clamp<int32_t>(value, -32768, 32767)); }

// The inset of the rows from the portal's edges: the pen, or a point.
int Inset(int penWidth) { return std::max(std::abs(penWidth), 1); }

}  // namespace

int16_t ClampPortalRows(int32_t typed) {
  return int16_t(std::clamp<int32_t>(typed, kPortalRowsMinimum, kPortalRowsMaximum));
}

PortalSetupEnabling PortalSetupEnabled(const uint8_t* relationKey, uint16_t flags) {
  PortalSetupEnabling e;
  e.ok = e.options = NamesRelationship(relationKey);
  // The picker needs both a relationship and the alternate rows flag.
  e.picker = e.options && (flags & kPortalAlternateRows) != 0;
  return e;
}

void TakePortalSetup(const LayoutObjectRecord& portal, const PortalStyle& style, DefaultFormats* formats) {
  // Cleared first, so a portal whose key is not a short one leaves an empty relationship, which
  // ApplyPortalSetup then refuses.
  std::memset(formats->portalRelation, 0, sizeof formats->portalRelation);
  if (IsShortKey(portal.tail.field.relationKey))
    std::memcpy(formats->portalRelation, portal.tail.field.relationKey, size_t(portal.tail.field.relationKey[0]) + 1);
  formats->portalFlags = portal.kind.portal.flags;
  formats->portalRows = portal.kind.portal.rows;
  formats->portalRow = style.row;
}

// Patterns 0 and 1 count as no pen, whatever width is stored.
int PortalPenWidth(const PortalStyle& style) { return style.pen.pattern > 1 ? (style.pen.width & 0x7F) : 0; }

int PortalRowHeight(const LayoutRect& bounds, int rows, int penWidth) {
  const int height = bounds.bottom - bounds.top;
  if (rows <= 0) return std::max(height, 1);
  const int pen = std::abs(penWidth);
  // A height of 100 with 4 rows and a pen of 2 leaves 100 - 4 - 6 = 90, so each row gets 22 and
  // the remainder is dropped. A row is at least 1 high even when the pens use up the space.
  return std::max((height - 2 * Inset(pen) - pen * (rows - 1)) / rows, 1);
}

LayoutRect PortalFirstRow(const LayoutRect& bounds, int rows, int penWidth) {
  if (rows <= 0) return bounds;
  const int inset = Inset(penWidth);
  const int top = bounds.top + inset;
  return LayoutRect{Saturate(top), Saturate(bounds.left + inset), Saturate(top + PortalRowHeight(bounds, rows, penWidth)),
                    Saturate(bounds.right - inset)};
}

bool ApplyPortalSetup(const DefaultFormats& formats, LayoutObjectRecord* portal, PortalStyle* style) {
  if (portal->objectType != kPortalObject || !NamesRelationship(formats.portalRelation)) return false;
  const int pen = PortalPenWidth(*style);
  const int oldRows = portal->kind.portal.rows;
  // The row height has to be taken from the old bounds and the old row count, before both are
  // overwritten below.
  const int row = PortalRowHeight(portal->bounds, oldRows, pen);
  // A row count below the minimum in the formats means keeping the portal's own, raised to at
  // least 1.
  const int rows = formats.portalRows >= kPortalRowsMinimum ? ClampPortalRows(formats.portalRows) : std::max(oldRows, 1);
  std::memset(portal->tail.field.relationKey, 0, sizeof portal->tail.field.relationKey);
  std::memcpy(portal->tail.field.relationKey, formats.portalRelation, size_t(formats.portalRelation[0]) + 1);
  portal->kind.portal.flags = uint16_t(formats.portalFlags & kPortalFlagsKnown);
  portal->kind.portal.rows = int16_t(rows);
  style->row = formats.portalRow;
  // The rows keep their height: the first row stays where it was.
  const int pens = std::abs(pen) * (rows - 1);
  // With a pen of 1, a portal 64 high has 3 rows of 20; set to 5 rows it becomes 2 + 100 + 4 = 106
  // high.
  portal->bounds.bottom = Saturate(portal->bounds.top + 2 * Inset(pen) + rows * row + pens);
  return true;
}

void KeepPortalRowsForPen(int oldPen, int newPen, LayoutObjectRecord* portal) {
  const int rows = portal->kind.portal.rows;
  if (portal->objectType != kPortalObject || rows <= 0) return;
  // What the pen takes of the height: both edges and every separator.
  auto taken = [rows](int pen) { return 2 * Inset(pen) + std::abs(pen) * (rows - 1); };
  // For 4 rows, a pen going from 1 to 3 takes 15 instead of 5, so the bottom moves down 10. From 0
  // to 1 it moves only 3, because the inset is 1 in both cases.
  portal->bounds.bottom = Saturate(portal->bounds.bottom + taken(newPen) - taken(oldPen));
}

// Works in two passes: the portals' first rows are gathered before any object is tested, so a
// portal may stand before or after its members in the array.
int16_t AssignPortalMembers(int16_t layoutId) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  if (records == nullptr) return 0;
  struct Portal {
    int16_t index;
    LayoutRect firstRow;
    uint16_t noErase;
  };
  std::vector<Portal> portals;
  uint8_t style[kStyleBufferSize];
  for (int16_t i = 0; i < count; ++i) {
    const LayoutObjectRecord& r = records[i];
    if (r.objectType != kPortalObject || (r.stateFlags & kStateRemoved)) continue;
    // A style that cannot be loaded counts as having no pen.
    const int pen = LoadObjectTextStyle(layoutId, r, style) ? PortalPenWidth(*reinterpret_cast<PortalStyle*>(style)) : 0;
    // The index is kept rather than a pointer, since it stays good when the array moves.
    portals.push_back({i, PortalFirstRow(r.bounds, r.kind.portal.rows, pen), uint16_t(r.objectFlags & kNoEraseFlag)});
  }
  // Loading a style may have moved the array.
  records = LookupLayoutEntry(layoutId, &count);
  int16_t members = 0;
  for (int16_t i = 0; i < count; ++i) {
    LayoutObjectRecord& r = records[i];
    // A portal is never a member of another portal, and removed objects lose their membership.
    if (r.objectType == kPortalObject || (r.stateFlags & kStateRemoved)) {
      r.portalIndex = -1;
      continue;
    }
    r.portalIndex = -1;
    for (const Portal& p : portals) {
      const LayoutRect& row = p.firstRow;
      // Only the object's top-left corner counts, so it may reach beyond the row. The bottom and
      // right edges are outside.
      if (r.bounds.top < row.top || r.bounds.top >= row.bottom || r.bounds.left < row.left || r.bounds.left >= row.right)
        continue;
      r.portalIndex = p.index;
      // A member takes over the portal's no-erase bit and keeps its other flags; objects in no
      // portal keep their own bit.
      r.objectFlags = uint16_t((r.objectFlags & ~kNoEraseFlag) | p.noErase);
      ++members;
      // Where first rows overlap, the portal earliest in the array gets the object.
      break;
    }
  }
  return members;
}

}  // namespace tabulo::layout
