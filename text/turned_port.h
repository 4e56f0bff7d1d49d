// Drawing a rotated text. The engine lays a text turned by a quarter, half
// or three quarters of a turn out upright, in a rectangle that shares its
// top-left corner with the one it takes on the screen (width and height
// swapped for the quarter turns). This port turns every position and
// rectangle about that rectangle onto the screen, and draws text with the
// angled text call, before handing them to the port that draws.
//
// Angles are in tenths of a degree, counter-clockwise as the screen shows
// them: at 900 lines read upwards and follow one another to the right, at
// 2700 they read downwards and follow one another to the left.
#pragma once
#include <cstdint>

#include "drawing_port.h"

// The quarter turn (900, 1800 or 2700) a rotation draws with; 0 for every
// other angle, which draws upright.
int32_t QuarterTurnOf(int32_t rotation);

class XTurnedPort : public XDrawingPort {
 public:
  void Set(XDrawingPort* inner, int32_t turn, const QTELongRect& upright);
  XDrawingPort* Inner() const { return inner_; }

  // Upright (the engine's) coordinates to the screen's and back.
  void TurnPoint(int32_t* x, int32_t* y) const;
  QTELongRect TurnRect(const QTELongRect& rect) const;
  QTELongRect UnturnRect(const QTELongRect& rect) const;

  void SaveClip(const QTELongRect& rect, bool intersect) override;
  void RestoreClip() override;
  QTELongRect VisibleBox() override;
  void FillPattern(const QTELongRect& rect, const uint8_t pattern[8], const uint16_t foreground[3],
                   const uint16_t background[3], int32_t originH, int32_t originV) override;
  void FrameRect(const QTELongRect& rect, bool grey) override;
  void PaintRect(const QTELongRect& rect, const uint16_t colour[3]) override;
  void DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font, uint8_t quickDrawFace,
                int16_t size, const uint16_t colour[3]) override;
  void InvertRect(const QTELongRect& rect) override;
  void FrameRectXor(const QTELongRect& rect) override;
  void CaretLine(int32_t x, int32_t top, int32_t bottom, int32_t width, bool grey) override;
  void ScrollPixels(const QTELongRect& rect, int32_t dh, int32_t dv) override;
  int32_t PixelsPerPoint() override;

 private:
  XDrawingPort* inner_ = nullptr;
  int32_t turn_ = 0;
  QTELongRect upright_;
};
