// Point and rectangle arithmetic of the QuickDraw-style toolbox, plus the
// hexadecimal stuffing helper. Nothing here draws or touches the platform, so
// the drawing code and the tests of both builds share one implementation.
// Boolean results are 0 or 1, as the exported interface hands them out.
#pragma once
#include <cstdint>

#include "qd_types.h"

namespace toolbox {

void SetPt(XNPoint* point, int16_t h, int16_t v);
void AddPt(XNPoint source, XNPoint* destination);
void SubPt(XNPoint source, XNPoint* destination);
unsigned char EqualPt(XNPoint a, XNPoint b);

void SetRect(XNRect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
void OffsetRect(XNRect* rect, int16_t dh, int16_t dv);
// Left and right move in by dh, top and bottom by dv; negative values grow it.
void InsetRect(XNRect* rect, int16_t dh, int16_t dv);
// The overlap of two upright rectangles that overlap strictly; otherwise the
// destination becomes all zero and the result is 0. The destination may be a source.
unsigned char SectRect(const XNRect* a, const XNRect* b, XNRect* destination);
// The smallest rectangle holding both (no emptiness test).
void UnionRect(const XNRect* a, const XNRect* b, XNRect* destination);
unsigned char EqualRect(const XNRect* a, const XNRect* b);
// True unless top < bottom and left < right.
unsigned char EmptyRect(const XNRect* rect);
// left <= h < right and top <= v < bottom, by direct comparison.
unsigned char M_PtInRect(XNPoint point, const XNRect* rect);
void Pt2Rect(XNPoint a, XNPoint b, XNRect* destination);
// Maps a point from the source rectangle's space to the destination's, each
// coordinate rounded half away from zero; a zero-sized source maps to the
// destination's top-left coordinate.
void MapPt(XNPoint* point, const XNRect* source, const XNRect* destination);
void MapRect(XNRect* rect, const XNRect* source, const XNRect* destination);

// Writes the bytes a length-prefixed string of hexadecimal digits spells:
// (n + 1) / 2 bytes for n digits; characters that are not digits count 0.
void StuffHex(void* destination, const unsigned char* hexDigits);

}  // namespace toolbox
