// The status strip along the left edge of a document window and the bottom
// bar below it: their geometry for the window (how much of the window they
// take from the content), their drawing with the window's mode, records and
// zoom, clicks on the record book and the bar's buttons, the window's zoom
// steps and the strip's showing and hiding.
#pragma once
#include <cstdint>

#include "doc_record.h"
#include "status_geometry.h"

namespace tabulo::browse {

// The geometry, measured with the status font the first time it is asked
// for (the window's port is current then).
const StatusGeometry& StatusAreaGeometry(shell::DocRecord* doc);
// Find mode's symbols menu opened beside the status area's Symbols pop-up
// (a click on it, Requests > Symbols); the symbol chosen goes into the
// field being entered.
void OpenStatusSymbolsMenu(shell::DocRecord* doc);
bool StatusAreaShown(const shell::DocRecord* doc);
// The content's left edge and its bottom and right insets for a window of
// the client size given (the strip's width, the bar's height, the vertical
// scroll bar's width).
void StatusContentEdges(shell::DocRecord* doc, int* left, int* bottomInset, int* rightInset);
// Where the window's horizontal scroll bar lies (client pixels): the bottom
// bar's row right of its buttons, up to the grow box.
StatusRect HorizontalBarPlace(shell::DocRecord* doc);
// Draws the strip (when shown) and the bar of the window.
void DrawStatusArea(shell::DocRecord* doc);
// Marks the strip and the bar to be drawn with the window's next paint.
void InvalStatusArea(shell::DocRecord* doc);
// A mouse-down outside the content at window coordinates; false when it was
// on none of the strip's or the bar's controls.
bool ClickStatusArea(shell::DocRecord* doc, int h, int v);
// Context help at window coordinates outside the content: the help base,
// item code and rectangle of the strip's or the bar's part under the point
// (item 0 on none of them).
StatusHelpItem StatusAreaHelpItem(shell::DocRecord* doc, int h, int v);
// The cursor kind over the strip or the bar at window coordinates; false
// when the point lies on neither (their owner does not set the cursor).
bool StatusAreaCursor(shell::DocRecord* doc, int h, int v, uint8_t* kind);
// The zoom: one step (0xC066 in, 0xC067 out, other: 100 %) and a
// percentage; the percentage button goes to 100 % and back.
void StepZoom(shell::DocRecord* doc, int command);
void SetZoomLevel(shell::DocRecord* doc, int zoom);
void ToggleZoom(shell::DocRecord* doc);
// Shows, hides or toggles the strip; the content moves with it.
void ShowStatusArea(shell::DocRecord* doc, bool toggle, bool show);
// The previous or next record of the book (in preview, page).
bool FlipBookPage(shell::DocRecord* doc, bool forward);
// Goes to a number of the book: a record, or in preview a page.
bool GoToBookPage(shell::DocRecord* doc, int32_t number);
// The number box turned into an entry of the number to go to (the strip
// shown, after the active field let go), with the current number selected;
// false when the window has no book to type into.
bool BeginRecordNumberEntry(shell::DocRecord* doc);
bool RecordNumberEntryActive(const shell::DocRecord* doc);
// Ends the window's number entry (nothing when it has none).
void EndRecordNumberEntry(shell::DocRecord* doc);
// The window closes: its number entry is dropped without drawing.
void ForgetRecordNumberEntry(const shell::DocRecord* doc);
// A key of the window for the status area: while the number is typed its
// digits, arrows, Backspace and Delete, Return and Enter going to the
// number; Escape starts or ends the entry; F3 zooms in. False when the key
// is left to others.
bool StatusAreaKey(shell::DocRecord* doc, uint32_t character, bool functionKey);

}  // namespace tabulo::browse
