// Conversions between PICT pictures, picture-and-metafile records, bitmaps
// and Windows metafile pictures (see xscrap.h). Pictures are drawn into
// white memory bitmaps compatible with the clipboard owner's window (the
// screen without one) through a temporary port, or recorded into a metafile
// by the picture recording of a temporary port.
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "drag_picture_flavours.h"
#include "metafile_frame.h"
#include "pict_scaling.h"
#include "pict_writer.h"
#include "scrap_state.h"
#include "toolbox_state.h"

namespace {

constexpr int32_t kAnisotropic = 8;
// Two bytes of size, then the frame as four 16-bit numbers.
constexpr size_t kPictHeaderBytes = 10;

// The cast to 16 bits brings back the sign: bytes FF F6 give -10, not 65526.
int16_t BigEndian16(const uint8_t* bytes) { return static_cast<int16_t>(bytes[0] << 8 | bytes[1]); }

// Reads top, left, bottom and right from bytes 2 to 9, high byte first. An empty or inverted frame
// gives false, although the output has then been written; callers must go by the result.
bool PictFrame(XHandle picture, XNRect* frame) {
  if (picture == nullptr || XGetHandleSize(picture) < static_cast<XSize>(kPictHeaderBytes)) return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*picture);
  *frame = XNRect{BigEndian16(bytes + 2), BigEndian16(bytes + 4), BigEndian16(bytes + 6), BigEndian16(bytes + 8)};
  return frame->right > frame->left && frame->bottom > frame->top;
}

// The record keeps the metafile handle in 32 bits. Widening through intptr_t extends the sign,
// which matches how Windows extends 32-bit handle values in a 64-bit process. HandleValue is the
// way back.
HMETAFILE MetafileOfHeader(const XNPicMetaHdr* header) {
  return reinterpret_cast<HMETAFILE>(static_cast<intptr_t>(header->metafile));
}

int32_t HandleValue(HMETAFILE metafile) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(metafile)); }

// The most a bitmap drawn for a conversion may take, at 4 bytes a pixel (4096
// by 4096): a picture's or metafile's frame is read from stored or imported
// data, and a few bytes may state one of gigabytes.
constexpr int64_t kLargestSurface = int64_t(64) << 20;

// A white bitmap in a memory DC compatible with the owner's window, with the
// scrap palette selected; Release hands the bitmap over. None beyond
// kLargestSurface.
class WhiteSurface {
 public:
  WhiteSurface(int width, int height) {
    // The product is taken in 64 bits so that large sides cannot overflow it. 4096 by 4096 gives
    // 67108864 bytes, exactly the limit, and passes; one more row is refused.
    if (width <= 0 || height <= 0 || int64_t(width) * height * 4 > kLargestSurface) return;
    HWND owner = toolbox::ScrapOwner();
    HDC windowDC = ::GetDC(owner);
    if (windowDC == nullptr) return;
    dc_ = CreateCompatibleDC(windowDC);
    // The bitmap is made from the window's DC, not from dc_: a new memory DC holds a monochrome
    // bitmap of one pixel, and a bitmap compatible with it would be monochrome too.
    bitmap_ = CreateCompatibleBitmap(windowDC, width, height);
    ::ReleaseDC(owner, windowDC);
    // When only one of the two was made, the destructor frees it. previousBitmap_ is still null,
    // so ok() reports the failure.
    if (dc_ == nullptr || bitmap_ == nullptr) return;
    previousBitmap_ = SelectObject(dc_, bitmap_);
    if (HPALETTE palette = toolbox::ScrapPalette()) {
      previousPalette_ = SelectPalette(dc_, palette, FALSE);
      RealizePalette(dc_);
    }
    const RECT all{0, 0, width, height};
    // A new compatible bitmap has undefined contents, so parts the picture does not draw would
    // otherwise show them.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~WhiteSurface() {
    if (dc_ != nullptr) {
      // The old palette and bitmap go back first, because GDI does not delete a bitmap that is
      // still selected into a DC. After Release both bitmap fields are null, and only the palette
      // and the DC are left to deal with.
      if (previousPalette_ != nullptr) SelectPalette(dc_, previousPalette_, FALSE);
      if (previousBitmap_ != nullptr) SelectObject(dc_, previousBitmap_);
      DeleteDC(dc_);
    }
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }
  WhiteSurface(const WhiteSurface&) = delete;
  WhiteSurface& operator=(const WhiteSurface&) = delete;
  // Selecting the bitmap is the sign of success, so this also turns false once Release has handed
  // the bitmap over.
  bool ok() const { return previousBitmap_ != nullptr; }
  HDC dc() const { return dc_; }
  // Deselects the bitmap so that the caller can select it elsewhere or delete it, then clears the
  // field so that the destructor leaves it alone. The caller owns the result. Call this only when
  // ok() is true.
  HBITMAP Release() {
    SelectObject(dc_, previousBitmap_);
    previousBitmap_ = nullptr;
    HBITMAP bitmap = bitmap_;
    bitmap_ = nullptr;
    return bitmap;
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  HPALETTE previousPalette_ = nullptr;
};

// A port over a DC for the duration of a conversion; the caller's current
// port comes back afterwards.
class TemporaryPort {
 public:
  // The current port is noted before the new one is made and opened, since that is the one the
  // destructor must bring back. When no port can be made, ok() is false and nothing else has
  // changed.
  TemporaryPort(HDC dc, const XNRect& rect) : saved_(XQD::GetCurrentPort()) {
    port_ = XQD::NewGrafPort();
    if (port_ == nullptr) return;
    XQD::SetHWND(port_, nullptr);
    XQD::SetDC(port_, dc);
    XQD::SetPortKind(port_, kWindowPortKind);
    XQD::SetPortRect(port_, &rect);
    XQD::OpenPort(port_);
  }
  // The DC given to the constructor must outlive this object, as the port is closed here while it
  // still refers to that DC. The DC itself stays the caller's to release.
  ~TemporaryPort() {
    if (port_ != nullptr) {
      XQD::ClosePort(port_);
      XQD::DeleteGrafPort(port_);
    }
    XQD::SetPort(saved_);
  }
  TemporaryPort(const TemporaryPort&) = delete;
  TemporaryPort& operator=(const TemporaryPort&) = delete;
  bool ok() const { return port_ != nullptr; }

 private:
  void* saved_;
  void* port_ = nullptr;
};

// The block holds only the metafile's handle, not its records. When no block can be made the
// result is null and the metafile still belongs to the caller, who has to delete it if nobody else
// owns it.
HGLOBAL MetafilePictureBlock(int32_t mapMode, int32_t xExt, int32_t yExt, HMETAFILE metafile) {
  const METAFILEPICT picture{static_cast<LONG>(mapMode), static_cast<LONG>(xExt), static_cast<LONG>(yExt), metafile};
  return toolbox::GlobalBlockOf(&picture, sizeof picture);
}

constexpr int kScreenResolution = 72;
constexpr int kHighestResolution = 300;
constexpr int64_t kLargestRendering = 1048576;  // bytes of a rendered metafile bitmap

// Steps down from 300 to 150 to 72. 72 gives 72 again, so a loop using this needs its own stop
// there.
int LowerResolution(int resolution) { return resolution <= 150 ? kScreenResolution : 150; }

// A metafile picture played into a white bitmap of the given size.
HBITMAP RenderMetafile(const METAFILEPICT& metafilePicture, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  WhiteSurface surface(width, height);
  if (!surface.ok()) return nullptr;
  HDC dc = surface.dc();
  // The mapping set below and the state changes made by the metafile's own records are undone by
  // RestoreDC before the bitmap is handed over.
  const int saved = SaveDC(dc);
  // The mode has to be set before the extents, which the fixed mapping modes ignore. The window
  // extents are then the metafile's own units and the viewport extents are pixels, so an extent of
  // 2540 played into 72 pixels is squeezed to fit.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // A metafile picture may give no extents (zero) or negative ones that state only proportions.
  // Zero leaves the window extents as they are, and negative ones are used by size, so the picture
  // is not mirrored.
  if (metafilePicture.xExt != 0)
    SetWindowExtEx(dc, std::abs(metafilePicture.xExt), std::abs(metafilePicture.yExt), nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetViewportExtEx(dc, width, height, nullptr);
  PlayMetaFile(dc, metafilePicture.hMF);
  RestoreDC(dc, saved);
  return surface.Release();
}

// The depth a bitmap is written at: 1, 4, 8 or 24 bits.
int PictDepthOf(int depth) { return depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24; }

// Reads the bitmap's rows top row first and writes them as PICT into the
// handle; on failure the handle is left empty.
int32_t WriteBitmapAsPict(HBITMAP bitmap, HPALETTE palette, int resolution, XHandle picture) {
  BITMAP description{};
  if (GetObjectA(bitmap, sizeof description, &description) == 0) {
    _XSetHandleSize(picture, 0);
    return XScrap::kMemFullErr;
  }
  toolbox::PictBitmapSource source;
  source.width = description.bmWidth;
  source.height = description.bmHeight;
  // Planes times bits covers both layouts: 4 planes of 1 bit give 4, while 16 and 32 bits a pixel
  // are both written as 24.
  source.depth = PictDepthOf(description.bmPlanes * description.bmBitsPixel);
  source.resolution = resolution;
  // A bitmap no picture can hold is refused before its rows are gathered
  // (a pasted one may be larger than memory).
  if (!toolbox::PictBitmapFits(source.width, source.height, source.depth)) {
    _XSetHandleSize(picture, 0);
    return XScrap::kMemFullErr;
  }
  // DIB rows are padded to whole 32-bit units. A row of 10 pixels at 24 bits has 240 bits, and
  // (240 + 31) / 32 * 4 gives 32 bytes.
  source.rowStride = static_cast<size_t>((source.width * source.depth + 31) / 32 * 4);
  std::vector<uint8_t> rows(source.rowStride * static_cast<size_t>(source.height));
  // GetDIBits writes the colour table right after the header, so there is room for the largest
  // one, 256 entries, whatever the depth.
  std::vector<uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = source.width;
  info->bmiHeader.biHeight = -source.height;  // top row first
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = static_cast<WORD>(source.depth);
  info->bmiHeader.biCompression = BI_RGB;
  HWND owner = toolbox::ScrapOwner();
  HDC dc = ::GetDC(owner);
  if (dc == nullptr) {
    _XSetHandleSize(picture, 0);
    return XScrap::kMemFullErr;
  }
  // The caller's palette goes before the scrap palette. It must be selected and realized before
  // GetDIBits, which uses the DC's palette to turn the pixels of a palette bitmap into colours.
  HPALETTE chosen = palette != nullptr ? palette : toolbox::ScrapPalette();
  HPALETTE previous = chosen != nullptr ? SelectPalette(dc, chosen, FALSE) : nullptr;
  if (chosen != nullptr) RealizePalette(dc);
  const int read = GetDIBits(dc, bitmap, 0, static_cast<UINT>(source.height), rows.data(), info, DIB_RGB_COLORS);
  if (previous != nullptr) SelectPalette(dc, previous, FALSE);
  ::ReleaseDC(owner, dc);
  // Fewer rows than asked for count as failure, since the rest of the buffer would still be zeros.
  if (read != source.height) {
    _XSetHandleSize(picture, 0);
    return XScrap::kMemFullErr;
  }
  source.rows = rows.data();
  // 24-bit pixels carry their own colours and have no table. Otherwise the table is copied at 4
  // bytes an entry: 8 bytes at 1 bit, 64 at 4 bits and 1024 at 8 bits.
  if (source.depth != 24) {
    const size_t entries = source.depth == 1 ? 2 : static_cast<size_t>(1) << source.depth;
    source.colours.assign(infoBytes.begin() + sizeof(BITMAPINFOHEADER),
                          infoBytes.begin() + static_cast<long>(sizeof(BITMAPINFOHEADER) + entries * 4));
  }
  const std::vector<uint8_t> written = toolbox::WritePictFromBitmap(source);
  if (written.empty() || !_XSetHandleSize(picture, static_cast<XSize>(written.size()))) {
    _XSetHandleSize(picture, 0);
    return XScrap::kMemFullErr;
  }
  // The handle is dereferenced only now, because changing its size may have moved the block.
  std::memcpy(*picture, written.data(), written.size());
  return 0;
}

}  // namespace

int32_t XScrap::PictToBitmap(XHandle picture, HBITMAP* bitmap) {
  *bitmap = nullptr;
  XNRect frame{};
  if (!PictFrame(picture, &frame)) return kMemFullErr;
  // The frame is moved to the origin, as the bitmap starts at 0, 0: top 10, left 20, bottom 110,
  // right 220 becomes 100 high and 200 wide. A side over 32767 turns negative in the cast and
  // WhiteSurface refuses it.
  const XNRect bounds{0, 0, static_cast<int16_t>(frame.bottom - frame.top),
                      static_cast<int16_t>(frame.right - frame.left)};
  WhiteSurface surface(bounds.right, bounds.bottom);
  if (!surface.ok()) return kMemFullErr;
  {
    // The inner block ends the port's life before Release, so the port is closed while the bitmap
    // is still in the DC it draws to.
    TemporaryPort port(surface.dc(), bounds);
    if (!port.ok()) return kMemFullErr;
    XQD::DrawPicture(picture, &bounds);
  }
  *bitmap = surface.Release();
  return 0;
}

int32_t XScrap::PictToMeta(XHandle picture, HGLOBAL* metafilePicture) {
  *metafilePicture = nullptr;
  XNRect frame{};
  if (!PictFrame(picture, &frame)) return kMemFullErr;
  HWND owner = toolbox::ScrapOwner();
  HDC windowDC = ::GetDC(owner);
  if (windowDC == nullptr) return kMemFullErr;
  HMETAFILE metafile = nullptr;
  {
    TemporaryPort port(windowDC, frame);
    if (port.ok()) {
      // The picture is recorded and drawn with the same frame, so it goes into the metafile
      // without scaling or moving.
      XNPicHandle recording = XQD::OpenPicture(&frame);
      if (recording != nullptr) {
        XQD::DrawPicture(picture, &frame);
        XQD::ClosePicture();
        // The metafile handle has to be taken out before the recording that holds it is disposed
        // of.
        metafile = MetafileOfHeader(reinterpret_cast<const XNPicMetaHdr*>(*recording));
        // The metafile is handed on; only the recording's header goes.
        XHUnlock(recording);
        XDisposeHandle(recording);
      }
    }
  }
  ::ReleaseDC(owner, windowDC);
  if (metafile == nullptr) return kMemFullErr;
  // Frame units are 1/72 inch and the extents are in 0.01 mm. An inch is 2540 of these, and 2540 /
  // 72 is 635 / 18, so a width of 72 becomes 2540.
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  *metafilePicture = MetafilePictureBlock(kAnisotropic, toolbox::MulDiv32(width, 635, 18),
                                          toolbox::MulDiv32(height, 635, 18), metafile);
  // No block refers to the metafile now, so it is deleted here; on success it goes to the caller
  // with the block.
  if (*metafilePicture == nullptr) {
    DeleteMetaFile(metafile);
    return kMemFullErr;
  }
  return 0;
}

int32_t XScrap::MetaToBitmap(const METAFILEPICT* metafilePicture, HBITMAP* bitmap) {
  const toolbox::PointSize size = toolbox::MetafileFrame(metafilePicture->mm, metafilePicture->xExt,
                                                         metafilePicture->yExt);
  *bitmap = RenderMetafile(*metafilePicture, size.width, size.height);
  return *bitmap != nullptr ? 0 : kMemFullErr;
}

int32_t XScrap::BitmapToPict(HBITMAP bitmap, HPALETTE palette, XHandle picture) {
  return WriteBitmapAsPict(bitmap, palette, kScreenResolution, picture);
}

int32_t XScrap::DIBToPict(HGLOBAL dib, HPALETTE palette, XHandle picture) {
  const size_t size = GlobalSize(dib);
  const BITMAPINFO* info = static_cast<const BITMAPINFO*>(GlobalLock(dib));
  if (info == nullptr) return kMemFullErr;
  // The block comes from elsewhere (a movie player's poster):
  // its header is read only when the block holds one, and the system is given
  // it only when its colour table and bits lie inside the block.
  size_t colours = 0, needed = 0;
  // needed counts the colour table and the bits but not the header. It stays 0 for a block too
  // small to hold a header, and the test below refuses that.
  if (size >= sizeof(BITMAPINFOHEADER)) needed = toolbox::PackedBitmapSize(info->bmiHeader, &colours);
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const size_t bitsOffset = sizeof(BITMAPINFOHEADER) + colours;
  int32_t result = kMemFullErr;
  // The order of the two tests matters: needed is nonzero only when the block holds a header, so
  // the subtraction cannot wrap round.
  if (needed != 0 && size - sizeof(BITMAPINFOHEADER) >= needed) {
    HWND owner = toolbox::ScrapOwner();
    HDC dc = ::GetDC(owner);
    if (dc != nullptr) {
      HPALETTE chosen = palette != nullptr ? palette : toolbox::ScrapPalette();
      HPALETTE previous = chosen != nullptr ? SelectPalette(dc, chosen, FALSE) : nullptr;
      if (chosen != nullptr) RealizePalette(dc);
      // CBM_INIT fills the new bitmap from the DIB's bits as it is made, with the palette selected
      // above. The bits start right after the colour table.
      HBITMAP bitmap = CreateDIBitmap(dc, &header, CBM_INIT, reinterpret_cast<const uint8_t*>(info) + bitsOffset,
                                      info, DIB_RGB_COLORS);
      if (previous != nullptr) SelectPalette(dc, previous, FALSE);
      ::ReleaseDC(owner, dc);
      if (bitmap != nullptr) {
        // Writes through a device bitmap and not from the DIB itself, so the depth of the picture
        // follows the bitmap the system made.
        result = WriteBitmapAsPict(bitmap, palette, kScreenResolution, picture);
        DeleteObject(bitmap);
      }
    }
  }
  GlobalUnlock(dib);
  return result;
}

int32_t XScrap::MetaToPict(const METAFILEPICT* metafilePicture, XHandle picture) {
  const toolbox::PointSize frame = toolbox::MetafileFrame(metafilePicture->mm, metafilePicture->xExt,
                                                          metafilePicture->yExt);
  if (frame.width <= 0 || frame.height <= 0) return kMemFullErr;
  // Starts at the metafile's own resolution, but at most 300 dots an inch.
  int resolution = std::min<int>(kHighestResolution, toolbox::UnitsPerInchOfMapMode(metafilePicture->mm));
  HDC screen = ::GetDC(nullptr);
  // The rendered bitmap is compatible with the screen, so the screen's depth gives the bytes it
  // will take.
  const int screenBits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ::ReleaseDC(nullptr, screen);
  // Tries ever lower resolutions until the rendering is small enough and the picture can be
  // written. With a frame of 360 by 360 and a 32-bit screen, 300 gives 1500 by 1500, or 9000000
  // bytes, and 150 gives 2250000, both over the limit; 72 gives 518400 and is rendered.
  for (;;) {
    const int width = toolbox::MulDiv32(frame.width, resolution, kScreenResolution);
    const int height = toolbox::MulDiv32(frame.height, resolution, kScreenResolution);
    // The limit is not applied at 72, the last step, so a large frame still gets one try there.
    if (static_cast<int64_t>(width) * height * screenBits / 8 >= kLargestRendering && resolution > kScreenResolution) {
      resolution = LowerResolution(resolution);
      continue;
    }
    HBITMAP bitmap = RenderMetafile(*metafilePicture, width, height);
    const int32_t result = bitmap != nullptr ? WriteBitmapAsPict(bitmap, nullptr, resolution, picture) : kMemFullErr;
    if (bitmap != nullptr) DeleteObject(bitmap);
    // A failure to render or write is also answered by a lower resolution, which needs less
    // memory. The second test ends the loop, as LowerResolution would return 72 for ever.
    if (result == 0 || resolution <= kScreenResolution) return result;
    resolution = LowerResolution(resolution);
  }
}

int32_t XScrap::MetaToMetaFlat(const METAFILEPICT* metafilePicture, XHandle flat) {
  // With no buffer the call only reports the size of the metafile's bits; zero means they cannot
  // be read.
  const UINT size = GetMetaFileBitsEx(metafilePicture->hMF, 0, nullptr);
  if (size == 0) return kMemFullErr;
  if (!_XSetHandleSize(flat, static_cast<XSize>(sizeof(XNMetaFlat) + size))) return kMemFullErr;
  const toolbox::PointSize frame =
      toolbox::MetafileFrame(metafilePicture->mm, metafilePicture->xExt, metafilePicture->yExt);
  XNMetaFlat header{0, 0, frame.width, frame.height, toolbox::UnitsPerInchOfMapMode(metafilePicture->mm),
                    kMetaFlatMarker, metafilePicture->mm, metafilePicture->xExt, metafilePicture->yExt};
  std::memcpy(*flat, &header, sizeof header);
  // The bits follow the header directly in the handle. They are a copy, so the caller's metafile
  // is neither used up nor deleted.
  GetMetaFileBitsEx(metafilePicture->hMF, size, *flat + sizeof header);
  return 0;
}

// The map mode and extents come from the flat record, the metafile from the caller. It is not
// copied: the new block refers to the same handle, and on failure the caller still has it.
int32_t XScrap::MetaFlatToMeta(const XNMetaFlat* flat, HMETAFILE metafile, HGLOBAL* metafilePicture) {
  *metafilePicture = MetafilePictureBlock(flat->mapMode, flat->xExt, flat->yExt, metafile);
  return *metafilePicture != nullptr ? 0 : kMemFullErr;
}

int32_t XScrap::MetaToPicMeta(const METAFILEPICT* metafilePicture, XHandle picMeta, BOOL copy) {
  // The record is the header followed by room for a saved port.
  const XSize recordSize = static_cast<XSize>(sizeof(XNPicMetaHdr) + sizeof(GrafPort));
  if (!_XSetHandleSize(picMeta, recordSize)) return 0;
  HMETAFILE metafile = metafilePicture->hMF;
  // With copy set the record gets a metafile of its own. Without it the record and the caller's
  // structure name the same one, which must be deleted only once.
  if (copy) {
    metafile = CopyMetaFileA(metafilePicture->hMF, nullptr);
    if (metafile == nullptr) return kMemFullErr;
  }
  const toolbox::PointSize frame =
      toolbox::MetafileFrame(metafilePicture->mm, metafilePicture->xExt, metafilePicture->yExt);
  std::memset(*picMeta, 0, static_cast<size_t>(recordSize));
  XNPicMetaHdr* header = reinterpret_cast<XNPicMetaHdr*>(*picMeta);
  header->size = static_cast<int16_t>(recordSize);
  // XNRect takes top, left, bottom, right, so the height comes before the width.
  header->frame = XNRect{0, 0, frame.height, frame.width};
  header->unitsPerInch = toolbox::UnitsPerInchOfMapMode(metafilePicture->mm);
  header->marker = kMetaFlatMarker;
  header->mapMode = metafilePicture->mm;
  header->xExt = metafilePicture->xExt;
  header->yExt = metafilePicture->yExt;
  header->metafile = HandleValue(metafile);
  return 0;
}

int32_t XScrap::PicMetaToMeta(const XNPicMetaHdr* picMeta, HGLOBAL* metafilePicture, BOOL copy) {
  *metafilePicture = nullptr;
  HMETAFILE metafile = MetafileOfHeader(picMeta);
  // Without copy the block and the record share one metafile, so only one of them may delete it.
  if (copy) {
    metafile = CopyMetaFileA(metafile, nullptr);
    if (metafile == nullptr) return kMemFullErr;
  }
  *metafilePicture = MetafilePictureBlock(picMeta->mapMode, picMeta->xExt, picMeta->yExt, metafile);
  if (*metafilePicture == nullptr) {
    // Only the copy made here is deleted; without one the metafile still belongs to the record.
    if (copy) DeleteMetaFile(metafile);
    return kMemFullErr;
  }
  return 0;
}
