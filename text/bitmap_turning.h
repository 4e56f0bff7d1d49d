// Pixel work on offscreen bitmaps for rotated text: turning a rectangle of
// pixels by quarter turns, replacing one value while building a mask, and
// reading a bitmap's two colours.
//
// Rows hold `rowBytes` bytes (the top bit of the argument is ignored);
// pixels narrower than a byte are packed from the most significant bit;
// 8-, 16- and 32-bit pixels are whole values in machine order, a 24-bit
// pixel is its first byte shifted up by 16 joined with the machine-order
// 16-bit value of the next two. The pixel-size word carries the bits per
// pixel in its low byte and a number of interleaved planes in its high
// byte; bitmaps with several planes are not handled (nothing is changed).
#pragma once
#include <cstdint>

#include "qte.h"

void QTECALL XRotateBitmapLeft(const uint8_t* source, uint8_t* destination, const QTERect* sourceRect,
                               const QTERect* destinationRect, int16_t sourceRowBytes, int16_t destinationRowBytes,
                               int16_t pixelSize, int16_t angle);
void QTECALL XMaskBitmap(uint8_t* source, uint8_t* mask, const QTERect* sourceRect, const QTERect* maskRect,
                         int16_t sourceRowBytes, int16_t maskRowBytes, int16_t pixelSize, int16_t maskPixelSize,
                         uint32_t match, uint32_t replacement);
void QTECALL XGetBitmapColors(const uint8_t* bits, const QTERect* rect, int16_t rowBytes, int16_t pixelSize,
                              uint32_t* foreground, uint32_t* background);
