// Portals in layout mode: what Portal Setup shows and enables, what its OK
// (format code 35) does to a portal, where a portal's first row lies in
// layout points, and which objects belong to which portal.
//
// The dialog works on a copy of the document's default formats: the
// relationship a portal shows, its rows (a whole number from 1 to 1,000,
// clamped as typed), its option flags (0x01 a vertical scroll bar, 0x02
// even rows take the alternate row fill, 0x04 related records may be
// deleted from a row) and the alternate row fill. Nothing but Cancel is
// enabled before a relationship is chosen.
//
// Code 35 gives a portal the defaults' relationship and flags and, when
// the defaults name a row count, that count; its rows keep their height,
// so the portal grows or shrinks to hold them and its first row (and the
// objects standing in it) stays where it was.
//
// An object belongs to a portal when its top-left corner lies in the
// portal's first row; it then takes the portal's 0x0400 flag (no erase
// before drawing: the portal draws the row's background). A portal never
// belongs to another portal: rows inside rows have no drawing, and a
// portal drawn over another's first row stays a portal of the layout.
#pragma once
#include <cstdint>

#include "layout_records.h"
#include "new_objects.h"

namespace tabulo::layout {

constexpr int kPortalSetupCode = 35;
constexpr int16_t kPortalRowsMinimum = 1, kPortalRowsMaximum = 1000;
constexpr uint16_t kPortalScrollBar = 0x01, kPortalAlternateRows = 0x02, kPortalDeletesRows = 0x04;
constexpr uint16_t kPortalFlagsKnown = kPortalScrollBar | kPortalAlternateRows | kPortalDeletesRows;
constexpr uint16_t kNoEraseFlag = 0x0400;

// The row count as the whole-number edit keeps it.
int16_t ClampPortalRows(int32_t typed);

// What the dialog enables: OK and the options only with a relationship
// chosen, the alternate fill's picker only when its box is checked too.
struct PortalSetupEnabling {
  bool ok = false;
  bool options = false;
  bool picker = false;
};
PortalSetupEnabling PortalSetupEnabled(const uint8_t* relationKey, uint16_t flags);

// The portal's own setup over `formats`, for the dialog to open on it:
// relationship, flags, rows and alternate row fill.
void TakePortalSetup(const LayoutObjectRecord& portal, const PortalStyle& style, DefaultFormats* formats);

// The pen width the rows are separated by (none when the pen is not drawn).
int PortalPenWidth(const PortalStyle& style);
// The height in points of one row's content, at least 1.
int PortalRowHeight(const LayoutRect& bounds, int rows, int penWidth);
// The portal's first row, its content inside the pen.
LayoutRect PortalFirstRow(const LayoutRect& bounds, int rows, int penWidth);

// Code 35 on a portal record and its style; false (nothing changed) when
// the record is no portal or the defaults name no relationship.
bool ApplyPortalSetup(const DefaultFormats& formats, LayoutObjectRecord* portal, PortalStyle* style);

// A new pen width (code 5) on a portal whose drawn pen was oldPen points
// wide and is newPen now: the rows keep their content height, so the
// portal grows or shrinks by the change at each separator and at its top
// and bottom edges; its top stays, and so does its first row's top when
// the pen does not pass from none to one point.
void KeepPortalRowsForPen(int oldPen, int newPen, LayoutObjectRecord* portal);

// Every object of the layout loaded under `layoutId` that is not removed
// and not a portal goes to the first portal whose first row holds its
// top-left corner, or to none; the number of members. Layout mode runs it
// after every change it shows, so an object moved, sized, pasted or undone
// into a portal's first row is a member at once and one moved out (or left
// behind by its portal) is a member no more.
int16_t AssignPortalMembers(int16_t layoutId);

}  // namespace tabulo::layout
