// Quarter-turned objects drawn through an offscreen surface.
#include "rotated_drawing.h"

#include <algorithm>

#include "bitmap_turning.h"
#include "layout_drawing.h"
#include "rotation_transform.h"
#include "turned_canvas.h"

namespace tabulo::browse {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The product is taken in 64 bits so that large sizes cannot wrap past the limit. The pixel vector
// must match the size exactly, because the turning code works on raw pointers.
bool Sound(const PixelImage& image) {
  return image.width > 0 && image.height > 0 && int64_t(image.width) * image.height <= kMostRotationPixels &&
         image.pixels.size() == size_t(image.width) * size_t(image.height);
}

// The height goes in before the width. Both must fit 16 bits, which the callers ensure by their
// size checks.
QTERect Box(int width, int height) { return QTERect{0, 0, int16_t(height), int16_t(width)}; }

// The turning works on rows of at most 0x7FFF bytes: 8191 pixels of 32 bits.
constexpr int kWidestRow = 0x7FFF / 4;

}  // namespace

// Angles are in tenths of a degree. For 900 the bits are turned left by 270, for 2700 by 90. A 300
// by 200 image comes out 200 by 300, but keeps its size at 1800. Refused input leaves `turned`
// untouched.
bool TurnPixels(const PixelImage& image, int angle, PixelImage* turned) {
  if (!IsQuarterTurn(angle) || !Sound(image) || image.width > kWidestRow || image.height > kWidestRow) return false;
  const bool across = angle != 1800;
  turned->width = across ? image.height : image.width;
  turned->height = across ? image.width : image.height;
  turned->pixels.assign(image.pixels.size(), 0);
  const QTERect from = Box(image.width, image.height), to = Box(turned->width, turned->height);
  // Turning left by 360 less the angle is turning right by the angle.
  XRotateBitmapLeft(reinterpret_cast<const uint8_t*>(image.pixels.data()),
                    reinterpret_cast<uint8_t*>(turned->pixels.data()), &from, &to, int16_t(image.width * 4),
                    int16_t(turned->width * 4), 32, int16_t(360 - angle / 10));
  return true;
}

bool MaskBackground(PixelImage* image, uint32_t background, PixelImage* mask) {
  if (!Sound(*image) || image->width > kWidestRow) return false;
  // One bit a pixel, rows padded to 16 bits: set where the background was.
  const int maskRowBytes = (image->width + 15) / 16 * 2;
  std::vector<uint8_t> bits(size_t(maskRowBytes) * size_t(image->height), 0);
  const QTERect box = Box(image->width, image->height);
  XMaskBitmap(reinterpret_cast<uint8_t*>(image->pixels.data()), bits.data(), &box, &box, int16_t(image->width * 4),
              int16_t(maskRowBytes), 32, 1, background, 0);
  mask->width = image->width;
  mask->height = image->height;
  mask->pixels.assign(image->pixels.size(), 0);
  // The leftmost pixel is the highest bit: h = 10 is byte 1, bit 0x20. The mask gets white where
  // the background was and 0 elsewhere.
  for (int v = 0; v < image->height; ++v)
    for (int h = 0; h < image->width; ++h)
      if (bits[size_t(v) * maskRowBytes + size_t(h / 8)] & (0x80 >> (h % 8)))
        mask->pixels[size_t(v) * image->width + h] = kWhite;
  return true;
}

// True means the turned copy can go down as a plain rectangle, which spares the caller the mask. A
// shadow rules this out for text and fields, but not for pictures.
bool RotatedCopyIsOpaque(const layout::LayoutObjectRecord& object, const layout::GraphicFormat& fill, bool partObjects,
                         bool partSolidWhite) {
  const bool filled = Visible(fill), shadowed = fill.width == 4;
  if (partObjects && (object.objectFlags & 0x0004) && partSolidWhite) return true;
  switch (object.objectType) {
    case layout::kTextObject: return filled && !shadowed;
    case layout::kPictureObject: return filled;
    case layout::kFieldObject: return filled && !shadowed;
    default: return false;
  }
}

bool PrintedTurnedByDevice(const layout::LayoutObjectRecord& object) {
  if (object.objectType == layout::kTextObject) return true;
  if (object.objectType != layout::kFieldObject) return false;
  const uint8_t type = object.kind.field.dataType, display = object.kind.field.displayKind;
  return type >= 1 && type <= 4 && display != 3 && display != 4 && display != 5;
}

// The top left corner stays and the sides are exchanged. Top 10, left 20, bottom 40, right 120
// becomes bottom 110, right 50.
layout::LayoutRect UnrotatedBounds(const layout::LayoutRect& b, int angle) {
  if (angle != 900 && angle != 2700) return b;
  return layout::LayoutRect{b.top, b.left, int16_t(b.top + (b.right - b.left)), int16_t(b.left + (b.bottom - b.top))};
}

bool IsTurnedObject(const layout::LayoutObjectRecord& object) {
  const bool turnable = object.objectType == layout::kFieldObject || object.objectType == layout::kTextObject ||
                        object.objectType == layout::kPictureObject;
  return turnable && IsQuarterTurn(object.rotation);
}

// If the flat object fits the room, the room is just exchanged for turns across: 150 by 40 becomes
// 40 by 150. If it does not fit, at most one direction keeps room: at 900, a flat object 100 wide
// in a room 60 by 200 gets width 0 and height 60.
void TurnFreeRoom(int angle, const layout::LayoutRect& flat, int* freeWidth, int* freeHeight) {
  const int width = flat.right - flat.left, height = flat.bottom - flat.top;
  if (*freeWidth >= width && *freeHeight >= height) {
    if (angle != 1800) std::swap(*freeWidth, *freeHeight);
    return;
  }
  const int across = *freeWidth, down = *freeHeight;
  *freeWidth = angle == 2700 ? down : 0;
  *freeHeight = angle == 900 ? across : 0;
}

// The constructor takes only the layout, canvas, values and pass, so a nested drawing needs this
// call before it draws an object.
void LayoutDrawing::ShareObjectState(LayoutDrawing* inner) const {
  inner->partFill_ = partFill_;
  inner->partBody_ = partBody_;
  inner->partObjects_ = partObjects_;
  inner->partSolidWhite_ = partSolidWhite_;
  inner->slidRepetitions_ = slidRepetitions_;
}

// Tries the turned canvas for printing first, then an offscreen drawing whose pixels are turned
// and copied. When a step fails, the object is drawn flat in its unrotated bounds, so it still
// appears.
void LayoutDrawing::DrawRotatedObject(const layout::LayoutObjectRecord& record, int16_t index, int h, int v) {
  const int angle = record.rotation;
  const PixelRect screen = ToPixels(record.bounds, h, v);
  layout::LayoutObjectRecord unrotated = record;
  unrotated.rotation = 0;
  unrotated.bounds = UnrotatedBounds(record.bounds, angle);
  auto drawUnrotated = [&] { DrawObjectBody(unrotated, index, ToPixels(unrotated.bounds, h, v), h, v); };
  // Printed text stays text: drawn through the turn onto the printer itself.
  if ((pass_.flags & kDrawPrintValues) && PrintedTurnedByDevice(record) && canvas_.TurnsText()) {
    const PixelRect flat = ToPixels(unrotated.bounds, h, v);
    RotationTransform forward, inverse;
    BuildRotationTransforms(angle, flat, screen, &forward, &inverse);
    TurnedCanvas turned(canvas_, forward, angle);
    LayoutDrawing drawing(layout_, turned, values_, pass_);
    ShareObjectState(&drawing);
    drawing.DrawObjectBody(unrotated, index, flat, h, v);
    return;
  }
  const TransferCaps caps = canvas_.Caps();
  if (!caps.bitTransfers || (caps.printer && !caps.stretchBits)) {
    values_.DrawingAlert(kRotationNoTransferAlert);
    drawUnrotated();
    return;
  }
  // The offscreen box: the rotated rectangle's size, exchanged for quarter turns across.
  const bool across = angle != 1800;
  // These are the sizes before the turn: an object 30 wide and 100 high on screen is drawn 100 by
  // 30 when turned across.
  const int width = across ? screen.bottom - screen.top : screen.right - screen.left;
  const int height = across ? screen.right - screen.left : screen.bottom - screen.top;
  if (width <= 0 || height <= 0) return;
  std::unique_ptr<Offscreen> offscreen;
  // The size is checked before a surface is asked for, and both a refusal and a failed allocation
  // end in the same alert below.
  if (int64_t(width) * height <= kMostRotationPixels) offscreen = canvas_.MakeOffscreen(width, height);
  if (!offscreen) {
    values_.DrawingAlert(kRotationNoMemoryAlert);
    drawUnrotated();
    return;
  }
  DrawPass inner = pass_;
  // The origin is moved by the object's own corner, so the object lands at the top left of the
  // offscreen surface.
  inner.originH = -Scale(unrotated.bounds.left + h);
  inner.originV = -Scale(unrotated.bounds.top + v);
  LayoutDrawing drawing(layout_, offscreen->Canvas(), values_, inner);
  ShareObjectState(&drawing);
  drawing.DrawObjectBody(unrotated, index, drawing.ToPixels(unrotated.bounds, h, v), h, v);
  PixelImage drawn, turned;
  if (!offscreen->ReadPixels(&drawn) || !TurnPixels(drawn, angle, &turned)) {
    values_.DrawingAlert(kRotationNoMemoryAlert);
    drawUnrotated();
    return;
  }
  // The pixels are already in `turned`, so the surface is given up before the copy. `drawing`
  // refers to its canvas and must not be used from here on.
  offscreen.reset();
  // A transfer the device refuses leaves the object drawn unrotated rather than not at all.
  auto copy = [&] {
    if (!canvas_.PutPixels(turned, screen.left, screen.top, nullptr)) drawUnrotated();
  };
  layout::GraphicFormat fill = record.tail.graphic.fill;
  // A field's fill comes from its text style, not from the graphic part of the record.
  if (record.objectType == layout::kFieldObject) {
    uint8_t style[layout::kStyleBufferSize];
    LoadFieldStyle(record, style);
    fill = reinterpret_cast<const layout::FieldTextStyle*>(style)->fill;
  }
  if (RotatedCopyIsOpaque(record, fill, partObjects_, partSolidWhite_)) return copy();
  // Masking works on the image it is given, so it gets a copy; `turned` must stay whole for the
  // plain copy used when masking fails.
  PixelImage image = turned, mask;
  if (!MaskBackground(&image, kWhite, &mask)) {
    values_.DrawingAlert(kRotationNoMaskAlert);
    return copy();
  }
  // A surface that cannot mask gets the turned drawing copied.
  if (!canvas_.PutPixels(image, screen.left, screen.top, &mask)) copy();
}

}  // namespace tabulo::browse
