// Device state snapshots and the playback bracket (see port_device_state.h).
#include "port_device_state.h"

#include "gdi_caches.h"

namespace toolbox {
namespace {

// Copies a port's mapping, colours, modes and selected objects into a plain structure and puts
// them back. Capture reads the drawing DC and the port's fields, since a metafile DC cannot answer
// such queries; apply writes the drawing DC and, where a separate metafile DC exists, that one
// too. Reset chains capture, a pop and push of the saved DC state, and apply. The playback bracket
// uses the same DC save stack, so each begin needs its matching end, in nested order.
bool IsRecording(const GrafPort* port) {
  return port->portKind == kRecordingPortKind && port->dc != port->drawingDC;
}

// The four objects in the order they are selected; undone in reverse.
enum ObjectKind { kPalette, kBrush, kFont, kPen, kObjectKinds };

// The pen is the default case, so a kind added to the enum needs its own case here and in
// SelectKind, or it will be treated as a pen.
HGDIOBJ ObjectOf(const PortDeviceState& state, int kind) {
  switch (kind) {
    case kPalette: return state.palette;
    case kBrush: return state.brush;
    case kFont: return state.font;
    default: return state.pen;
  }
}

// Success is judged by looking at the port's slot after the call. The returned object cannot show
// it, because the displaced object may be null, as it is right after ResetPortDeviceState clears
// the slots.
HGDIOBJ SelectKind(GrafPort* port, int kind, HGDIOBJ object, bool* ok) {
  *ok = true;
  switch (kind) {
    case kPalette: {
      // Read before the call, because afterwards the slot holds the new palette.
      HPALETTE previous = port->palette;
      SelectPaletteIntoPort(port, static_cast<HPALETTE>(object));
      *ok = port->palette == object;
      return previous;
    }
    case kBrush: {
      HBRUSH previous = SelectBrushIntoPort(port, static_cast<HBRUSH>(object));
      *ok = port->brush == object;
      return previous;
    }
    case kFont: {
      HFONT previous = SelectFontIntoPort(port, static_cast<HFONT>(object));
      *ok = port->font == object;
      return previous;
    }
    default: {
      HPEN previous = SelectPenIntoPort(port, static_cast<HPEN>(object));
      *ok = port->pen == object;
      return previous;
    }
  }
}

}  // namespace

// Handles are copied, not duplicated: the snapshot owns nothing and is usable only while those
// objects exist.
void CapturePortDeviceState(GrafPort* port, PortDeviceState* state) {
  HDC dc = port->drawingDC;
  state->mapMode = GetMapMode(dc);
  if (port->portKind == kRecordingPortKind) {
    // The metafile keeps the window extent: it must be the frame's own size,
    // or a recording would play back shrunk by a pixel in each direction.
    state->windowOrigin = state->viewportOrigin = POINT{port->portRect.left, port->portRect.top};
    // A portRect of left 10, top 20, right 110, bottom 70 gives origin (10, 20) and extent 100 by
    // 50 for both window and viewport.
    state->windowExtent = state->viewportExtent =
        SIZE{port->portRect.right - port->portRect.left, port->portRect.bottom - port->portRect.top};
  } else {
    GetWindowOrgEx(dc, &state->windowOrigin);
    GetWindowExtEx(dc, &state->windowExtent);
    GetViewportOrgEx(dc, &state->viewportOrigin);
    GetViewportExtEx(dc, &state->viewportExtent);
  }
  state->penLocation = port->pnLoc;
  state->rop2 = GetROP2(dc);
  state->backgroundMode = GetBkMode(dc);
  state->backgroundColor = GetBkColor(dc);
  GetBrushOrgEx(dc, &state->brushOrigin);
  state->polygonFillMode = GetPolyFillMode(dc);
  state->stretchMode = GetStretchBltMode(dc);
  state->textAlign = GetTextAlign(dc);
  state->textColor = GetTextColor(dc);
  state->characterExtra = GetTextCharacterExtra(dc);
  state->mapperFlags = SetMapperFlags(dc, 0);  // read by setting, then written back
  SetMapperFlags(dc, state->mapperFlags);
  state->clipBoxResult = GetClipBox(dc, &state->clipBox);
  state->clipRgn = port->clipRgn;
  state->recordingBitmap = port->portKind == kRecordingPortKind ? port->recordingBitmap : nullptr;
  state->palette = port->palette;
  state->brush = port->brush;
  state->font = port->font;
  state->pen = port->pen;
}

static void ApplyAttributes(HDC dc, const PortDeviceState& state, bool metafile) {
  // The map mode goes first because GDI ignores extent calls in fixed modes such as MM_TEXT. In
  // MM_ISOTROPIC the window extent must also precede the viewport extent. A metafile gets neither
  // mode nor viewport, which leaves both to whoever plays it.
  if (!metafile) SetMapMode(dc, state.mapMode);
  SetWindowOrgEx(dc, state.windowOrigin.x, state.windowOrigin.y, nullptr);
  SetWindowExtEx(dc, state.windowExtent.cx, state.windowExtent.cy, nullptr);
  if (!metafile) {
    SetViewportOrgEx(dc, state.viewportOrigin.x, state.viewportOrigin.y, nullptr);
    SetViewportExtEx(dc, state.viewportExtent.cx, state.viewportExtent.cy, nullptr);
    SetBrushOrgEx(dc, state.brushOrigin.x, state.brushOrigin.y, nullptr);
  }
  SetROP2(dc, state.rop2);
  SetBkMode(dc, state.backgroundMode);
  SetBkColor(dc, state.backgroundColor);
  SetPolyFillMode(dc, state.polygonFillMode);
  SetStretchBltMode(dc, state.stretchMode);
  SetTextAlign(dc, state.textAlign);
  SetTextColor(dc, state.textColor);
  SetTextCharacterExtra(dc, state.characterExtra);
  SetMapperFlags(dc, state.mapperFlags);
}

// Only the object selections are undone on failure; the attributes and the pen position set before
// them stay as applied.
bool ApplyPortDeviceState(GrafPort* port, const PortDeviceState& state, GrafPort* secondPort) {
  ApplyAttributes(port->drawingDC, state, false);
  if (IsRecording(port)) ApplyAttributes(port->dc, state, true);
  MoveToEx(port->drawingDC, state.penLocation.h, state.penLocation.v, nullptr);
  if (IsRecording(port)) MoveToEx(port->dc, state.penLocation.h, state.penLocation.v, nullptr);

  HGDIOBJ displaced[kObjectKinds] = {};
  HGDIOBJ movedOut[kObjectKinds] = {};
  for (int kind = 0; kind < kObjectKinds; ++kind) {
    bool ok = false;
    displaced[kind] = SelectKind(port, kind, ObjectOf(state, kind), &ok);
    if (ok && secondPort != nullptr) {
      movedOut[kind] = SelectKind(secondPort, kind, displaced[kind], &ok);
      // The undo loop below starts at kind - 1, so the kind that failed halfway has to be taken
      // back here.
      if (!ok) {
        bool ignored = false;
        SelectKind(port, kind, displaced[kind], &ignored);  // take this kind back first
      }
    }
    if (!ok) {
      // If the font fails (kind 2), the brush and then the palette are undone. The second port
      // gives up each displaced object before the first takes it back.
      for (int undo = kind - 1; undo >= 0; --undo) {
        bool ignored = false;
        if (secondPort != nullptr) SelectKind(secondPort, undo, movedOut[undo], &ignored);
        SelectKind(port, undo, displaced[undo], &ignored);
      }
      return false;
    }
  }
  return true;
}

void ResetPortDeviceState(GrafPort* port) {
  PortDeviceState state{};
  CapturePortDeviceState(port, &state);
  // Needs a state saved earlier on the DC. This pops it and the SaveDC below pushes a new one, so
  // the depth of the stack is unchanged.
  RestoreDC(port->drawingDC, -1);
  if (IsRecording(port)) {
    RestoreDC(port->dc, -1);
    SaveDC(port->dc);
  }
  SaveDC(port->drawingDC);
  // RestoreDC has brought back the objects of the saved state, so the slots no longer describe the
  // DC. The capture still has the handles to select again.
  port->brush = nullptr;
  port->font = nullptr;
  port->pen = nullptr;
  port->palette = nullptr;
  ApplyPortDeviceState(port, state);
}

PlaybackBracket BeginPlaybackBracket(GrafPort* port) {
  SaveDC(port->drawingDC);
  if (IsRecording(port)) SaveDC(port->dc);
  // The palette is remembered in the bracket but takes no part in the counting.
  AdjustCachedCounts(port->pen, port->font, port->brush, +1);
  return PlaybackBracket{port->pen, port->font, port->brush, port->palette};
}

void EndPlaybackBracket(GrafPort* port, const PlaybackBracket& bracket) {
  RestoreDC(port->drawingDC, -1);
  if (IsRecording(port)) RestoreDC(port->dc, -1);
  port->pen = bracket.pen;
  port->font = bracket.font;
  port->brush = bracket.brush;
  port->palette = bracket.palette;
  // Dropped last, when the DC and the slots are back in order, and for the bracket's handles,
  // since playback may have put others in the port.
  AdjustCachedCounts(bracket.pen, bracket.font, bracket.brush, -1);
}

}  // namespace toolbox
