// JPEG data to version-2 pictures and offscreen bitmaps to JPEG data, through
// libjpeg with the system's own managers (jpeg_managers.h).
//
// A decoded picture is an 8-bit indexed pixel map (grey images, or colours
// reduced for a target depth) or a 24-bit direct pixel map, framed in points
// from the JFIF density. When decoding fails the result is a 200 x 16 point
// picture showing "JPEG error #n" instead.
#pragma once
#include <cstdint>

#include "core/xcore.h"
#include "xgraphics_types.h"

// `target` (optional) lets large images decode at 1/2, 1/4 or 1/8 scale;
// `depth` (optional, below 16) reduces the colours. Never null unless even the
// error picture cannot be had.
XHandle JPEGtoPICT(XHandle jpegData, const XRect* target = nullptr, const int16_t* depth = nullptr);

// 0, 0, frame height, frame width in points; 0, 0, 0, 0 when the header cannot be read.
void JPEGRect(XHandle jpegData, XRect* frame);

// JPEG data of an 8-, 16- (5-5-5) or 24-bit bitmap, or null for other depths or on error.
XHandle BitmapToJPEG(const OffBitMap* bitmap);
