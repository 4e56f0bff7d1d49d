// The launcher's bitmaps: each exists in a 256-colour form (name ending in
// 8) and a 16-colour form (ending in 4); the display decides which is
// loaded. The first 256-colour bitmap also gives the program its palette.
#pragma once

#include <windows.h>

namespace launcher {

struct Picture {
  HBITMAP bitmap = nullptr;
  SIZE size = {0, 0};
};

// Loads `baseName`'s form for the display as a device bitmap. `palette` is
// made from the first 256-colour bitmap loaded and then selected and
// realised for every later one. False when neither form can be loaded.
bool LoadPicture(HINSTANCE instance, const char* baseName, HPALETTE& palette, Picture& picture);

// Selects and realises `palette` in `dc`; answers how many colours changed.
UINT RealisePalette(HDC dc, HPALETTE palette);

// Copies `picture` to `dc` at (x, y); false when the copy failed.
bool DrawPicture(HDC dc, const Picture& picture, int x, int y);

}  // namespace launcher
