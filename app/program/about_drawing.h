// What the splash window and the about box draw alike: the 256-colour
// palette on palette screens, a white background with the three pictures of
// the resource library, texts written into the rectangles of hidden
// placeholder items, their fonts and the text blocks they show.
#pragma once
#include <windows.h>

#include <string>

namespace tabulo::app {

// The palette for a window on a palette screen; null elsewhere.
HPALETTE MakeAboutPalette(HWND window);
// Selects and realises the palette into the window on a palette change or
// query; true when the message was handled.
bool HandleAboutPalette(HWND window, UINT message, WPARAM wParam, HPALETTE palette);

// Centres the window on the screen without redrawing it.
void CentreOnScreen(HWND window);

// The "Helv" font of the given pixel height (8 or 14), width 6.
HFONT MakeHelvFont(int height, bool bold);

// A text block of the resource library (a NUL-terminated text); empty when
// the library lacks it.
std::string AboutTextBlock(int id);

// An item's rectangle in the dialog's client coordinates; false when the
// dialog has no such item.
bool ItemClientRect(HWND dialog, int item, RECT* rect);

// Fills the client white, then draws the pictures 1128 + b .. 1130 + b at
// their places around item 26000 (nothing when the item or the first
// picture is missing).
void PaintAboutBackground(HWND dialog, HDC dc, HPALETTE palette);

// Fills the item's rectangle white and draws the text into it with its line
// breaks.
void DrawTextIntoItem(HWND dialog, HDC dc, int item, const std::string& text, HFONT font);

constexpr int kPageArea = 26000;

// Traces where the window stands: "<what> at X Y client W H area L T R B",
// its client's screen origin and size and the page area in the client.
void LogAboutPlace(HWND dialog, const char* what);

}  // namespace tabulo::app
