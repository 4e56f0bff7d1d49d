// Helpers for drawing into the current port: clipping to a rectangle or to
// the diagonal half between two points (the clip saved for the caller to
// restore), a region's bounds, whether a window has anything visible, the
// port's colour depth, erasing in the system's window colour and filling
// with the checkerboard of the button colours.
#pragma once
#include "xml_window.h"
#include "xqd.h"

namespace tabulo::app {

// Saves the clip into `save` and narrows it to `rect`.
void ClipToRect(XNRgnHandle save, const ::XNRect& rect);
// Saves the clip into `save` and narrows it to the polygon between the two
// points (winding fill); a polygon that cannot be made leaves the clip.
void ClipToDiagonalRegion(XNRgnHandle save, XNPoint p1, XNPoint p2);
void GetRegionBounds(XNRgnHandle region, ::XNRect* rect);
// The emulated window is visible and its visible region not empty.
bool HasVisibleRegion(WindowPtr window);
// Planes times bits per pixel of the current port's device.
int GetPortColorDepth();
// Erases with the system's window colour; the back colour is kept.
void EraseWithWindowColour(const ::XNRect& rect);
// An 8 x 8 checkerboard of the button face and button highlight colours.
void FillFacePattern(const ::XNRect& rect);

// Follows the mouse while its button is down after a press at `point`
// (local coordinates), showing the area pressed while the mouse is inside
// it: inverted without a style, else drawn pressed over a copy of the
// screen (the face pattern combined in the button face colour) on colour
// screens. After the release inside, the area flashes for 4 ticks. True
// when released inside.
bool TrackClickInRegion(XNPoint point, XNRgnHandle region, int style);
bool TrackClickInRect(XNPoint point, const ::XNRect& rect, int style);

}  // namespace tabulo::app
