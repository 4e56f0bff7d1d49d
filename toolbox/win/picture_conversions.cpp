// Conversions between PICT pictures, picture-and-metafile records, bitmaps
// and Windows metafile pictures (see xscrap.h). Pictures are drawn into
// white memory bitmaps compatible with the clipboard owner's window (the
// screen without one) through a temporary port, or recorded into a metafile
// by the picture recording of a temporary port.
#include <cstdlib>
#include <cstring>

#include "metafile_frame.h"
#include "pict_scaling.h"
#include "scrap_state.h"
#include "toolbox_state.h"

namespace {

constexpr int32_t kAnisotropic = 8;
constexpr size_t kPictHeaderBytes = 10;

int16_t BigEndian16(const uint8_t* bytes) { return static_cast<int16_t>(bytes[0] << 8 | bytes[1]); }

bool PictFrame(XHandle picture, XNRect* frame) {
  if (picture == nullptr || XGetHandleSize(picture) < static_cast<XSize>(kPictHeaderBytes)) return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*picture);
  *frame = XNRect{BigEndian16(bytes + 2), BigEndian16(bytes + 4), BigEndian16(bytes + 6), BigEndian16(bytes + 8)};
  return frame->right > frame->left && frame->bottom > frame->top;
}

HMETAFILE MetafileOfHeader(const XNPicMetaHdr* header) {
  return reinterpret_cast<HMETAFILE>(static_cast<intptr_t>(header->metafile));
}

int32_t HandleValue(HMETAFILE metafile) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(metafile)); }

// A white bitmap in a memory DC compatible with the owner's window, with the
// scrap palette selected; Release hands the bitmap over.
class WhiteSurface {
 public:
  WhiteSurface(int width, int height) {
    HWND owner = toolbox::ScrapOwner();
    HDC windowDC = ::GetDC(owner);
    if (windowDC == nullptr) return;
    dc_ = CreateCompatibleDC(windowDC);
    bitmap_ = CreateCompatibleBitmap(windowDC, width, height);
    ::ReleaseDC(owner, windowDC);
    if (dc_ == nullptr || bitmap_ == nullptr) return;
    previousBitmap_ = SelectObject(dc_, bitmap_);
    if (HPALETTE palette = toolbox::ScrapPalette()) {
      previousPalette_ = SelectPalette(dc_, palette, FALSE);
      RealizePalette(dc_);
    }
    const RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~WhiteSurface() {
    if (dc_ != nullptr) {
      if (previousPalette_ != nullptr) SelectPalette(dc_, previousPalette_, FALSE);
      if (previousBitmap_ != nullptr) SelectObject(dc_, previousBitmap_);
      DeleteDC(dc_);
    }
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }
  WhiteSurface(const WhiteSurface&) = delete;
  WhiteSurface& operator=(const WhiteSurface&) = delete;
  bool ok() const { return previousBitmap_ != nullptr; }
  HDC dc() const { return dc_; }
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
  TemporaryPort(HDC dc, const XNRect& rect) : saved_(XQD::GetCurrentPort()) {
    port_ = XQD::NewGrafPort();
    if (port_ == nullptr) return;
    XQD::SetHWND(port_, nullptr);
    XQD::SetDC(port_, dc);
    XQD::SetPortKind(port_, kWindowPortKind);
    XQD::SetPortRect(port_, &rect);
    XQD::OpenPort(port_);
  }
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

HGLOBAL MetafilePictureBlock(int32_t mapMode, int32_t xExt, int32_t yExt, HMETAFILE metafile) {
  const METAFILEPICT picture{static_cast<LONG>(mapMode), static_cast<LONG>(xExt), static_cast<LONG>(yExt), metafile};
  return toolbox::GlobalBlockOf(&picture, sizeof picture);
}

}  // namespace

int32_t XScrap::PictToBitmap(XHandle picture, HBITMAP* bitmap) {
  *bitmap = nullptr;
  XNRect frame{};
  if (!PictFrame(picture, &frame)) return kMemFullErr;
  const XNRect bounds{0, 0, static_cast<int16_t>(frame.bottom - frame.top),
                      static_cast<int16_t>(frame.right - frame.left)};
  WhiteSurface surface(bounds.right, bounds.bottom);
  if (!surface.ok()) return kMemFullErr;
  {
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
      XNPicHandle recording = XQD::OpenPicture(&frame);
      if (recording != nullptr) {
        XQD::DrawPicture(picture, &frame);
        XQD::ClosePicture();
        metafile = MetafileOfHeader(reinterpret_cast<const XNPicMetaHdr*>(*recording));
        // The metafile is handed on; only the recording's header goes.
        XHUnlock(recording);
        XDisposeHandle(recording);
      }
    }
  }
  ::ReleaseDC(owner, windowDC);
  if (metafile == nullptr) return kMemFullErr;
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  *metafilePicture = MetafilePictureBlock(kAnisotropic, toolbox::MulDiv32(width, 635, 18),
                                          toolbox::MulDiv32(height, 635, 18), metafile);
  if (*metafilePicture == nullptr) {
    DeleteMetaFile(metafile);
    return kMemFullErr;
  }
  return 0;
}

int32_t XScrap::MetaToBitmap(const METAFILEPICT* metafilePicture, HBITMAP* bitmap) {
  *bitmap = nullptr;
  const toolbox::PointSize size = toolbox::MetafileFrame(metafilePicture->mm, metafilePicture->xExt,
                                                         metafilePicture->yExt);
  if (size.width <= 0 || size.height <= 0) return kMemFullErr;
  WhiteSurface surface(size.width, size.height);
  if (!surface.ok()) return kMemFullErr;
  HDC dc = surface.dc();
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  if (metafilePicture->xExt != 0)
    SetWindowExtEx(dc, std::abs(metafilePicture->xExt), std::abs(metafilePicture->yExt), nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetViewportExtEx(dc, size.width, size.height, nullptr);
  PlayMetaFile(dc, metafilePicture->hMF);
  RestoreDC(dc, saved);
  *bitmap = surface.Release();
  return 0;
}

int32_t XScrap::MetaToMetaFlat(const METAFILEPICT* metafilePicture, XHandle flat) {
  const UINT size = GetMetaFileBitsEx(metafilePicture->hMF, 0, nullptr);
  if (size == 0) return kMemFullErr;
  if (!_XSetHandleSize(flat, static_cast<XSize>(sizeof(XNMetaFlat) + size))) return kMemFullErr;
  const toolbox::PointSize frame =
      toolbox::MetafileFrame(metafilePicture->mm, metafilePicture->xExt, metafilePicture->yExt);
  XNMetaFlat header{0, 0, frame.width, frame.height, toolbox::UnitsPerInchOfMapMode(metafilePicture->mm),
                    kMetaFlatMarker, metafilePicture->mm, metafilePicture->xExt, metafilePicture->yExt};
  std::memcpy(*flat, &header, sizeof header);
  GetMetaFileBitsEx(metafilePicture->hMF, size, *flat + sizeof header);
  return 0;
}

int32_t XScrap::MetaFlatToMeta(const XNMetaFlat* flat, HMETAFILE metafile, HGLOBAL* metafilePicture) {
  *metafilePicture = MetafilePictureBlock(flat->mapMode, flat->xExt, flat->yExt, metafile);
  return *metafilePicture != nullptr ? 0 : kMemFullErr;
}

int32_t XScrap::MetaToPicMeta(const METAFILEPICT* metafilePicture, XHandle picMeta, BOOL copy) {
  // The record is the header followed by room for a saved port.
  const XSize recordSize = static_cast<XSize>(sizeof(XNPicMetaHdr) + sizeof(GrafPort));
  if (!_XSetHandleSize(picMeta, recordSize)) return 0;
  HMETAFILE metafile = metafilePicture->hMF;
  if (copy) {
    metafile = CopyMetaFileA(metafilePicture->hMF, nullptr);
    if (metafile == nullptr) return kMemFullErr;
  }
  const toolbox::PointSize frame =
      toolbox::MetafileFrame(metafilePicture->mm, metafilePicture->xExt, metafilePicture->yExt);
  std::memset(*picMeta, 0, static_cast<size_t>(recordSize));
  XNPicMetaHdr* header = reinterpret_cast<XNPicMetaHdr*>(*picMeta);
  header->size = static_cast<int16_t>(recordSize);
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
  if (copy) {
    metafile = CopyMetaFileA(metafile, nullptr);
    if (metafile == nullptr) return kMemFullErr;
  }
  *metafilePicture = MetafilePictureBlock(picMeta->mapMode, picMeta->xExt, picMeta->yExt, metafile);
  if (*metafilePicture == nullptr) {
    if (copy) DeleteMetaFile(metafile);
    return kMemFullErr;
  }
  return 0;
}
