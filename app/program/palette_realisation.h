// The program's palette realised in the document windows: in the foreground
// when the main window gets the focus (WM_QUERYNEWPALETTE), in the
// background when another window changed the system palette
// (WM_PALETTECHANGED). Only screens with a palette see a change.
#pragma once
#include <windows.h>

namespace tabulo::app {

// Selects the palette into the front document window as foreground and
// realises it; when entries changed, every document window shown is
// invalidated (not erased). The number of changed entries; 0 without a
// front document window or palette.
int RealizePaletteForeground(HPALETTE palette);
// Realises the palette as background in the front document window; when
// entries changed, every document window shown maps its pixels to the new
// colours (UpdateColors) within its clip region. The number of changed entries.
int RealizePaletteBackground(HWND changing, HPALETTE palette);
// The windows both repaint: the MDI client's children without owner that
// show a visible emulated window.
int CountPaletteWindows();
// The program's 256-colour palette, or null: the application palette made
// at start-up, else the colour palette's own.
HPALETTE ProgramPalette();

// The application palette, made from the module's data resource "CLUT256"
// (a logical palette: version 0x300, the entry count, then red, green,
// blue and flags of each entry), kept by the shell and given to the window
// emulation for every port made afterwards; once, at start-up. Null (and
// nothing given) when the resource is missing or malformed.
HPALETTE InitDrawingPalette(HMODULE module);

}  // namespace tabulo::app
