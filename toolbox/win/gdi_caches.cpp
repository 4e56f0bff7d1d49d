// GDI object caches and selection into ports (see gdi_caches.h). The caches
// are the platform-free ObjectCache with GDI create and delete functions;
// each key is a plain record compared byte for byte.
#include "gdi_caches.h"

#include <cstring>
#include <memory>

#include "colors_patterns.h"
#include "object_cache.h"

namespace toolbox {
namespace {

// Shares GDI brushes, pens and fonts between drawing calls and selects them into ports. An Acquire
// function fills a key record and asks its cache, which uses the Match callback to compare keys
// and the Create callback to make an object; a Release call balances each successful Acquire. The
// Select functions then put the object into the port's DCs, record it in the port's slot and
// return the slot's earlier value, so that callers can restore it. CreateObjectCaches must run
// first, since without the caches the Acquire functions return null.
struct BrushKey {
  XNRGBColor foreground;
  XNRGBColor background;
  XNPattern pattern;
  int16_t originH;  // brush origin last set, for window ports
  int16_t originV;
};

// Four 32-bit fields leave no padding, so comparing the whole record byte for byte is reliable.
struct PenKey {
  int32_t style;
  int32_t widthX;
  int32_t widthY;
  COLORREF color;
};

// The one-byte portKind is followed by padding, and MatchFont compares the padding too; a key must
// therefore be zeroed before it is filled.
struct FontKey {
  LOGFONTA request;
  uint8_t portKind;
};

// These are null before CreateObjectCaches and after FreeObjectCaches, so each use tests the
// pointer first.
std::unique_ptr<ObjectCache> gBrushes;
std::unique_ptr<ObjectCache> gPens;
std::unique_ptr<ObjectCache> gFonts;

// The origin fields are left out on purpose of the comparison: windows at different positions
// share one brush, because the origin belongs to the DC. Comparing field by field also keeps any
// padding out of the result.
bool MatchBrush(void* stored, const void* requested, void*) {
  auto* a = static_cast<BrushKey*>(stored);
  auto* b = static_cast<const BrushKey*>(requested);
  return std::memcmp(&a->foreground, &b->foreground, sizeof a->foreground) == 0 &&
         std::memcmp(&a->background, &b->background, sizeof a->background) == 0 &&
         std::memcmp(&a->pattern, &b->pattern, sizeof a->pattern) == 0;
}

// The context is the port handed to Acquire, needed here to fit solid colours to its device. An
// all-black pattern uses only the foreground and an all-white one only the background, so neither
// needs a bitmap.
ObjectCache::Object CreateBrush(const void* key, void* context) {
  auto* brushKey = static_cast<const BrushKey*>(key);
  auto* port = static_cast<GrafPort*>(context);
  if (IsBlackPattern(brushKey->pattern))
    return CreateSolidBrush(DeviceSolidColor(port, PaletteColorRef(brushKey->foreground)));
  if (IsWhitePattern(brushKey->pattern))
    return CreateSolidBrush(DeviceSolidColor(port, PaletteColorRef(brushKey->background)));
  uint8_t dib[kPatternDibSize];
  BuildPatternDib(brushKey->pattern, brushKey->foreground, brushKey->background, dib);
  // DIB_RGB_COLORS says that the bitmap's colour table holds RGB values and not palette indices.
  return CreateDIBPatternBrushPt(dib, DIB_RGB_COLORS);
}

bool MatchBytes(const void* stored, const void* requested, size_t size) {
  return std::memcmp(stored, requested, size) == 0;
}
bool MatchPen(void* stored, const void* requested, void*) {
  return MatchBytes(stored, requested, sizeof(PenKey));
}
bool MatchFont(void* stored, const void* requested, void*) {
  return MatchBytes(stored, requested, sizeof(FontKey));
}

ObjectCache::Object CreatePen(const void* key, void*) {
  auto* penKey = static_cast<const PenKey*>(key);
  LOGPEN request{static_cast<UINT>(penKey->style), POINT{penKey->widthX, penKey->widthY},
                 penKey->color};
  return CreatePenIndirect(&request);
}

ObjectCache::Object CreateFont(const void* key, void*) {
  return CreateFontIndirectA(&static_cast<const FontKey*>(key)->request);
}

void DeleteGdiObject(ObjectCache::Object object) { DeleteObject(static_cast<HGDIOBJ>(object)); }

// The screen position of the window's client origin, reduced to 0 to 7, so
// that patterns line up across windows.
void AlignBrushOrigin(GrafPort* port, BrushKey* key) {
  POINT origin{0, 0};
  ClientToScreen(port->window, &origin);
  // The remainder of a negative number is negative in C++, hence the second step: -3 gives -3,
  // then 5, and stays 5, while 10 gives 2, then 10, then 2. Windows left of or above the screen's
  // origin therefore align as well.
  key->originH = static_cast<int16_t>(((origin.x % 8) + 8) % 8);
  key->originV = static_cast<int16_t>(((origin.y % 8) + 8) % 8);
  // GDI applies the origin to the next brush selected, so this has to happen before the brush goes
  // into the DC; AcquireBrush does it before returning the handle.
  SetBrushOrgEx(port->drawingDC, key->originH, key->originV, nullptr);
}

}  // namespace

// Calling this again replaces the caches, which destroys the earlier ones. The callbacks are fixed
// here for each kind, with DeleteGdiObject common to all three.
void CreateObjectCaches() {
  gBrushes = std::make_unique<ObjectCache>(10, sizeof(BrushKey), MatchBrush, CreateBrush,
                                           DeleteGdiObject);
  gFonts = std::make_unique<ObjectCache>(20, sizeof(FontKey), MatchFont, CreateFont,
                                         DeleteGdiObject);
  gPens = std::make_unique<ObjectCache>(10, sizeof(PenKey), MatchPen, CreatePen, DeleteGdiObject);
}

void FreeObjectCaches() {
  gBrushes.reset();
  gFonts.reset();
  gPens.reset();
}

// GetNearestColor returns a plain RGB value, so the flag in the top byte has to be put back for
// GDI to match the colour through the palette.
COLORREF DeviceSolidColor(GrafPort* port, COLORREF color) {
  if (port->portKind == kPrinterPortKind) return color;
  return GetNearestColor(port->drawingDC, color) | 0x02000000;
}

// The colours are taken from the port at this moment; changing them later does not affect a brush
// already acquired. The origin is set only for ports with a window, and even when the brush comes
// from the cache.
HBRUSH AcquireBrush(GrafPort* port, const XNPattern& pattern) {
  if (!gBrushes) return nullptr;
  BrushKey key{};
  key.foreground = port->rgbFgColor;
  key.background = port->rgbBkColor;
  key.pattern = pattern;
  if (port->window != nullptr) AlignBrushOrigin(port, &key);
  return static_cast<HBRUSH>(gBrushes->Acquire(&key, port));
}

HPEN AcquirePen(GrafPort* port, int style, int widthX, int widthY, COLORREF color) {
  if (!gPens) return nullptr;
  PenKey key{style, widthX, widthY, color};
  return static_cast<HPEN>(gPens->Acquire(&key, port));
}

// The whole LOGFONTA takes part in the match, including bytes after the end of the face name.
// Callers should zero the structure first, or equal requests will look different. The port kind
// keeps printer and screen fonts apart.
HFONT AcquireFont(GrafPort* port, const LOGFONTA& request) {
  if (!gFonts) return nullptr;
  FontKey key;
  std::memset(&key, 0, sizeof key);
  key.request = request;
  key.portKind = port->portKind;
  return static_cast<HFONT>(gFonts->Acquire(&key, port));
}

void ReleaseBrush(HBRUSH brush) { if (gBrushes) gBrushes->Release(brush); }
void ReleasePen(HPEN pen) { if (gPens) gPens->Release(pen); }
void ReleaseFont(HFONT font) { if (gFonts) gFonts->Release(font); }

// Moves the use counts of a pen, a font and a brush by the same delta, skipping any cache that
// does not exist.
void AdjustCachedCounts(HPEN pen, HFONT font, HBRUSH brush, int delta) {
  if (gPens) gPens->AdjustCount(pen, delta);
  if (gFonts) gFonts->AdjustCount(font, delta);
  if (gBrushes) gBrushes->AdjustCount(brush, delta);
}

void PurgeBrushCache() { if (gBrushes) gBrushes->Purge(); }
void PurgeFontCache() { if (gFonts) gFonts->Purge(); }

int CachedBrushCount(HBRUSH brush) { return gBrushes ? gBrushes->CountOf(brush) : -1; }
int CachedFontCount(HFONT font) { return gFonts ? gFonts->CountOf(font) : -1; }

// Selects object (or the stock object when null) into both DCs of the port;
// the slot remembers the library's object.
template <typename Handle>
static Handle SelectIntoPort(GrafPort* port, Handle* slot, Handle object, int stockObject,
                             bool forceStock = false) {
  const Handle previous = *slot;
  // With nothing recorded and nothing requested the DC is left alone. The forced form goes on,
  // because an empty slot does not prove that the stock null object is the one selected.
  if (object == nullptr && previous == nullptr && !forceStock) return nullptr;
  HGDIOBJ toSelect = object != nullptr ? static_cast<HGDIOBJ>(object) : GetStockObject(stockObject);
  // The displaced object is what the DC really held, possibly a stock object, whereas previous is
  // only the slot's value and may be null. Undoing the selection needs the former.
  HGDIOBJ displaced = SelectObject(port->drawingDC, toSelect);
  if (port->portKind == kRecordingPortKind && port->dc != port->drawingDC) {
    if (SelectObject(port->dc, toSelect) == nullptr) {
      SelectObject(port->drawingDC, displaced);
      return previous;
    }
  }
  *slot = object;
  return previous;
}

HBRUSH SelectBrushIntoPort(GrafPort* port, HBRUSH brush) {
  return SelectIntoPort(port, &port->brush, brush, NULL_BRUSH);
}

HPEN SelectPenIntoPort(GrafPort* port, HPEN pen) {
  return SelectIntoPort(port, &port->pen, pen, NULL_PEN);
}

HPEN SelectNullPenIntoPort(GrafPort* port) {
  return SelectIntoPort<HPEN>(port, &port->pen, nullptr, NULL_PEN, true);
}

HBRUSH SelectNullBrushIntoPort(GrafPort* port) {
  return SelectIntoPort<HBRUSH>(port, &port->brush, nullptr, NULL_BRUSH, true);
}

HFONT SelectFontIntoPort(GrafPort* port, HFONT font) {
  return SelectIntoPort(port, &port->font, font, SYSTEM_FONT);
}

// Follows the same steps as SelectIntoPort, but palettes need SelectPalette and must be realised
// before their colours take effect, also after an undo.
HPALETTE SelectPaletteIntoPort(GrafPort* port, HPALETTE palette) {
  const HPALETTE previous = port->palette;
  if (palette == nullptr && previous == nullptr) return nullptr;
  HPALETTE toSelect = palette != nullptr ? palette
                                         : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  HPALETTE displaced = SelectPalette(port->drawingDC, toSelect, FALSE);
  if (port->portKind == kRecordingPortKind && port->dc != port->drawingDC) {
    if (SelectPalette(port->dc, toSelect, FALSE) == nullptr) {
      SelectPalette(port->drawingDC, displaced, FALSE);
      RealizePalette(port->drawingDC);
      return previous;
    }
    RealizePalette(port->dc);
  }
  RealizePalette(port->drawingDC);
  port->palette = palette;
  return previous;
}

// If no brush could be acquired, the stock null brush is selected, so the shape's interior is left
// undrawn instead of being filled with an old brush.
ScopedFillObjects::ScopedFillObjects(GrafPort* port, const XNPattern& pattern)
    : port_(port), brush_(AcquireBrush(port, pattern)) {
  previousBrush_ = brush_ != nullptr ? SelectBrushIntoPort(port, brush_)
                                     : SelectNullBrushIntoPort(port);
  previousPen_ = SelectNullPenIntoPort(port);
}

// The brush leaves the DC before it is released, since GDI does not delete an object that is still
// selected. The null pen is a stock object and needs no release.
ScopedFillObjects::~ScopedFillObjects() {
  SelectPenIntoPort(port_, previousPen_);
  SelectBrushIntoPort(port_, previousBrush_);
  ReleaseBrush(brush_);
}

}  // namespace toolbox
