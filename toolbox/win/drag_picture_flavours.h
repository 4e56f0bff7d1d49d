// The picture flavours of drags, whose clipboard formats are system handles:
// "META" travels as the bytes of a flattened metafile (XNMetaFlat, then the
// metafile's bits) and CF_METAFILEPICT, "BIT " as a packed device-
// independent bitmap (header, colour table, bits) and CF_BITMAP.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolbox {

// True for the formats carried as handles here (CF_METAFILEPICT, CF_BITMAP).
bool IsPictureHandleFormat(UINT format);
// The handle a flavour's bytes make (a metafile picture block naming its
// metafile, or a bitmap); none when the bytes are not a whole picture.
HANDLE PictureHandleOfBytes(UINT format, const uint8_t* bytes, size_t size);
// The bytes of such a handle (as a drop delivers it); false when it cannot
// be read or would exceed the largest picture a drag takes.
bool BytesOfPictureHandle(UINT format, HANDLE handle, std::vector<uint8_t>* bytes);
// Frees a handle PictureHandleOfBytes made or a drop delivered.
void FreePictureHandle(UINT format, HANDLE handle);
// The size a packed bitmap's header says its colours and bits need, beside
// the header (the colour table's alone in `colours`); 0 for a header that
// is not one this program draws or beyond the largest picture a drag takes.
size_t PackedBitmapSize(const BITMAPINFOHEADER& header, size_t* colours = nullptr);

}  // namespace toolbox
