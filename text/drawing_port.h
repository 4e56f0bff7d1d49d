// The seams between the text engine and the toolbox for everything beyond
// measuring: the QuickDraw-style port it draws into, the event state it
// reads while editing (ticks, the mouse, characters waiting in the queue,
// font types) and the clipboard. The toolbox implements them over GDI, the
// Windows clipboard and the message queue; tests implement them by recording
// every call, so drawing, editing and the scraps run without a display.
//
// Coordinates are the port's local coordinates; rectangles are (top, left,
// bottom, right) with the right and bottom edges outside, as in QuickDraw.
#pragma once
#include <cstdint>
#include <vector>

#include "style_values.h"

struct QTELongRect {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  bool IsEmpty() const { return bottom <= top || right <= left; }
  bool operator==(const QTELongRect& o) const {
    return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
  }
};

// A region as the union of rectangles that do not overlap (the engine's
// highlights are at most three, one per band of lines).
using XRectList = std::vector<QTELongRect>;

QTELongRect IntersectRects(const QTELongRect& a, const QTELongRect& b);

class XDrawingPort {
 public:
  virtual ~XDrawingPort() = default;

  // Clip: Save pushes the current clip and intersects it with the rectangle
  // (or replaces it when `intersect` is false); Restore pops it.
  virtual void SaveClip(const QTELongRect& rect, bool intersect) = 0;
  virtual void RestoreClip() = 0;
  // The bounding box of the port's visible region (for update events).
  virtual QTELongRect VisibleBox() = 0;

  // Fills with an 8x8 pattern: set bits take the foreground, clear bits the
  // background; the pattern's origin is the point (originH, originV).
  virtual void FillPattern(const QTELongRect& rect, const uint8_t pattern[8], const uint16_t foreground[3],
                           const uint16_t background[3], int32_t originH, int32_t originV) = 0;
  // A frame one pixel wide, grey (the standard grey pattern) or black.
  virtual void FrameRect(const QTELongRect& rect, bool grey) = 0;
  // A solid rectangle of a colour (underlines and strike-through lines).
  virtual void PaintRect(const QTELongRect& rect, const uint16_t colour[3]) = 0;
  // Draws text with its left at x and its baseline at y in the style's font,
  // QuickDraw face byte and size and in `colour`, transparently.
  virtual void DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font,
                        uint8_t quickDrawFace, int16_t size, const uint16_t colour[3]) = 0;
  // The same turned counter-clockwise about (x, y) by `angle` tenths of a
  // degree; a port that cannot turn text draws it upright.
  virtual void DrawTextAngled(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font,
                              uint8_t quickDrawFace, int16_t size, const uint16_t colour[3], int16_t angle) {
    DrawText(x, y, text, count, font, quickDrawFace, size, colour);
  }
  // Exclusive-or drawing: inverting a rectangle, framing one, and the caret
  // line (a vertical bar `width` pixels wide, grey or black).
  virtual void InvertRect(const QTELongRect& rect) = 0;
  virtual void FrameRectXor(const QTELongRect& rect) = 0;
  virtual void CaretLine(int32_t x, int32_t top, int32_t bottom, int32_t width, bool grey) = 0;
  // Moves the pixels of the rectangle by (dh, dv) within it.
  virtual void ScrollPixels(const QTELongRect& rect, int32_t dh, int32_t dv) = 0;
  // Pixels per point of the device: 1 on screens, the resolution / 72 on printers.
  virtual int32_t PixelsPerPoint() = 0;
};

// Event state the editing reads.
class XEventSource {
 public:
  virtual ~XEventSource() = default;
  virtual uint32_t TickCount() = 0;
  virtual uint32_t DoubleClickTime() = 0;
  virtual uint32_t CaretTime() = 0;
  // Whether the mouse button is still down, and where the mouse is.
  virtual bool StillDown() = 0;
  virtual void GetMouse(int32_t* h, int32_t* v) = 0;
  // Hides the cursor until the mouse moves.
  virtual void ObscureCursor() = 0;
  // The next typed character waiting in the queue, taken from it; false
  // (the queue left as it is) when a command key or anything else comes
  // first.
  virtual bool TakeWaitingCharacter(uint8_t* character) = 0;
  // The toolbox's font type of a font number (2 and 3: fonts with curly quotes).
  virtual int16_t FontType(int16_t font) = 0;
};

// The clipboard in four-character types (bytes in memory order spell them).
class XScrapPort {
 public:
  virtual ~XScrapPort() = default;
  virtual bool Zero() = 0;
  virtual bool Put(uint32_t type, const uint8_t* bytes, int32_t size) = 0;
  // False when the type is not on the clipboard.
  virtual bool Get(uint32_t type, std::vector<uint8_t>* bytes) = 0;
};
