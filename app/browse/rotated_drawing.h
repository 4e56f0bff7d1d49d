// Objects rotated by a quarter turn: drawn unrotated into an offscreen
// surface of the device's kind, the pixels turned, and put on the surface
// copied (opaque) or through a mask (what the object left white lets the
// drawing below show). The pixel work lies here; LayoutDrawing's
// DrawRotatedObject (rotated_drawing.cpp) joins it to the drawing.
#pragma once
#include <cstdint>

#include "draw_canvas.h"
#include "layout_records.h"

namespace tabulo::browse {

// Alerts of rotated drawing; drawing goes on unrotated or opaque.
constexpr int16_t kRotationNoMemoryAlert = 4154, kRotationNoTransferAlert = 4155, kRotationNoMaskAlert = 4156;

// The largest offscreen surface asked for (pixels); a larger one counts as
// not to be had.
constexpr int64_t kMostRotationPixels = int64_t(1) << 26;

// The object's drawing turned clockwise by the angle (900, 1800 or 2700
// tenths of a degree); false for any other angle or a damaged image.
bool TurnPixels(const PixelImage& image, int angle, PixelImage* turned);

// The mask of an image for an AND-then-OR transfer: white where the image
// holds the background pixel (the surface below stays), black elsewhere;
// the image's background pixels become black so that OR leaves the
// surface's. False when the image is damaged.
bool MaskBackground(PixelImage* image, uint32_t background, PixelImage* mask);

// Whether a rotated object's turned drawing covers what lies below
// (copied) rather than being masked: texts that painted a fill without a
// drop shadow, pictures with a fill, fields with a fill and no drop
// shadow, and, among a part's objects, one with flag 0x0004 over a part
// filled solid white. `fill` is the object's (a field's from its style).
bool RotatedCopyIsOpaque(const layout::LayoutObjectRecord& object, const layout::GraphicFormat& fill, bool partObjects,
                         bool partSolidWhite);

// Whether a printed object is turned by the device's own rotated text
// rather than through an offscreen bitmap: text objects, and fields of
// data types 1 to 4 shown as text (not as check boxes, radio buttons or
// pop-up items: display kinds 3, 4 and 5).
bool PrintedTurnedByDevice(const layout::LayoutObjectRecord& object);

// The object's unrotated rectangle (points): the same top-left corner,
// width and height exchanged for 900 and 2700.
layout::LayoutRect UnrotatedBounds(const layout::LayoutRect& bounds, int angle);

// Whether an object is drawn, measured and slid turned: a field, text or
// picture rotated by a quarter turn.
bool IsTurnedObject(const layout::LayoutObjectRecord& object);

// The room an object measured unrotated leaves free at its right (width)
// and bottom (height), turned by the angle: what lands at the turned
// object's right or bottom lets others slide; what lands at its left or
// top does not. At 900 the free width becomes the free height and at 2700
// the free height the free width; at 1800 nothing stays free. An object
// that leaves all of its unrotated rectangle (`flat`) free leaves all of
// the turned one.
void TurnFreeRoom(int angle, const layout::LayoutRect& flat, int* freeWidth, int* freeHeight);

}  // namespace tabulo::browse
