// Resource bitmaps and image lists over GDI and the common controls.
#include "bitmap_helpers.h"

#include <cstring>

#include "doc_window_drawing.h"
#include "shell_state.h"
#include "xqd.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// Ids of the string resources that hold the section and key names WindowColourOperation looks up.
constexpr int16_t kColoursSectionString = 2060, kWindowColourKeyString = 2061;

// Null before the shell state exists; LoadBitmapResource then gives null instead of searching the
// program's own module.
HINSTANCE ResourceLibrary() { return Shell() != nullptr ? Shell()->resourceLibrary : nullptr; }

// The current port's drawing context; none when no port is current (there
// is then nothing to draw into).
HDC CurrentPortDC() {
  void* port = XQD::GetCurrentPort();
  return port != nullptr ? XQD::GetSafeDC(port) : nullptr;
}

}  // namespace

// The caller owns the bitmap and has to delete it. The cast keeps the id's low 16 bits, so a
// negative id is read as its unsigned value.
HBITMAP LoadBitmapResource(int16_t id) {
  HINSTANCE library = ResourceLibrary();
  return library != nullptr ? ::LoadBitmapA(library, MAKEINTRESOURCEA(uint16_t(id))) : nullptr;
}

void DeleteGdiObject(HGDIOBJ object) {
  if (object != nullptr) ::DeleteObject(object);
}

void GetBitmapSize(HBITMAP bitmap, int16_t* width, int16_t* height) {
  BITMAP info{};
  // A null bitmap or a failed query gives 0 by 0, so both outputs are set in either case.
  if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof info, &info) == 0) info = BITMAP{};
  *width = int16_t(info.bmWidth);
  *height = int16_t(info.bmHeight);
}

void DrawWindowsBitmap(HBITMAP bitmap, const RECT& rect) {
  HDC dc = CurrentPortDC();
  if (dc == nullptr || bitmap == nullptr) return;
  HDC source = ::CreateCompatibleDC(dc);
  // GDI lets a bitmap be selected into one context at a time, so the caller must not have it
  // selected elsewhere. It is deselected again below and remains the caller's.
  HGDIOBJ old = ::SelectObject(source, bitmap);
  int16_t width = 0, height = 0;
  GetBitmapSize(bitmap, &width, &height);
  ::StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, width, height,
               SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

void DrawBitmapResource(int16_t id, int16_t offset, POINT point, int mode, bool scaled) {
  HDC dc = CurrentPortDC();
  if (dc != nullptr) DrawBitmapResourceOn(dc, id, offset, point, mode, scaled);
}

// Mode 16's operation: the bitmap inverted where the system's windows are
// black (the window colour of win.ini's colours, "0 0 0"), else anded.
DWORD WindowColourOperation() {
  XCString section, key;
  // When either name cannot be loaded, the bitmap is anded. A missing key ends the same way,
  // through the default "255 255 255".
  if (!XLoadString(section, kColoursSectionString) || !XLoadString(key, kWindowColourKeyString)) return SRCAND;
  char value[64] = {};
  ::GetProfileStringA(section, key, "255 255 255", value, sizeof value);
  // The text is compared as it stands, so only this exact spelling of black chooses the inverted
  // copy.
  return std::strcmp(value, "0 0 0") == 0 ? NOTSRCCOPY : SRCAND;
}

void DrawBitmapResourceOn(HDC dc, int16_t id, int16_t offset, POINT point, int mode, bool scaled) {
  static const DWORD kOperations[4] = {SRCCOPY, SRCAND, 0x00990066, MERGEPAINT};
  // This has to come before the table is indexed, since kOperations has entries for modes 0 to 3
  // only.
  if ((mode < 0 || mode > 3) && mode != kWindowColourMode) return;
  const DWORD operation = mode == kWindowColourMode ? WindowColourOperation() : kOperations[mode];
  HBITMAP bitmap = LoadBitmapResource(int16_t(id + offset));
  if (bitmap == nullptr) return;
  int16_t width = 0, height = 0;
  GetBitmapSize(bitmap, &width, &height);
  // Scaling changes only the drawn size; the source is read at its natural size and StretchBlt
  // makes up the difference.
  int16_t drawnWidth = scaled ? ScaleToScreen(width) : width;
  int16_t drawnHeight = scaled ? ScaleToScreen(height) : height;
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  // A one-bit bitmap takes its colours from the destination's text and background colours, so
  // black and white are set for the blit and the old ones put back.
  COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
  COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
  ::StretchBlt(dc, point.x, point.y, drawnWidth, drawnHeight, source, 0, 0, width, height, operation);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBack);
  ::SelectObject(source, old);
  ::DeleteDC(source);
  ::DeleteObject(bitmap);
}

void DrawBitmapMasked(HBITMAP bitmap, const RECT& rect, bool offscreen, COLORREF keyColour) {
  HDC dc = CurrentPortDC();
  if (dc != nullptr) DrawBitmapMaskedOn(dc, bitmap, rect, offscreen, keyColour);
}

// Draws the bitmap unstretched, leaving out pixels of the key colour, by xor, and, xor. Take a
// destination of 0x0F and a source of 0x3C: the first xor gives 0x33. Under white mask it stays,
// and the second xor brings back 0x0F; under black it becomes 0, and the second xor gives 0x3C.
void DrawBitmapMaskedOn(HDC dc, HBITMAP bitmap, const RECT& rect, bool offscreen, COLORREF keyColour) {
  if (dc == nullptr || bitmap == nullptr) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ oldSource = ::SelectObject(source, bitmap);
  // The mask: white where the bitmap holds the key colour, black elsewhere.
  HDC maskDc = ::CreateCompatibleDC(dc);
  HBITMAP mask = ::CreateBitmap(width, height, 1, 1, nullptr);
  HGDIOBJ oldMask = ::SelectObject(maskDc, mask);
  // In a blit from colour to one bit, pixels equal to the source's background colour turn white.
  // That makes the mask, so the key must be set before the blit.
  const COLORREF sourceBack = ::SetBkColor(source, keyColour);
  ::BitBlt(maskDc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  ::SetBkColor(source, sourceBack);
  // Where the steps run: the destination, or a copy of its area.
  HDC target = dc;
  int x = rect.left, y = rect.top;
  HDC copyDc = nullptr;
  HBITMAP copy = nullptr;
  HGDIOBJ oldCopy = nullptr;
  // With offscreen the half-done xor steps happen in a copy, and the destination changes once, at
  // the end.
  if (offscreen) {
    copyDc = ::CreateCompatibleDC(dc);
    // Made to match dc, not copyDc: a new memory context holds a one-bit bitmap, and a copy
    // matching that would lose the colours.
    copy = ::CreateCompatibleBitmap(dc, width, height);
    oldCopy = ::SelectObject(copyDc, copy);
    ::BitBlt(copyDc, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    target = copyDc;
    x = y = 0;
  }
  // The mask's white keeps the area (anded as white), its black clears it.
  const COLORREF oldText = ::SetTextColor(target, RGB(0, 0, 0));
  const COLORREF oldBack = ::SetBkColor(target, RGB(255, 255, 255));
  ::BitBlt(target, x, y, width, height, source, 0, 0, SRCINVERT);
  ::BitBlt(target, x, y, width, height, maskDc, 0, 0, SRCAND);
  ::BitBlt(target, x, y, width, height, source, 0, 0, SRCINVERT);
  ::SetTextColor(target, oldText);
  ::SetBkColor(target, oldBack);
  if (offscreen) {
    ::BitBlt(dc, rect.left, rect.top, width, height, copyDc, 0, 0, SRCCOPY);
    ::SelectObject(copyDc, oldCopy);
    ::DeleteObject(copy);
    ::DeleteDC(copyDc);
  }
  ::SelectObject(maskDc, oldMask);
  ::DeleteObject(mask);
  ::DeleteDC(maskDc);
  ::SelectObject(source, oldSource);
  ::DeleteDC(source);
}

void DrawSysColorBitmap(int16_t id, const RECT& rect) {
  HBITMAP bitmap = XLoadSysColorBitmap(id);
  if (bitmap == nullptr) return;
  DrawBitmapMasked(bitmap, rect, true, kImageKeyColour);
  ::DeleteObject(bitmap);
}

// Cuts a strip of equal images into a list. The caller owns the handle and gives it to
// DisposeImageListHandle; on failure the result is null and nothing is left allocated.
ImageListHandle* LoadImageListHandle(int16_t id, int16_t itemWidth, int16_t itemHeight) {
  HBITMAP bitmap = LoadBitmapResource(id);
  // A width of 0 must be caught here, before the division below. The bitmap may be null at this
  // point, which DeleteGdiObject accepts.
  if (bitmap == nullptr || itemWidth <= 0) {
    DeleteGdiObject(bitmap);
    return nullptr;
  }
  int16_t width = 0, height = 0;
  GetBitmapSize(bitmap, &width, &height);
  // Room is made for the whole strip: 96 pixels with items of 16 give 6 images.
  HIMAGELIST list = ::ImageList_Create(itemWidth, itemHeight, ILC_COLOR24 | ILC_MASK, width / itemWidth, 1);
  // Pixels of the key colour become transparent. The list keeps its own copy, so the bitmap can be
  // deleted right after.
  if (list == nullptr || ::ImageList_AddMasked(list, bitmap, kImageKeyColour) < 0) {
    if (list != nullptr) ::ImageList_Destroy(list);
    ::DeleteObject(bitmap);
    return nullptr;
  }
  ::DeleteObject(bitmap);
  auto* handle = new ImageListHandle;
  handle->list = list;
  handle->itemWidth = itemWidth;
  handle->itemHeight = itemHeight;
  handle->resourceId = id;
  ::ImageList_GetImageInfo(list, 0, &handle->firstImage);
  // The image information refers to bitmaps that belong to the list, so it holds only as long as
  // the list does.
  return handle;
}

void DisposeImageListHandle(ImageListHandle* handle) {
  if (handle == nullptr) return;
  if (handle->list != nullptr) ::ImageList_Destroy(handle->list);
  delete handle;
}

void DrawImageListItem(const ImageListHandle* handle, int item, POINT point) {
  HDC dc = CurrentPortDC();
  if (dc != nullptr) DrawImageListItemOn(dc, handle, item, point);
}

// A null handle or list draws nothing; the item index is passed on unchecked.
void DrawImageListItemOn(HDC dc, const ImageListHandle* handle, int item, POINT point) {
  if (handle != nullptr && handle->list != nullptr) ::ImageList_Draw(handle->list, item, dc, point.x, point.y, ILD_NORMAL);
}

// Gives the size of one item, not of the strip, and 0 by 0 for a null handle.
void GetImageListItemSize(const ImageListHandle* handle, int16_t* width, int16_t* height) {
  *width = handle != nullptr ? handle->itemWidth : int16_t(0);
  *height = handle != nullptr ? handle->itemHeight : int16_t(0);
}

}  // namespace tabulo::app
