// The arithmetic of the shell's drawing helpers, apart from any port:
// rectangles turned for rotated objects (with the bracket that keeps objects
// of a rotated group in place), the polygon of a diagonal clip, the key tests
// of key messages, the ruler metrics and the numbers written on rulers, the
// places of the empty-window notice and when a window's content is marked
// for redrawing.
#pragma once
#include <cstdint>
#include <vector>

#include "doc_record.h"

namespace tabulo::shell {

// Rectangles turned by 2700 tenths of a degree inside a rotated group keep
// their place relative to the group: the bracket remembers the outermost
// rectangle and that rectangle turned.
class RotationBracket {
 public:
  void BeginEnd(const XNRect& rect, bool begin);
  bool Active() const { return !(fSaved.top == 0 && fSaved.left == 0 && fSaved.bottom == 0 && fSaved.right == 0); }
  const XNRect& Saved() const { return fSaved; }
  const XNRect& Turned() const { return fTurned; }
  int16_t Count() const { return fCount; }
  void Reset() { *this = RotationBracket(); }

 private:
  int16_t fCount = 0;
  XNRect fSaved = {};
  XNRect fTurned = {};
};

// Turns a rectangle about its centre for 900 and 2700 (width and height
// exchanged); other angles leave it. For 2700 inside a bracket it is also
// moved to keep its place in the group.
void RotateRectForAngle(XNRect* rect, int16_t angle, const RotationBracket* bracket);

// The five corners (h, v) of the diagonal clip between two points.
struct DiagonalPolygon {
  int16_t h[5], v[5];
};
DiagonalPolygon MakeDiagonalPolygon(int16_t h1, int16_t v1, int16_t h2, int16_t v2);

// Key message words: the character in the low byte, the key code in the high
// byte; 0x35 is Escape's key code.
constexpr uint8_t kEscapeKeyCode = 0x35;
bool IsDeleteKey(uint16_t key);
bool IsEscapeKey(uint16_t key);

// Ruler metrics: 18 pixels on screens up to 96 dots per inch, else 20.
int16_t RulerThicknessFor(int dotsPerInch);
// The zoom shift of ruler marks: 0 up to 100 %, else zoom / 200 pixels.
int16_t RulerZoomShift(int zoom);
// The value written on a ruler at a tick: times 100 for unit 2, times the
// points one pixel stands for below 100 % zoom.
int32_t RulerNumberValue(int32_t value, uint8_t unit, int zoom, int16_t pointsPerPixel);
// The cell of digit `index` (0 the lowest) of a number on the vertical ruler.
XNRect VerticalDigitCell(int16_t position, int16_t rulerEdge, int index, int16_t digitWidth);

// The empty-window notice: the text's baseline at 111 and left at 100, its
// box 100..116 grown by 6 gives the two lines at 94 and 122, each running 20
// pixels beyond the text on both sides.
struct EmptyNoticeGeometry {
  int16_t textLeft, baseline;
  int16_t lineLeft, lineRight;
  int16_t topLine, bottomLine;
};
EmptyNoticeGeometry EmptyNoticePlaces(int16_t textWidth);

// The bits of a one-bit bitmap turned by 90 degrees to read upward (the
// vertical labels of layout parts, the digits of the vertical ruler). Rows
// are 16-bit words, most significant bit first, stored high byte first, in
// both the source (width x height) and the result (height x width).
int TurnedRowBytes(int width);
std::vector<uint8_t> TurnBitsUpward(const uint8_t* source, int width, int height);

// Marks a window's content invalid once until its next drawing: true when
// the caller is to invalidate `rect` (the content rectangle, in browse and
// find list view starting 4 pixels further left). Also clears the deferred
// current-record redraw, which the whole redraw makes needless.
bool MarkContentInvalid(DocRecord* record, XNRect* rect);

}  // namespace tabulo::shell
