// Regions are GDI region handles: the region calls are thin operations on
// them, and the region verbs draw them into the current port inside the
// device clipping protocol. Coordinates are the port's logical coordinates.
#include "gdi_caches.h"
#include "port_clipping.h"
#include "printer_patterns.h"
#include "toolbox_state.h"
#include "xqd.h"

using toolbox::DrawingBracket;
using toolbox::ThePort;

// The region starts empty and belongs to the caller, who ends it with DisposeRgn. The result is
// null if GDI cannot create it.
XNRgnHandle XQD::NewRgn() { return CreateRectRgn(0, 0, 0, 0); }
void XQD::DisposeRgn(XNRgnHandle region) { if (region != nullptr) DeleteObject(region); }
// CombineRgn writes into an existing region, so the destination must come from NewRgn or the like;
// this holds for the combining calls below too. The destination may be one of the sources.
void XQD::CopyRgn(XNRgnHandle source, XNRgnHandle destination) {
  CombineRgn(destination, source, nullptr, RGN_COPY);
}
void XQD::SetEmptyRgn(XNRgnHandle region) {
  if (region != nullptr) ::SetRectRgn(region, 0, 0, 0, 0);
}

void XQD::SetRectRgn(XNRgnHandle region, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // A rectangle without area gives an empty region: left 10 and right 5 become 0,0,0,0 instead of
  // reaching GDI with crossed edges.
  if (left < right && top < bottom) ::SetRectRgn(region, left, top, right, bottom);
  else ::SetRectRgn(region, 0, 0, 0, 0);
}

void XQD::RectRgn(XNRgnHandle region, const XNRect* rect) {
  SetRectRgn(region, rect->left, rect->top, rect->right, rect->bottom);
}

void XQD::OffsetRgn(XNRgnHandle region, int16_t dh, int16_t dv) { ::OffsetRgn(region, dh, dv); }
void XQD::SectRgn(XNRgnHandle a, XNRgnHandle b, XNRgnHandle destination) {
  CombineRgn(destination, a, b, RGN_AND);
}
void XQD::UnionRgn(XNRgnHandle a, XNRgnHandle b, XNRgnHandle destination) {
  CombineRgn(destination, a, b, RGN_OR);
}
void XQD::DiffRgn(XNRgnHandle a, XNRgnHandle b, XNRgnHandle destination) {
  CombineRgn(destination, a, b, RGN_DIFF);
}
void XQD::XorRgn(XNRgnHandle a, XNRgnHandle b, XNRgnHandle destination) {
  CombineRgn(destination, a, b, RGN_XOR);
}

// True as soon as some part of the rectangle overlaps the region itself, not merely its bounding
// box; the rectangle need not lie wholly inside.
unsigned char XQD::RectInRgn(const XNRect* rect, XNRgnHandle region) {
  RECT r{rect->left, rect->top, rect->right, rect->bottom};
  return ::RectInRegion(region, &r) ? 1 : 0;
}

unsigned char XQD::EqualRgn(XNRgnHandle a, XNRgnHandle b) { return ::EqualRgn(a, b) ? 1 : 0; }

unsigned char XQD::EmptyRgn(XNRgnHandle region) {
  // Moving by zero changes nothing but returns the region's complexity, and NULLREGION means
  // empty. An invalid handle yields ERROR, which is not reported as empty.
  return ::OffsetRgn(region, 0, 0) == NULLREGION ? 1 : 0;
}

unsigned char XQD::PtInRgn(XNPoint point, XNRgnHandle region) {
  return ::PtInRegion(region, point.h, point.v) ? 1 : 0;
}

// Region recording and shrinking are accepted and change nothing.
void XQD::OpenRgn() {}
void XQD::CloseRgn(XNRgnHandle) {}
void XQD::InsetRgn(XNRgnHandle, int16_t, int16_t) {}

namespace {

enum class RegionFill { kPaint, kOther };

// Shared by paint, erase and fill, which differ in the pattern and in the cache purge. The bracket
// is a local object, so it ends on both the early return and the normal path.
void FillRegionWithPattern(XNRgnHandle region, const XNPattern& pattern, RegionFill kind) {
  GrafPort* port = ThePort();
  DrawingBracket bracket(port);
  if (toolbox::BitmapPathApplies(port, pattern)) {
    toolbox::PatternShape shape{toolbox::PatternVerb::kRegionFill};
    shape.region = region;
    toolbox::RenderPatternShape(port, shape, pattern);
    return;
  }
  // Only PaintRgn asks for this; it has to happen before the brush is acquired, not while that
  // brush is in use.
  if (kind == RegionFill::kPaint) toolbox::PurgeBrushCache();
  HBRUSH brush = toolbox::AcquireBrush(port, pattern);
  if (brush != nullptr) ::FillRgn(port->dc, region, brush);
  toolbox::ReleaseBrush(brush);
}

}  // namespace

void XQD::FrameRgn(XNRgnHandle region) {
  GrafPort* port = ThePort();
  DrawingBracket bracket(port);
  if (toolbox::BitmapPathApplies(port, port->pnPat)) {
    // regionKind stays 0, for which RenderPatternShape rebuilds no rectangle, oval or round
    // rectangle and frames the scaled region itself.
    toolbox::PatternShape shape{toolbox::PatternVerb::kRegionFrame};
    shape.region = region;
    toolbox::RenderPatternShape(port, shape, port->pnPat);
    return;
  }
  HBRUSH brush = toolbox::AcquireBrush(port, port->pnPat);
  // The frame is drawn inside the region's edge, pnSize.h wide along vertical edges and pnSize.v
  // high along horizontal ones.
  if (brush != nullptr) ::FrameRgn(port->dc, region, brush, port->pnSize.h, port->pnSize.v);
  toolbox::ReleaseBrush(brush);
}

void XQD::PaintRgn(XNRgnHandle region) {
  FillRegionWithPattern(region, ThePort()->pnPat, RegionFill::kPaint);
}
void XQD::EraseRgn(XNRgnHandle region) {
  FillRegionWithPattern(region, ThePort()->bkPat, RegionFill::kOther);
}
void XQD::FillRgn(XNRgnHandle region, const XNPattern* pattern) {
  // The pattern is dereferenced here, so it must not be null.
  FillRegionWithPattern(region, *pattern, RegionFill::kOther);
}

// Needs no brush, pattern or colour, and a second call with the same region and clipping restores
// the pixels.
void XQD::InvertRgn(XNRgnHandle region) {
  GrafPort* port = ThePort();
  DrawingBracket bracket(port);
  ::InvertRgn(port->dc, region);
}
