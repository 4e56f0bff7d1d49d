// Rotation, diagonal clips, key tests, ruler numbers and the empty-window
// notice, as plain arithmetic.
#include "drawing_geometry.h"

#include <cstdlib>

namespace tabulo::shell {
namespace {

// Example: left 0, top 0, right 100, bottom 40 has w 100 and h 40, so left becomes 30, top -30,
// right 70 and bottom 70; the centre stays at 50, 20. For an odd difference both halves round
// toward zero with opposite signs, so a second turn gives back the original rectangle.
XNRect TurnedAboutCentre(const XNRect& rect) {
  int16_t w = int16_t(rect.right - rect.left), h = int16_t(rect.bottom - rect.top);
  XNRect out;
  out.left = int16_t(rect.left + (w - h) / 2);
  out.top = int16_t(rect.top + (h - w) / 2);
  out.right = int16_t(out.left + h);
  out.bottom = int16_t(out.top + w);
  return out;
}

}  // namespace

void RotationBracket::BeginEnd(const XNRect& rect, bool begin) {
  if (begin) {
    // Only the outermost begin stores its rectangle; nested ones just raise the count, and the
    // rectangle passed with an end is not used.
    if (fCount == 0) {
      fSaved = rect;
      fTurned = TurnedAboutCentre(rect);
    }
    ++fCount;
    return;
  }
  // Active() looks at fSaved and not at the count, so zeroing it here is what ends the bracket. An
  // end without a begin changes nothing.
  if (fCount == 1) fSaved = XNRect{};
  if (fCount > 0) --fCount;
}

void RotateRectForAngle(XNRect* rect, int16_t angle, const RotationBracket* bracket) {
  if (angle != 900 && angle != 2700) return;
  XNRect unturned = *rect;
  *rect = TurnedAboutCentre(unturned);
  if (angle == 2700 && bracket != nullptr && bracket->Active()) {
    const XNRect& turned = bracket->Turned();
    const XNRect& saved = bracket->Saved();
    // The shift turns the distance from the group's top into the distance from the turned group's
    // right edge, and the distance from its left into that from the turned top. With a group of 0,
    // 0 to 100, 40 and an object of left 10, top 5, right 30, bottom 15, dh is 40 and dv is -20:
    // the object ends at left 55, top -20, right 65, bottom 0.
    int16_t dh = int16_t((turned.right - rect->right) - (unturned.top - saved.top));
    int16_t dv = int16_t((turned.top - rect->top) + (unturned.left - saved.left));
    rect->left = int16_t(rect->left + dh);
    rect->right = int16_t(rect->right + dh);
    rect->top = int16_t(rect->top + dv);
    rect->bottom = int16_t(rect->bottom + dv);
  }
}

DiagonalPolygon MakeDiagonalPolygon(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  int hw = (h2 - h1) / 2, hv = (v2 - v1) / 2;
  int g = (hw != 0 && hv != 0 && ((hw < 0) != (hv < 0))) ? -1 : 1;
  // d is the half-span of smaller magnitude, carrying the sign of hw; g is -1 when the spans run
  // in opposite directions. From 0, 0 to 100, 40 the halves are 50 and 20, d is 20, and the
  // corners are (0,40), (20,20), (80,20), (100,0) and (0,0).
  int d = std::abs(hw) < std::abs(hv) ? hw : g * hv;
  return DiagonalPolygon{{h1, int16_t(h1 + d), int16_t(h2 - d), h2, h1},
                         {v2, int16_t(v2 - g * d), int16_t(v1 + g * d), v1, v1}};
}

bool IsEscapeKey(uint16_t key) { return (key >> 8) == kEscapeKeyCode; }

bool IsDeleteKey(uint16_t key) {
  // Escape also delivers character 27, so it has to be ruled out by its key code before the
  // characters are compared.
  if (IsEscapeKey(key)) return false;
  uint8_t character = uint8_t(key & 0xFF);
  return character == 8 || character == 27 || character == 127;
}

int16_t RulerThicknessFor(int dotsPerInch) { return dotsPerInch <= 96 ? 18 : 20; }

// The integer division keeps the shift at 0 up to 199 %; 200 gives 1 and 400 gives 2.
int16_t RulerZoomShift(int zoom) { return zoom <= 100 ? 0 : int16_t(zoom / 200); }

// Both factors can apply: value 3 with unit 2, zoom 50 and 2 points per pixel gives 600.
int32_t RulerNumberValue(int32_t value, uint8_t unit, int zoom, int16_t pointsPerPixel) {
  if (unit == 2) value *= 100;
  if (zoom < 100) value *= pointsPerPixel;
  return value;
}

// Cells are 6 pixels high and stack upward without a gap: at position 100 digit 0 spans 93 to 99
// and digit 1 spans 87 to 93.
XNRect VerticalDigitCell(int16_t position, int16_t rulerEdge, int index, int16_t digitWidth) {
  XNRect cell;
  cell.bottom = int16_t(position - 1 - 6 * index);
  cell.top = int16_t(position - 7 - 6 * index);
  cell.right = int16_t(rulerEdge - 5);
  cell.left = int16_t(cell.right - digitWidth);
  return cell;
}

EmptyNoticeGeometry EmptyNoticePlaces(int16_t textWidth) {
  constexpr int16_t kTextLeft = 100, kBaseline = 111, kBoxTop = 100, kBoxBottom = 116, kGrow = 6, kBeyond = 20;
  return EmptyNoticeGeometry{kTextLeft,
                             kBaseline,
                             int16_t(kTextLeft - kBeyond),
                             int16_t(kTextLeft + textWidth + kBeyond),
                             int16_t(kBoxTop - kGrow),
                             int16_t(kBoxBottom + kGrow)};
}

// Rounds up to whole 16-bit words: 16 pixels take 2 bytes, 17 take 4.
int TurnedRowBytes(int width) { return (width + 15) / 16 * 2; }

// The source must hold height rows of TurnedRowBytes(width) bytes. The result starts zeroed, so
// only set bits are carried over and the padding stays clear.
std::vector<uint8_t> TurnBitsUpward(const uint8_t* source, int width, int height) {
  int sourceRow = TurnedRowBytes(width), turnedRow = TurnedRowBytes(height);
  std::vector<uint8_t> turned(size_t(turnedRow) * size_t(width), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!(source[y * sourceRow + x / 8] & (0x80 >> (x % 8)))) continue;
      // The last column becomes the first row; the first row the first column.
      int row = width - 1 - x, column = y;
      turned[size_t(row) * turnedRow + column / 8] |= uint8_t(0x80 >> (column % 8));
    }
  return turned;
}

bool MarkContentInvalid(DocRecord* record, XNRect* rect) {
  // The flag stays set until code elsewhere clears it; meanwhile further calls leave `rect`
  // untouched.
  if (record->contentInvalid) return false;
  *rect = record->contentRect;
  bool listView = (record->browseState[0] & 0x02) != 0;
  if (listView && (record->mode == kBrowseMode || record->mode == kFindMode)) rect->left = int16_t(rect->left - 4);
  record->contentInvalid = 1;
  record->deferredRedraw &= uint8_t(~kRedrawCurrentRecord);
  return true;
}

}  // namespace tabulo::shell
