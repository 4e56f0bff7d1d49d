// Stored pictures drawn without a drawing platform: the picture
// interpreter's pixel sink; a metafile cannot be played here.
#include "stored_picture_drawing.h"

#include "picture_bitmap.h"

namespace tabulo::hosts {

OffBitMap* DrawStoredPicture(StoredPictureKind kind, const uint8_t* data, size_t size, int width, int height) {
  if (kind != StoredPictureKind::kPicture) return nullptr;
  return DrawPictureBitmap(data, size, width, height);
}

}  // namespace tabulo::hosts
