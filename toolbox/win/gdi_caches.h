// The three GDI object caches of the drawing library (brushes, pens, fonts)
// and the selection of objects into a port. Drawing code acquires an object
// by key, selects it, draws, selects the previous one back and releases it;
// the caches keep at most 10 brushes, 10 pens and 20 fonts alive.
#pragma once
#include <windows.h>

#include "grafport.h"
#include "qd_types.h"

namespace toolbox {

void CreateObjectCaches();
void FreeObjectCaches();

// Brush for a pattern in the port's colours: solid for the all-black and
// all-white patterns, a pattern brush otherwise. Null when the cache is full
// or creation fails.
HBRUSH AcquireBrush(GrafPort* port, const XNPattern& pattern);
HPEN AcquirePen(GrafPort* port, int style, int widthX, int widthY, COLORREF color);
HFONT AcquireFont(GrafPort* port, const LOGFONTA& request);
void ReleaseBrush(HBRUSH brush);
void ReleasePen(HPEN pen);
void ReleaseFont(HFONT font);
void AdjustCachedCounts(HPEN pen, HFONT font, HBRUSH brush, int delta);
void PurgeBrushCache();
void PurgeFontCache();

// Diagnostics for tests: the count of a cached object, -1 when not cached.
int CachedBrushCount(HBRUSH brush);
int CachedFontCount(HFONT font);

// Select an object (or null: the stock object) into the port's drawing DC,
// and into the metafile DC of a recording port. Returns the object the port
// had selected before (null for a stock object). When the metafile DC
// refuses, the drawing DC's selection is undone and the slot is unchanged.
HBRUSH SelectBrushIntoPort(GrafPort* port, HBRUSH brush);
HPEN SelectPenIntoPort(GrafPort* port, HPEN pen);
HFONT SelectFontIntoPort(GrafPort* port, HFONT font);
// Select the stock null pen or null brush even when the slot is already empty
// (the DC may still hold its own default object).
HPEN SelectNullPenIntoPort(GrafPort* port);
HBRUSH SelectNullBrushIntoPort(GrafPort* port);
HPALETTE SelectPaletteIntoPort(GrafPort* port, HPALETTE palette);

// The colour GDI receives for a solid colour: the drawing DC's nearest colour
// with the palette flag added again, or the colour itself on printers.
COLORREF DeviceSolidColor(GrafPort* port, COLORREF color);

// Give the DC a text (foreground) or background colour, only when the
// colour reference differs from the one the port remembers.
void SetPortTextColor(GrafPort* port, COLORREF color);
void SetPortBackColor(GrafPort* port, COLORREF color);

// Acquires and selects a brush (and the null pen) for the life of a drawing
// step, then selects the previous objects back and releases the brush.
class ScopedFillObjects {
 public:
  ScopedFillObjects(GrafPort* port, const XNPattern& pattern);
  ~ScopedFillObjects();
  ScopedFillObjects(const ScopedFillObjects&) = delete;
  ScopedFillObjects& operator=(const ScopedFillObjects&) = delete;
  HBRUSH brush() const { return brush_; }

 private:
  GrafPort* port_;
  HBRUSH brush_;
  HBRUSH previousBrush_;
  HPEN previousPen_;
};

}  // namespace toolbox
