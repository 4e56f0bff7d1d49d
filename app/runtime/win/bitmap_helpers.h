// Bitmaps of the resource library drawn into the current port: plainly, with
// the raster operations the status area and the dialogs use, and cut into
// an image list whose items are drawn one at a time with the key colour
// 0xFF00FF left transparent.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

namespace tabulo::app {

HBITMAP LoadBitmapResource(int16_t id);
void DeleteGdiObject(HGDIOBJ object);
void GetBitmapSize(HBITMAP bitmap, int16_t* width, int16_t* height);
void DrawWindowsBitmap(HBITMAP bitmap, const RECT& rect);

// Modes: 0 copy; 1 and (black on white set for the call); 2 the inverted
// exclusive-or; 3 merge-paint; 16 inverted where the system's window colour
// is black, else anded. The bitmap is resource id + offset, placed at
// `point`, its size scaled to the screen when asked. A bitmap that cannot be
// loaded is not drawn.
constexpr int kWindowColourMode = 16;
void DrawBitmapResource(int16_t id, int16_t offset, POINT point, int mode, bool scaled);
void DrawBitmapResourceOn(HDC dc, int16_t id, int16_t offset, POINT point, int mode, bool scaled);

constexpr COLORREF kImageKeyColour = RGB(0xFF, 0x00, 0xFF);
// Draws the bitmap into `rect` of the current port with the pixels of the
// key colour left out (a mask is made from them), in three steps: exclusive
// or, and with the mask, exclusive or. With `offscreen` the steps run on a
// copy of the area, put back in one step so that nothing flickers.
void DrawBitmapMasked(HBITMAP bitmap, const RECT& rect, bool offscreen, COLORREF keyColour);
void DrawBitmapMaskedOn(HDC dc, HBITMAP bitmap, const RECT& rect, bool offscreen, COLORREF keyColour);
// A bitmap of the resource library in the system's button colours, drawn
// masked by the key colour 0xFF00FF; nothing when it cannot be loaded.
void DrawSysColorBitmap(int16_t id, const RECT& rect);
struct ImageListHandle {
  HIMAGELIST list = nullptr;
  uint32_t keyColour = 0xFF00FF;
  int16_t itemHeight = 0, itemWidth = 0;
  IMAGEINFO firstImage = {};
  int16_t resourceId = 0;
};
// The bitmap resource cut into items of itemWidth; null when it cannot be made.
ImageListHandle* LoadImageListHandle(int16_t id, int16_t itemWidth, int16_t itemHeight);
void DisposeImageListHandle(ImageListHandle* handle);
void DrawImageListItem(const ImageListHandle* handle, int item, POINT point);
void DrawImageListItemOn(HDC dc, const ImageListHandle* handle, int item, POINT point);
void GetImageListItemSize(const ImageListHandle* handle, int16_t* width, int16_t* height);

}  // namespace tabulo::app
