// The size palette's cells, texts, keys and edits (size_palette_model.h).
#include "size_palette_model.h"

#include <cstdlib>

namespace tabulo::layout {
namespace {

// Character codes as SizePaletteKeyAction receives them.
constexpr uint32_t kEnterKey = 3, kBackspaceKey = 8, kTabKey = 9, kReturnKey = 13, kEscapeKey = 27, kDeleteKey = 127;
constexpr uint32_t kLastArrowKey = 31;  // the arrows follow Escape, 28 to 31
// Characters of a typed text that are read; SizeCellPoints drops the rest before parsing.
constexpr size_t kLongestText = 10;
constexpr int kUnitNameReach = 30;

int16_t PerInch(int cell, const UnitScale& scale) {
  return SizeCellIsVertical(cell) ? scale.verticalPerInch : scale.horizontalPerInch;
}

}  // namespace

bool SizeCellIsVertical(int cell) { return cell == kCellTop || cell == kCellBottom || cell == kCellHeight; }

// Cells stand 16 pixels apart, with 6 more before the width cell to set the two sizes off from the
// four edges: cell 3 runs from 53 to 68 and cell 4 from 75 to 90.
LayoutRect SizeCellRect(int cell) {
  const int y = cell < kCellWidth ? 16 * cell + 6 : 16 * cell + 12;
  return LayoutRect{int16_t(y - 1), 22, int16_t(y + 14), 72};
}

int SizeCellAt(int h, int v, bool* onUnit) {
  *onUnit = false;
  for (int cell = 0; cell < kSizeCellCount; ++cell) {
    const LayoutRect r = SizeCellRect(cell);
    // The reach past the cell includes its last pixel, so h from 72 to 102 counts as the unit's
    // name. A click in the gap between two cells finds none.
    if (v < r.top || v >= r.bottom || h < r.left || h > r.right + kUnitNameReach) continue;
    *onUnit = h >= r.right;
    return cell;
  }
  return -1;
}

uint8_t NextMeasureUnit(uint8_t unit) {
  // A unit that is neither inches nor centimetres, points included, leads back to inches.
  return unit == kUnitInches ? kUnitCentimetres : unit == kUnitCentimetres ? kUnitPoints : kUnitInches;
}

bool SizePaletteValues::Empty() const {
  for (int16_t value : points)
    if (value != 0) return false;
  return true;
}

SizePaletteValues SizeValuesOf(const LayoutRect& page) {
  SizePaletteValues values;
  values.points[kCellLeft] = page.left;
  values.points[kCellTop] = page.top;
  values.points[kCellRight] = page.right;
  values.points[kCellBottom] = page.bottom;
  // Only the sizes lose their sign. Edges at left 50 and right 20 stay as they are and give a
  // width of 30.
  values.points[kCellWidth] = int16_t(std::abs(page.right - page.left));
  values.points[kCellHeight] = int16_t(std::abs(page.bottom - page.top));
  return values;
}

std::string SizeCellText(int16_t points, int cell, const UnitScale& scale, char decimalSeparator) {
  // Whole points need neither conversion nor a separator, so the scale's units per inch play no
  // part here.
  if (scale.unit == kUnitPoints) return std::to_string(points);
  std::string text = FixedText(PointsToUnit(FixedOf(points), scale.unit, PerInch(cell, scale)));
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

bool SizeCellPoints(const std::string& typed, int cell, const UnitScale& scale, char decimalSeparator,
                    int16_t* points) {
  std::string text = typed.substr(0, kLongestText);
  // ParseFixed gets a point whatever the system's separator is: with a comma, "1,5" is parsed as
  // "1.5".
  for (char& c : text)
    if (c == decimalSeparator) c = '.';
  XFixed value = 0;
  if (text.empty() || !ParseFixed(text, &value)) return false;
  const XFixed inPoints = UnitToPoints(value, scale.unit, PerInch(cell, scale));
  if (inPoints == FixedOf(-1)) return false;
  const int32_t whole = FixedToWhole(inPoints);
  // Checked before narrowing, as a larger value would wrap in 16 bits. Whenever false is returned,
  // `*points` keeps what it held.
  if (whole < -32768 || whole > 32767) return false;
  *points = int16_t(whole);
  return true;
}

// The first matching test decides. A minus sign matches none of them and beeps.
SizeKeyAction SizePaletteKeyAction(uint32_t character, bool shift, const std::string& text, char decimalSeparator) {
  if (character >= '0' && character <= '9') return SizeKeyAction::kEdit;
  if (character == kEnterKey) return SizeKeyAction::kCommitEnd;
  if (character == kTabKey || character == kReturnKey)
    return shift ? SizeKeyAction::kCommitPrevious : SizeKeyAction::kCommitNext;
  if (character == kBackspaceKey || character == kDeleteKey ||
      (character >= kEscapeKey && character <= kLastArrowKey))
    return SizeKeyAction::kEdit;
  // The cast keeps a separator above 127 from turning negative where char is signed, which would
  // never equal the character.
  if (character == static_cast<unsigned char>(decimalSeparator))
    return text.find(decimalSeparator) == std::string::npos ? SizeKeyAction::kEdit : SizeKeyAction::kBeep;
  return SizeKeyAction::kBeep;
}

bool SizeCellEditable(int cell, bool partSelected) {
  return cell >= 0 && cell < kSizeCellCount && (!partSelected || cell == kCellBottom || cell == kCellHeight);
}

int NextSizeCell(int cell, bool backward, bool partSelected) {
  // With two cells, forward and backward are the same step, so `backward` is not looked at. From
  // any cell but the bottom one the step leads to the bottom.
  if (partSelected) return cell == kCellBottom ? kCellHeight : kCellBottom;
  // Adding the count first keeps the remainder from going negative: 0 backward is 5 % 6, which is
  // 5.
  return backward ? (cell + kSizeCellCount - 1) % kSizeCellCount : (cell + 1) % kSizeCellCount;
}

SizeEdit SizeCellEditOf(int cell, int16_t typed, const SizePaletteValues& shown, const LayoutRect& selection,
                        bool partSelected) {
  SizeEdit edit;
  // Committing the value already shown asks for nothing, so tabbing through the cells leaves the
  // selection alone.
  if (cell < 0 || cell >= kSizeCellCount || typed == shown.points[cell]) return edit;
  // A difference is the same in page and layout points, so the page's origin is not needed to turn
  // it into a move.
  const int16_t change = int16_t(typed - shown.points[cell]);
  if (partSelected) {
    if (cell == kCellBottom || cell == kCellHeight) {
      edit.kind = SizeEdit::kResizePart;
      edit.partDelta = change;
    }
    return edit;
  }
  if (cell == kCellWidth || cell == kCellHeight) {
    edit.kind = SizeEdit::kResize;
    // The selection's left and top stay, and only the side that was typed changes: left 40 with a
    // typed width of 100 puts right at 140.
    edit.to = selection;
    // An empty side keeps one point, as a handle's resize does.
    const int16_t length = typed > 0 ? typed : int16_t(1);
    if (cell == kCellWidth) edit.to.right = int16_t(selection.left + length);
    else edit.to.bottom = int16_t(selection.top + length);
    return edit;
  }
  // Either edge of an axis moves the whole selection: a right edge shown at 200 and typed as 210
  // gives dh 10, and the width stays.
  edit.kind = SizeEdit::kMove;
  (cell == kCellLeft || cell == kCellRight ? edit.dh : edit.dv) = change;
  return edit;
}

int16_t ApplySizeEdit(ObjectArray objects, const SizeEdit& edit) {
  if (edit.kind == SizeEdit::kMove) return MoveSelectedObjects(objects, edit.dh, edit.dv);
  LayoutRect from;
  // kNone and kResizePart end here with 0, as does a selection without bounds. The starting bounds
  // are read from the objects now, not carried in the edit.
  if (edit.kind != SizeEdit::kResize || !GetSelectionBounds(objects, &from)) return 0;
  return ResizeSelectedObjects(objects, from, edit.to, 4);
}

}  // namespace tabulo::layout
