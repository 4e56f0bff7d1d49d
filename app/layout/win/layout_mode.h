// Layout mode in a document window: the editing phase of the window's
// layout wired to the program (the password's layout privilege, the
// window's access to the layout, alerts, the host's locks, the field
// indexes), the layout's objects drawn with the handles of the selected
// ones, and the pointer tool: a click selects (Shift adds or takes away), a
// drag moves the selection by the grid (over another window of the program
// or another program's the selection is dragged and dropped there, as
// layout_drops.h says), a handle resizes it, the arrows
// nudge it by a point (a run of nudges is one undoable step), a press
// beside every object drags a marquee, Ctrl-drag duplicates; the drawing
// tools drag out lines, rectangles, rounded rectangles and ovals; the
// arrange commands clear, duplicate, lock, restack and group; the status
// strip's tool and format palettes choose the tool and apply pen and fill
// formats (to the document's defaults when nothing is selected); and Undo
// takes the last command back (again: redoes it).
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"
#include "layout_records.h"
#include "status_drawing.h"
#include "status_geometry.h"

namespace tabulo::app {

// Opens the editing phase of the window's layout (alerts shown when asked).
bool MayEditWindowLayout(shell::DocRecord* doc, bool withAlerts);
// Whether table view's column moves and widths may be written to the file:
// the user may change this layout, and the file is the window's own (a
// guest has no lock on the layout). Otherwise they stay in the window.
bool MayStoreTableChanges(shell::DocRecord* doc);
// Ends the editing phase: what changed goes back to the file (leaving
// layout mode, switching layouts, closing the window).
void CommitLayoutChanges(shell::DocRecord* doc);
// A view flag of the window's layout changed by a command, kept where the
// user's rights allow (layout_view_flags.h); false when refused.
bool ChangeWindowViewFlag(shell::DocRecord* doc, int bit, bool toggle, bool value);

// Draws the objects over the page background and the selection's handles.
void DrawLayoutModeContent(shell::DocRecord* doc);
// A scroll bar's message (the native code, its thumb read from the bar) in
// layout mode: the origin moved as the bar's part asks, the bars following;
// false outside layout mode.
bool LayoutScrollBarMessage(shell::DocRecord* doc, bool horizontal, int code);
// A click at content coordinates in layout mode; false when not taken.
bool LayoutMouseDown(shell::DocRecord* doc, int h, int v, uint16_t modifiers);
// A right click at content coordinates: the click point becomes the
// insertion point and the object under it, when not selected, the
// selection alone (the background: none), so that the context menu is
// built for it; a typed text or a selected part keeps its state.
bool LayoutContextClick(shell::DocRecord* doc, int h, int v);
// Layout mode's context menu at x, y (the document window's client
// coordinates), built for what the window holds selected; a choice is
// dispatched as the menu bar's or the palettes' command would be.
void ShowLayoutContextMenu(shell::DocRecord* doc, int x, int y);
// A palette menu's command (fill and pen colours, patterns, line widths,
// effects, text colours, the two Other Colour items) applied as the
// palette's choice; 0 when the command is none of these.
int32_t ApplyPaletteMenuCommand(shell::DocRecord* doc, uint16_t command);
// A key (Macintosh character code) in layout mode; false when not taken.
bool LayoutKeyDown(shell::DocRecord* doc, uint32_t character, uint16_t modifiers);
// Undo (and, again, redo) of the last layout command; false when none.
bool LayoutUndo(shell::DocRecord* doc);
// Edit > Clear, Backspace and Delete: the selected, unlocked objects are
// cleared (Undo brings them back selected). False when nothing was selected.
bool LayoutClear(shell::DocRecord* doc);
// Edit > Copy, Cut and Paste of the selected objects (layout_clipboard.cpp):
// false when nothing was selected (Copy, Cut) or the clipboard holds
// nothing a layout takes (Paste).
bool LayoutCopy(shell::DocRecord* doc);
bool LayoutCut(shell::DocRecord* doc);
bool LayoutPaste(shell::DocRecord* doc);
// Edit > Paste Special's forms a layout takes: its own objects ("QVP5"),
// text ("TEXT", "WTXT") and another program's picture ("PICT", "META",
// "BIT "), each pasted as Paste does; 1 when pasted.
bool LayoutPastesType(const std::string& type);
int32_t LayoutPasteType(shell::DocRecord* doc, const std::string& type);
// Edit > Select All: every object of the layout selected (a text being
// typed ends first, a selected part gives way); false when it has none.
bool LayoutSelectAll(shell::DocRecord* doc);
// Insert > Picture (layout_clipboard.cpp): the picture file chosen in the
// Insert Picture dialog becomes a picture object centred on the last
// click, selected (3411 when it is too large for the layout). 0, 1 when
// cancelled, or the alert's code.
int16_t LayoutInsertPicture(shell::DocRecord* doc);
// The format and arrange commands by their codes: 1 group, 2 ungroup, 3
// lock, 4 unlock, 5 to 9 and 44 pen and fill (from the current formats),
// 36 bring to front, 37 send to back, 38 bring forward, 39 send backward,
// 40 duplicate, 41 align with the window's alignment choices. 1 when
// applied, else 0.
int32_t ApplyLayoutFormatCommand(shell::DocRecord* doc, int32_t code);
// Format > Object Format: the sliding and printing dialog (5018) over the
// selected objects' flags; OK gives every selected, unlocked object the
// dialog's sliding and printing bits (code 43, one Undo step). 1 when applied.
int32_t SlidingPrintingCommand(shell::DocRecord* doc);
// Arrange > Align: the alignment dialog (5012) on the window's choices; OK
// keeps them and aligns the selection (code 41). 1 when aligned.
int32_t LayoutAlignCommand(shell::DocRecord* doc);
// The window's current tool (1 pointer, 2 text, 3 line, 4 rectangle, 5
// rounded rectangle, 6 oval, 7 button, 8 portal) and its choice from the
// Tools menu (kept for one object unless it is the pointer).
uint8_t LayoutCurrentTool(const shell::DocRecord* doc);
// What the menus ask of the window's layout selection: how many objects,
// the set of their types (bit = type), their object flags together and the
// data types of the selected fields (bit = data type: 0x04 number, 0x08
// date, 0x10 time, 0x20 container), which the format items follow.
struct LayoutSelectionSummary {
  int16_t count = 0;
  int16_t fieldCount = 0;  // field objects among them
  uint16_t objectTypes = 0;
  uint16_t objectFlags = 0;
  uint8_t fieldDataTypes = 0;
  bool alignChosen = false;  // the window has an alignment choice to apply again
  uint8_t measureUnit = 0;   // the window's unit: 0 inches, 1 centimetres, 2 points
};
LayoutSelectionSummary SummarizeLayoutSelection(shell::DocRecord* doc);
// Makes a tool current (0: toggle between the pointer and the tool used
// before); `sticky`: it stays chosen after one use.
void SetCurrentTool(shell::DocRecord* doc, uint8_t tool, bool sticky);
// What the status strip shows of the palettes.
browse::LayoutPaletteView LayoutPaletteOf(shell::DocRecord* doc);
// A click in the strip on a tool button or the field tool; on a pop-up
// button of the format palettes. False when the point is on none.
bool ClickLayoutTools(shell::DocRecord* doc, int h, int v, const browse::StatusGeometry& geometry);
bool ClickFormatPalette(shell::DocRecord* doc, int h, int v, const browse::StatusGeometry& geometry);
// A palette's choice (5 width, 6 pen pattern, 7 pen colour, 8 fill
// pattern, 9 fill colour, 44 effect, 21 text colour) made the current
// format and applied.
void ApplyPaletteCommand(shell::DocRecord* doc, int code, int32_t value);
// Ends the typing of a text on the window's layout: an empty text without
// pen and fill goes, another is scanned for symbols and selected.
void EndLayoutTextEditing(shell::DocRecord* doc);
// The field tool: a new field object dragged out and given its field.
void PlaceFieldObject(shell::DocRecord* doc);
// Insert > Field: a new field object at the last click, given its field
// as the field tool's is (a text being typed ends first). 1 when made.
int32_t InsertFieldObjectCommand(shell::DocRecord* doc);
// The field choice for the selected field object (the only one, else the
// last selected in the array); the field chosen (with a label when asked)
// replaces the one it showed, one step for Undo. 1 when the dialog ran.
int32_t FieldChoiceCommand(shell::DocRecord* doc);
// The same for field object `index` (a double click on it).
bool ChooseFieldOfObject(shell::DocRecord* doc, int16_t index);
// The size palette (Layouts > Size Palette): shown or hidden, following
// the document; refreshed from the document's layout selection (empty
// outside layout mode or with nothing selected). Its window's paint,
// clicks (palette pixels) and typed keys (Macintosh character codes, Enter
// 3) come from the floating window's procedure; a key not taken is false.
void ShowLayoutSizePalette(shell::DocRecord* doc, bool show);
void RefreshLayoutSizePalette(shell::DocRecord* doc);
// The rectangle being dragged (layout points), shown at once.
void ShowRectInLayoutSizePalette(shell::DocRecord* doc, const layout::LayoutRect& rect);
// The document's window closes: the palette follows no document.
void ForgetSizePaletteDocument(const shell::DocRecord* doc);
bool IsLayoutSizePalette(void* window);
void PaintLayoutSizePalette();
void LayoutSizePaletteClick(int h, int v);
bool LayoutSizePaletteKey(uint32_t character, bool shift);
// Layouts > Units: the window's measurement unit (0 inches, 1
// centimetres, 2 points), shown by the size palette.
void SetLayoutMeasureUnit(shell::DocRecord* doc, uint8_t unit);
// Whether content pixel (h, v) lies on a part's boundary band with the
// pointer tool current (the cursor shows the boundary can be dragged).
bool LayoutPointOnPartBoundary(shell::DocRecord* doc, int h, int v);
// The mouse moved to (h, v), content coordinates, over a layout window:
// the rulers' marks follow it (layout_rulers.cpp).
void ShowLayoutRulerPointMarks(shell::DocRecord* doc, int h, int v);
// The bottom bar's part-label toggle: when the layout may be changed, its
// labels go from horizontal tabs to the column left of the layout or back.
void TogglePartLabelOrientation(shell::DocRecord* doc);
// Whether a part of the window's layout is selected in layout mode, and
// the Layouts menu's part command: the selected part's definition (1 when
// the dialog was opened).
bool LayoutPartSelected(const shell::DocRecord* doc);
int32_t LayoutPartCommand(shell::DocRecord* doc);
// Layouts > Part Setup: the list of the layout's parts with Create, Change,
// Delete and rows dragged to move a part (1 when it was shown).
int32_t PartSetupCommand(shell::DocRecord* doc);
// The window closes: its layout-mode state goes.
void ForgetLayoutModeWindow(const shell::DocRecord* doc);

}  // namespace tabulo::app
