// Pictures kept in the resource library as whole BMP file images (resource
// type "SBITMAP"), read in place and drawn at their own size.
#pragma once
#include <windows.h>

namespace tabulo {

struct ResourcePicture {
  const BITMAPINFO* info = nullptr;
  const void* bits = nullptr;
  int width = 0, height = 0;
};

// False when the library lacks the picture or its rows do not lie inside it.
bool LoadResourcePicture(int id, ResourcePicture* picture);
void DrawResourcePicture(HDC dc, const ResourcePicture& picture, int x, int y);

}  // namespace tabulo
