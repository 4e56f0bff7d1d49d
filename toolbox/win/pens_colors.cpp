// Pens, patterns and colours of the current port: the pen record, transfer
// modes as raster operations, the standard patterns and pattern lists, and
// foreground and background colours handed to the DC only when they change.
#include <cstdio>

#include "colors_patterns.h"
#include "gdi_caches.h"
#include "toolbox_state.h"
#include "xqd.h"

using toolbox::AsPort;
using toolbox::State;
using toolbox::ThePort;

namespace {

// The list the last GetIndPattern call used, kept for the library's life.
struct PatternListCache {
  // Starts as -1 with null data. LoadPatternList tests the data pointer as well as the number, so
  // a request for list -1 still goes to the resource lookup.
  int32_t listNumber = -1;
  const uint8_t* data = nullptr;
  size_t size = 0;
};
PatternListCache gPatternList;

bool LoadPatternList(int32_t listNumber) {
  // A lookup that fails below leaves the earlier list cached, so a later request for that earlier
  // number still hits.
  if (listNumber == gPatternList.listNumber && gPatternList.data != nullptr) return true;
  // The longest name, "PAT#-2147483648", takes 15 characters and the terminator, so 24 bytes are
  // enough.
  char name[24];
  std::snprintf(name, sizeof name, "PAT#%ld", static_cast<long>(listNumber));
  size_t size = 0;
  const uint8_t* data = toolbox::FindLibraryResource(name, MAKEINTRESOURCEA(10) /* RCDATA */, &size);
  if (data == nullptr) return false;
  gPatternList = PatternListCache{listNumber, data, size};
  return true;
}

}  // namespace

namespace toolbox {

// Loads the five standard patterns from the list "PAT#0". Without the list
// (a module built without the library's resources) they keep the values the
// list holds, so drawing still works.
void LoadStandardPatterns() {
  LibraryState& state = State();
  // These assignments must come before the GetIndPattern calls, which leave their output alone
  // when the list cannot be loaded. Reversed, they would overwrite the patterns just read from the
  // list.
  state.whitePattern = AllWhitePattern();
  state.blackPattern = AllBlackPattern();
  state.grayPattern = XNPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  state.lightGrayPattern = XNPattern{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
  state.darkGrayPattern = XNPattern{{0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}};
  XQD::GetIndPattern(&state.whitePattern, 0, 20);
  XQD::GetIndPattern(&state.blackPattern, 0, 1);
  XQD::GetIndPattern(&state.grayPattern, 0, 4);
  XQD::GetIndPattern(&state.lightGrayPattern, 0, 23);
  XQD::GetIndPattern(&state.darkGrayPattern, 0, 3);
}

}  // namespace toolbox

void XQD::GetPen(XNPoint* point) { *point = ThePort()->pnLoc; }

void XQD::GetPenState(XNPenState* state) {
  GrafPort* port = ThePort();
  state->pnLoc = port->pnLoc;
  state->pnSize = port->pnSize;
  state->pnMode = port->pnMode;
  state->pnPat = port->pnPat;
}

void XQD::SetPenState(const XNPenState* state) {
  GrafPort* port = ThePort();
  // Both DCs get the position as well as the record, since the device keeps a current position of
  // its own.
  MoveToEx(port->dc, state->pnLoc.h, state->pnLoc.v, nullptr);
  if (port->drawingDC != port->dc) MoveToEx(port->drawingDC, state->pnLoc.h, state->pnLoc.v, nullptr);
  port->pnLoc = state->pnLoc;
  PenSize(state->pnSize.h, state->pnSize.v);
  // The mode goes through PenMode, not straight into pnMode: PenMode compares it with the old
  // value to decide whether the DCs need a new raster operation.
  PenMode(state->pnMode);
  PenPat(&state->pnPat);
}

// XNPoint holds the vertical part first, so the height comes before the width. PenSize(3, 1)
// stores v = 1 and h = 3.
void XQD::PenSize(int16_t width, int16_t height) { ThePort()->pnSize = XNPoint{height, width}; }
XNPoint XQD::GetPenSize(void* port) { return AsPort(port)->pnSize; }
XNPoint XQD::GetPenSize() { return ThePort()->pnSize; }

void XQD::PenMode(int16_t mode) {
  GrafPort* port = ThePort();
  // An equal mode is taken to be in the DCs already. Code that writes pnMode without SetROP2 would
  // therefore make a later call with the same mode do nothing.
  if (mode == port->pnMode) return;
  port->pnMode = mode;
  const int rop2 = toolbox::PenModeToRop2(mode);
  SetROP2(port->dc, rop2);
  if (port->drawingDC != port->dc) SetROP2(port->drawingDC, rop2);
}

int16_t XQD::GetPenMode() { return ThePort()->pnMode; }
void XQD::PenPat(const XNPattern* pattern) { ThePort()->pnPat = *pattern; }
void XQD::PenPat(int8_t patternCode) { ThePort()->pnPat = *GetQDPattern(patternCode); }

void XQD::PenNormal() {
  PenSize(1, 1);
  PenMode(toolbox::kPatCopy);
  PenPat(&toolbox::AllBlackPattern());
}

void XQD::BackPat(const XNPattern* pattern) { ThePort()->bkPat = *pattern; }
void XQD::BackPat(int8_t patternCode) { ThePort()->bkPat = *GetQDPattern(patternCode); }

// The result points into the shared library state and is not a copy. PenPat and BackPat copy the
// pattern into the port at once, so a later reload of the standard patterns does not reach ports
// already set.
const XNPattern* XQD::GetQDPattern(int8_t patternCode) {
  const toolbox::LibraryState& state = State();
  switch (patternCode) {
    case toolbox::kDarkGrayPatternCode: return &state.darkGrayPattern;
    case toolbox::kLightGrayPatternCode: return &state.lightGrayPattern;
    case toolbox::kGrayPatternCode: return &state.grayPattern;
    case toolbox::kWhitePatternCode: return &state.whitePattern;
    default: return &state.blackPattern;  // black, and codes that name no pattern
  }
}

void XQD::GetIndPattern(XNPattern* out, int32_t listNumber, int32_t index) {
  // The caller's pattern keeps its value here, which LoadStandardPatterns relies on for its
  // fallbacks.
  if (!LoadPatternList(listNumber)) return;
  toolbox::ReadPatternFromList(gPatternList.data, gPatternList.size, index, out);
}

void XQD::ForeColor(int32_t colorConstant) {
  GrafPort* port = ThePort();
  // The constant and its RGB value are stored together. RGBForeColor changes only the RGB value,
  // so after it GetFgColor still gives the constant from the last ForeColor call.
  port->fgColor = colorConstant;
  port->rgbFgColor = toolbox::OldStyleColorToRGB(colorConstant);
  toolbox::SetPortTextColor(port, toolbox::PaletteColorRef(port->rgbFgColor));
}

void XQD::BackColor(int32_t colorConstant) {
  GrafPort* port = ThePort();
  port->bkColor = colorConstant;
  port->rgbBkColor = toolbox::OldStyleColorToRGB(colorConstant);
  toolbox::SetPortBackColor(port, toolbox::PaletteColorRef(port->rgbBkColor));
}

void XQD::RGBForeColor(const XNRGBColor* color) {
  GrafPort* port = ThePort();
  port->rgbFgColor = *color;
  toolbox::SetPortTextColor(port, toolbox::PaletteColorRef(*color));
}

void XQD::RGBBackColor(const XNRGBColor* color) {
  GrafPort* port = ThePort();
  port->rgbBkColor = *color;
  toolbox::SetPortBackColor(port, toolbox::PaletteColorRef(*color));
}

void XQD::GetForeColor(XNRGBColor* color) { *color = ThePort()->rgbFgColor; }
void XQD::GetBackColor(XNRGBColor* color) { *color = ThePort()->rgbBkColor; }
int32_t XQD::GetFgColor() { return ThePort()->fgColor; }
