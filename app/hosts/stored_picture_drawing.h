// A container value's stored picture drawn into a new offscreen bitmap, for
// the picture service that hands it to a plug-in as JPEG. The Windows build
// plays it through the toolbox's drawing, the same playback browse mode
// draws with (text in the system's fonts, polygons, arcs, regions, and
// metafiles through GDI); the platform-free build through the picture
// interpreter's pixel sink (pict_raster.h: shapes, polygons, arcs and
// regions), which has no fonts and no metafile player.
#pragma once
#include <cstddef>
#include <cstdint>

#include "xgraphics_types.h"

namespace tabulo::hosts {

enum class StoredPictureKind {
  kPicture,   // QuickDraw picture data (a 'PICT' item)
  kMetafile,  // a 'META' item: its header, then a Windows metafile's bits
};

// A new 24-bit bitmap of width x height pixels (rows top-down, blue first)
// with the picture scaled to fill it over white; null when the size is
// outside 1 to 4096, the data is refused, the build cannot draw the kind,
// or memory is short. Freed by DisposePictureBitmap (picture_bitmap.h).
OffBitMap* DrawStoredPicture(StoredPictureKind kind, const uint8_t* data, size_t size, int width, int height);

}  // namespace tabulo::hosts
