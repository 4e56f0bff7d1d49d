// Stored pictures drawn through the toolbox's playback, the drawing browse
// mode's windows use: a toolbox port opened on a memory DC that holds a
// 24-bit top-down DIB section erased white, the picture played into the
// port's whole rectangle (a metafile through the toolbox's filtered record
// playback, its own window records mapping it onto the rectangle), and the
// DIB's rows copied into a bitmap the picture services own and free.
#include <windows.h>

#include <cstring>
#include <new>
#include <vector>

#include "container_pictures.h"
#include "grafport.h"
#include "picture_bitmap.h"
#include "stored_picture_drawing.h"
#include "xqd.h"

namespace tabulo::hosts {
namespace {

constexpr int kLargestSide = 4096;

// A DIB section in a memory DC with a toolbox port open on it, current
// while the surface lives; the port current before comes back after.
class DibPort {
 public:
  DibPort(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    memory_ = CreateCompatibleDC(nullptr);
    if (memory_ == nullptr) return;
    bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_ == nullptr || bits_ == nullptr) return;
    kept_ = SelectObject(memory_, bitmap_);
    PatBlt(memory_, 0, 0, width, height, WHITENESS);
    port_ = XQD::NewGrafPort();
    if (port_ == nullptr) return;
    previous_ = XQD::GetCurrentPort();
    XQD::SetHWND(port_, nullptr);
    XQD::SetDC(port_, memory_);
    XQD::SetPortKind(port_, kWindowPortKind);
    const XNRect rect = Rect();
    XQD::SetPortRect(port_, &rect);
    XQD::OpenPort(port_);  // now the current port
    open_ = true;
  }
  ~DibPort() {
    EndDrawing();
    if (port_ != nullptr) XQD::DeleteGrafPort(port_);
    if (kept_ != nullptr) SelectObject(memory_, kept_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (memory_ != nullptr) DeleteDC(memory_);
  }
  DibPort(const DibPort&) = delete;
  DibPort& operator=(const DibPort&) = delete;

  bool Open() const { return open_; }
  XNRect Rect() const { return XNRect{0, 0, int16_t(height_), int16_t(width_)}; }

  // The pixels drawn, as a bitmap of its own; ends the drawing. Null when
  // memory is short.
  OffBitMap* TakePixels() {
    EndDrawing();
    const int32_t rowBytes = (width_ * 3 + 3) & ~3;  // a DIB's rows end on 4 bytes
    const size_t length = size_t(rowBytes) * size_t(height_);
    uint8_t* bits = new (std::nothrow) uint8_t[length];
    if (bits == nullptr) return nullptr;
    std::memcpy(bits, bits_, length);
    OffBitMap* bitmap = new (std::nothrow) OffBitMap{bits, nullptr, rowBytes, 24, width_, height_};
    if (bitmap == nullptr) delete[] bits;
    return bitmap;
  }

 private:
  void EndDrawing() {
    if (!open_) return;
    GdiFlush();
    XQD::ClosePort(port_);
    XQD::SetPort(previous_);
    open_ = false;
  }

  int width_, height_;
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ kept_ = nullptr;
  void* bits_ = nullptr;
  void* port_ = nullptr;
  void* previous_ = nullptr;
  bool open_ = false;
};

void PlayPicture(const uint8_t* data, size_t size, const XNRect& destination) {
  XHandle handle = _XNewHandle(XSize(size));
  if (handle == nullptr) return;
  std::memcpy(*handle, data, size);
  XQD::DrawPicture(reinterpret_cast<XNPicHandle>(handle), &destination);
  XDisposeHandle(handle);
}

// False when the item is no metafile the system takes.
bool PlayMetafile(const uint8_t* data, size_t size, const XNRect& destination) {
  browse::MetaItemHeader header;
  std::vector<uint8_t> bits;
  if (!browse::ReadMetaItem(std::vector<uint8_t>(data, data + size), &header, &bits)) return false;
  HMETAFILE metafile = SetMetaFileBitsEx(UINT(bits.size()), bits.data());
  if (metafile == nullptr) return false;
  XNPicMetaHdr recording{};
  recording.size = int16_t(sizeof recording);
  recording.frame = XNRect{header.top, header.left, header.bottom, header.right};
  recording.unitsPerInch = header.unitsPerInch;
  recording.mapMode = header.mapMode;
  recording.xExt = header.xExtent;
  recording.yExt = header.yExtent;
  recording.metafile = int32_t(reinterpret_cast<intptr_t>(metafile));
  XQD::DrawMetaFile(&recording, &destination);
  DeleteMetaFile(metafile);
  return true;
}

}  // namespace

OffBitMap* DrawStoredPicture(StoredPictureKind kind, const uint8_t* data, size_t size, int width, int height) {
  if (data == nullptr || size == 0 || width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
    return nullptr;
  DibPort surface(width, height);
  if (!surface.Open()) return nullptr;
  if (kind == StoredPictureKind::kPicture) {
    // A damaged picture keeps what was drawn before the damage.
    PlayPicture(data, size, surface.Rect());
  } else if (!PlayMetafile(data, size, surface.Rect())) {
    return nullptr;
  }
  return surface.TakePixels();
}

}  // namespace tabulo::hosts
