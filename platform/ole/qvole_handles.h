// The clipboard formats whose data is a system handle rather than bytes in
// global memory: a metafile picture (a global METAFILEPICT naming a
// metafile), an enhanced metafile and a bitmap. The data objects keep their
// own copies of such handles and hand out fresh copies, each owned by its
// receiver.
#pragma once
#include <windows.h>
#include <ole2.h>

namespace qvole {

// The storage medium a format travels in: TYMED_MFPICT, TYMED_ENHMF,
// TYMED_GDI or TYMED_HGLOBAL.
DWORD MediumOf(UINT format);
// A copy of data of the format (a metafile picture with its metafile, an
// enhanced metafile, a bitmap, or a global block); none without memory or
// for a handle that is not what the format says.
HANDLE CopyFormatData(UINT format, HANDLE data);
// Frees data of the format (with the metafile a metafile picture names).
void FreeFormatData(UINT format, HANDLE data);
// A global block holding the picture; none (the metafile deleted) without memory.
HGLOBAL MetafilePictureBlock(const METAFILEPICT& picture);
// A metafile picture (of 0.01 mm extents) made from an enhanced metafile,
// for readers asking for the older form a sender did not offer.
HGLOBAL MetafilePictureOfEnhanced(HENHMETAFILE enhanced);

}  // namespace qvole
