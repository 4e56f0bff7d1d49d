// The size palette's numbers: six cells (left, top, right, bottom, width,
// height) of the selection's bounds measured from the page's top-left, in
// points and as shown in the window's measurement unit; what a key typed
// into a cell does; and the move or resize a committed cell asks for.
//
// Cells 1, 3 and 5 are vertical (the vertical units per inch). Points show
// as whole numbers, inches and centimetres with three decimals and the
// system's decimal separator. With a part selected only the bottom and the
// height cells take typing, and Tab alternates between them.
#pragma once
#include <cstdint>
#include <string>

#include "layout_records.h"
#include "layout_selection.h"
#include "measure_units.h"

namespace tabulo::layout {

enum SizeCell : int { kCellLeft = 0, kCellTop, kCellRight, kCellBottom, kCellWidth, kCellHeight, kSizeCellCount };

bool SizeCellIsVertical(int cell);
// Where cell i lies in the palette window's pixels.
LayoutRect SizeCellRect(int cell);
// The cell a click at (h, v) of the palette reaches, -1 none; `onUnit` is
// set for a click on the unit's name up to 30 pixels right of a cell.
int SizeCellAt(int h, int v, bool* onUnit);

// The next unit when the unit's name is clicked: inches, centimetres,
// points, inches again.
uint8_t NextMeasureUnit(uint8_t unit);

struct SizePaletteValues {
  int16_t points[kSizeCellCount] = {};
  bool Empty() const;
};
// The values of a rectangle in page points (width and height taken whole,
// whichever way round its edges are).
SizePaletteValues SizeValuesOf(const LayoutRect& page);

// The text of a cell's points in the unit.
struct UnitScale {
  uint8_t unit = kUnitInches;
  int16_t horizontalPerInch = 72, verticalPerInch = 72;
};
std::string SizeCellText(int16_t points, int cell, const UnitScale& scale, char decimalSeparator);
// Typed text (the separator read as ".") in whole points; false for an
// empty text, no number, or a length of 32768 points or more.
bool SizeCellPoints(const std::string& text, int cell, const UnitScale& scale, char decimalSeparator,
                    int16_t* points);

// What a key does while a cell is edited: put into the text (digits, the
// separator the first time, Backspace, Delete, the arrows, Escape), beep,
// commit and end (Enter), or commit and move to the next (Tab or Return;
// with Shift the previous) cell.
enum class SizeKeyAction : uint8_t { kEdit, kBeep, kCommitEnd, kCommitNext, kCommitPrevious };
SizeKeyAction SizePaletteKeyAction(uint32_t character, bool shift, const std::string& text, char decimalSeparator);
// The cell Tab moves to: the next (5 wraps to 0) or previous (0 wraps to 5);
// with a part selected between bottom and height.
int NextSizeCell(int cell, bool backward, bool partSelected);
// Whether a cell takes typing: all of them, with a part selected only bottom and height.
bool SizeCellEditable(int cell, bool partSelected);

// The change a committed value asks of the selection (bounds in layout
// points, the page's top-left at `pageOrigin` of them): width and height
// resize from the left and top (the bottom-right handle), the others move
// the selection so that that edge lies at the value. A part selected takes
// the difference as its new height.
struct SizeEdit {
  enum Kind : uint8_t { kNone, kMove, kResize, kResizePart } kind = kNone;
  int16_t dh = 0, dv = 0;  // kMove
  LayoutRect to{};         // kResize: the selection's new bounds
  int16_t partDelta = 0;   // kResizePart
};
SizeEdit SizeCellEditOf(int cell, int16_t typedPoints, const SizePaletteValues& shown, const LayoutRect& selection,
                        bool partSelected);
// A move or resize applied to the selected, unlocked objects (a resize
// maps them from the selection's bounds to the new ones); the number
// changed. Part changes are the caller's.
int16_t ApplySizeEdit(ObjectArray objects, const SizeEdit& edit);

}  // namespace tabulo::layout
