// Turning the engine's upright drawing of a rotated text onto the screen.
#include "turned_port.h"

#include <algorithm>

// Maps drawing calls made in upright coordinates to an inner port's screen coordinates. Set must
// supply that port and the upright rectangle before any drawing, as the port is used unchecked and
// is not owned here. Positions pass through TurnPoint and rectangles through TurnRect, while
// VisibleBox comes back the other way through UnturnRect. This function reduces a rotation to the
// turn that Set takes: -900 gives 2700, 4500 gives 900, and 450 gives 0.
int32_t QuarterTurnOf(int32_t rotation) {
  const int32_t angle = ((rotation % 3600) + 3600) % 3600;
  return angle == 900 || angle == 1800 || angle == 2700 ? angle : 0;
}

void XTurnedPort::Set(XDrawingPort* inner, int32_t turn, const QTELongRect& upright) {
  inner_ = inner;
  turn_ = turn;
  upright_ = upright;
}

void XTurnedPort::TurnPoint(int32_t* x, int32_t* y) const {
  // Both distances are taken before either output is written, since each new coordinate depends on
  // the other old one. With an upright rectangle at 0,0 that is 100 wide and 20 high, the point
  // 10,5 goes to 5,90 at 900, to 90,15 at 1800 and to 15,10 at 2700.
  const int32_t dx = *x - upright_.left, dy = *y - upright_.top;
  const int32_t width = upright_.right - upright_.left, height = upright_.bottom - upright_.top;
  switch (turn_) {
    case 900:
      *x = upright_.left + dy;
      *y = upright_.top + width - dx;
      break;
    case 1800:
      *x = upright_.left + width - dx;
      *y = upright_.top + height - dy;
      break;
    case 2700:
      *x = upright_.left + height - dy;
      *y = upright_.top + dx;
      break;
    default:
      break;
  }
}

QTELongRect XTurnedPort::TurnRect(const QTELongRect& rect) const {
  int32_t x0 = rect.left, y0 = rect.top, x1 = rect.right, y1 = rect.bottom;
  TurnPoint(&x0, &y0);
  TurnPoint(&x1, &y1);
  QTELongRect turned;
  // A turn can swap which corner is top left, so the edges are sorted again. In a 100 by 20
  // upright at 900, the corners 10,5 and 30,15 become 5,90 and 15,70.
  turned.left = std::min(x0, x1);
  turned.right = std::max(x0, x1);
  turned.top = std::min(y0, y1);
  turned.bottom = std::max(y0, y1);
  return turned;
}

QTELongRect XTurnedPort::UnturnRect(const QTELongRect& rect) const {
  // Three more quarter turns of the same kind bring a point back, and a
  // half turn is its own way back.
  XTurnedPort back;
  // The way back turns about the rectangle as it lies on the screen, with its sides already
  // swapped. For turn 0 this passes 3600, which TurnPoint leaves unchanged.
  back.Set(inner_, turn_ == 1800 ? 1800 : 3600 - turn_, TurnRect(upright_));
  return back.TurnRect(rect);
}

void XTurnedPort::SaveClip(const QTELongRect& rect, bool intersect) { inner_->SaveClip(TurnRect(rect), intersect); }
void XTurnedPort::RestoreClip() { inner_->RestoreClip(); }
QTELongRect XTurnedPort::VisibleBox() { return UnturnRect(inner_->VisibleBox()); }

void XTurnedPort::FillPattern(const QTELongRect& rect, const uint8_t pattern[8], const uint16_t foreground[3],
                              const uint16_t background[3], int32_t originH, int32_t originV) {
  TurnPoint(&originH, &originV);
  inner_->FillPattern(TurnRect(rect), pattern, foreground, background, originH, originV);
}

void XTurnedPort::FrameRect(const QTELongRect& rect, bool grey) { inner_->FrameRect(TurnRect(rect), grey); }
void XTurnedPort::PaintRect(const QTELongRect& rect, const uint16_t colour[3]) {
  inner_->PaintRect(TurnRect(rect), colour);
}

void XTurnedPort::DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font,
                           uint8_t quickDrawFace, int16_t size, const uint16_t colour[3]) {
  TurnPoint(&x, &y);
  inner_->DrawTextAngled(x, y, text, count, font, quickDrawFace, size, colour, static_cast<int16_t>(turn_));
}

void XTurnedPort::InvertRect(const QTELongRect& rect) { inner_->InvertRect(TurnRect(rect)); }
void XTurnedPort::FrameRectXor(const QTELongRect& rect) { inner_->FrameRectXor(TurnRect(rect)); }

void XTurnedPort::CaretLine(int32_t x, int32_t top, int32_t bottom, int32_t width, bool grey) {
  // The caret's bar from top to bottom, both in, `width` pixels wide.
  QTELongRect bar;
  bar.top = top;
  bar.left = x;
  // The caret's bottom row is included while a rectangle's bottom edge is not, hence one more here
  // and one less when handing on a caret that is still vertical.
  bar.bottom = bottom + 1;
  bar.right = x + width;
  const QTELongRect turned = TurnRect(bar);
  if (turn_ == 1800)
    inner_->CaretLine(turned.left, turned.top, turned.bottom - 1, width, grey);
  else
    inner_->InvertRect(turned);  // across the screen: a bar lying on its side
}

void XTurnedPort::ScrollPixels(const QTELongRect& rect, int32_t dh, int32_t dv) {
  // A scroll distance has no position, so the corner is turned with and without it and the results
  // subtracted. At 900, moving up by 10 becomes moving left by 10.
  int32_t h = upright_.left + dh, v = upright_.top + dv, h0 = upright_.left, v0 = upright_.top;
  TurnPoint(&h, &v);
  TurnPoint(&h0, &v0);
  inner_->ScrollPixels(TurnRect(rect), h - h0, v - v0);
}

int32_t XTurnedPort::PixelsPerPoint() { return inner_->PixelsPerPoint(); }
