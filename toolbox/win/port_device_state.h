// Snapshots of a port's device state. Picture playback changes mapping,
// colours, modes, clipping and selected objects of the port's DC; it takes a
// snapshot first and applies it again afterwards, and brackets playback so
// that the cached pen, font and brush selected in a saved DC stay alive.
#pragma once
#include <windows.h>

#include "grafport.h"

namespace toolbox {

struct PortDeviceState {
  int mapMode;
  POINT windowOrigin;
  SIZE windowExtent;
  POINT viewportOrigin;
  SIZE viewportExtent;
  XNPoint penLocation;
  int rop2;
  int backgroundMode;
  COLORREF backgroundColor;
  POINT brushOrigin;
  int polygonFillMode;
  int stretchMode;
  UINT textAlign;
  COLORREF textColor;
  int characterExtra;
  DWORD mapperFlags;
  RECT clipBox;
  int clipBoxResult;
  HRGN clipRgn;             // the port's own clip region handle
  HBITMAP recordingBitmap;  // recording ports only
  HPALETTE palette;
  HBRUSH brush;
  HFONT font;
  HPEN pen;
};

void CapturePortDeviceState(GrafPort* port, PortDeviceState* state);
// Sets everything captured on the drawing DC (and what a metafile keeps on
// the metafile DC of a recording port), moves the pen and selects palette,
// brush, font and pen again. If a selection fails, the ones already made
// are undone in reverse order and the result is false. With a second port,
// each object displaced from the first is selected into the second.
bool ApplyPortDeviceState(GrafPort* port, const PortDeviceState& state,
                          GrafPort* secondPort = nullptr);

// The reset used by playback clipping: capture, restore the last saved DC
// state (saving a recording port's metafile DC again), save the drawing DC,
// forget the selected objects and apply the capture.
void ResetPortDeviceState(GrafPort* port);

// The playback bracket: save the DCs and keep the selected cached objects
// counted until the bracket closes; closing restores the DCs, puts the
// bracketed objects back in the port's slots and drops the extra counts.
struct PlaybackBracket {
  HPEN pen;
  HFONT font;
  HBRUSH brush;
  HPALETTE palette;
};
PlaybackBracket BeginPlaybackBracket(GrafPort* port);
void EndPlaybackBracket(GrafPort* port, const PlaybackBracket& bracket);

}  // namespace toolbox
