// Offscreen drawing for rotated objects, and pixels put back on a port.
#include "port_offscreen.h"

#include <vector>

#include "grafport.h"
#include "xqd.h"

namespace tabulo::browse {
namespace {

BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, so the first pixel in memory is the
  // top left one.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel fills one uint32_t and rows need no padding, so the bits can be handled as
  // a plain array of width times height.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// 0x00BBGGRR and a DIB's 0x00RRGGBB exchange their red and blue bytes.
uint32_t SwapRedBlue(uint32_t colour) {
  // 0x112233 becomes 0x332211, and a second exchange gives 0x112233 again, so one function serves
  // both directions. The top byte is dropped.
  return ((colour & 0xFF) << 16) | (colour & 0x00FF00) | ((colour >> 16) & 0xFF);
}

bool PortIsPrinter(void* port) { return port != nullptr && XQD::GetPortKind(port) == kPrinterPortKind; }

// One transfer of a DIB's bits by the raster operation.
bool Transfer(HDC dc, bool stretch, const std::vector<uint32_t>& bits, int width, int height, int h, int v,
              DWORD operation) {
  BITMAPINFO info = TopDownInfo(width, height);
  // A device that takes DIBs gets the bits directly, at equal source and target size, so nothing
  // is scaled. Any other gets them by way of a compatible bitmap and BitBlt.
  if (stretch) {
    const int lines = StretchDIBits(dc, h, v, width, height, 0, 0, width, height, bits.data(), &info, DIB_RGB_COLORS,
                                    operation);
    return lines != 0 && lines != int(GDI_ERROR);
  }
  HDC memory = CreateCompatibleDC(dc);
  if (memory == nullptr) return false;
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  bool done = false;
  if (bitmap != nullptr) {
    HGDIOBJ kept = SelectObject(memory, bitmap);
    done = SetDIBits(memory, bitmap, 0, UINT(height), bits.data(), &info, DIB_RGB_COLORS) != 0 &&
           BitBlt(dc, h, v, width, height, memory, 0, 0, operation) != FALSE;
    // GDI does not delete a bitmap that is still selected, so the former one goes back first.
    SelectObject(memory, kept);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  return done;
}

std::vector<uint32_t> DibBits(const PixelImage& image) {
  std::vector<uint32_t> bits(image.pixels.size());
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = SwapRedBlue(image.pixels[i]);
  return bits;
}

}  // namespace

std::unique_ptr<Offscreen> PortOffscreen::Make(int width, int height,
                                               const std::function<std::unique_ptr<PortCanvas>()>& canvas) {
  void* current = XQD::GetCurrentPort();
  if (current == nullptr || width <= 0 || height <= 0) return nullptr;
  // The object owns each resource as soon as it is made, so an early return frees what exists so
  // far through the destructor.
  std::unique_ptr<PortOffscreen> offscreen(new PortOffscreen(width, height));
  offscreen->previous_ = current;
  // A printer's offscreen is made for the display, whose depth its pixels match.
  HDC reference = PortIsPrinter(current) ? nullptr : XQD::GetSafeDC(current);
  offscreen->memory_ = CreateCompatibleDC(reference);
  if (offscreen->memory_ == nullptr) return nullptr;
  BITMAPINFO info = TopDownInfo(width, height);
  offscreen->bitmap_ = CreateDIBSection(offscreen->memory_, &info, DIB_RGB_COLORS, &offscreen->bits_, nullptr, 0);
  offscreen->port_ = XQD::NewGrafPort();
  if (offscreen->bitmap_ == nullptr || offscreen->bits_ == nullptr || offscreen->port_ == nullptr) return nullptr;
  // The bitmap the memory context came with is kept, to be selected again before the section is
  // deleted.
  offscreen->kept_ = static_cast<HBITMAP>(SelectObject(offscreen->memory_, offscreen->bitmap_));
  // The drawing starts on white; the section's memory would otherwise begin as zeros, which is
  // black.
  PatBlt(offscreen->memory_, 0, 0, width, height, WHITENESS);
  GrafPort* port = static_cast<GrafPort*>(offscreen->port_);
  port->window = nullptr;
  port->dc = offscreen->memory_;
  port->portKind = kWindowPortKind;
  port->portRect = XNRect{0, 0, int16_t(height), int16_t(width)};
  port->origBitmap = offscreen->kept_;
  XQD::OpenPort(offscreen->port_);  // now the current port
  // Set only once the port is open, so that EndDrawing does nothing for an offscreen that failed
  // earlier.
  offscreen->drawing_ = true;
  // The canvas comes last because its constructor reads the current port, which must already be
  // this one.
  offscreen->canvas_ = canvas();
  return offscreen;
}

// Safe to call repeatedly: ReadPixels and the destructor both do, and only the first call has an
// effect. The port that was current at Make must still exist, as it becomes current again.
void PortOffscreen::EndDrawing() {
  if (!drawing_) return;
  // The canvas resets the current port's pen and colours as it goes, so it must go while the
  // offscreen port is still open and current.
  canvas_.reset();
  // GDI may hold drawing calls back in a batch; they must be carried out before the section's
  // memory is read directly.
  GdiFlush();
  XQD::ClosePort(port_);
  XQD::SetPort(previous_);
  drawing_ = false;
}

// Reading ends the drawing for good, but can be repeated, since the bitmap lives until the
// destructor.
bool PortOffscreen::ReadPixels(PixelImage* image) {
  EndDrawing();
  if (bits_ == nullptr) return false;
  image->width = width_;
  image->height = height_;
  image->pixels.resize(size_t(width_) * size_t(height_));
  const uint32_t* bits = static_cast<const uint32_t*>(bits_);
  for (size_t i = 0; i < image->pixels.size(); ++i) image->pixels[i] = SwapRedBlue(bits[i] & 0xFFFFFF);
  return true;
}

PortOffscreen::~PortOffscreen() {
  EndDrawing();
  // The order matters: drawing ends, the section is deselected and deleted, and only then do the
  // context and the port record go.
  if (memory_ != nullptr && kept_ != nullptr) SelectObject(memory_, kept_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (memory_ != nullptr) DeleteDC(memory_);
  if (port_ != nullptr) XQD::DeleteGrafPort(port_);
}

TransferCaps PortCanvas::Caps() {
  void* port = XQD::GetCurrentPort();
  HDC dc = port != nullptr ? XQD::GetSafeDC(port) : nullptr;
  // Without a device context the default capabilities are returned.
  if (dc == nullptr) return TransferCaps();
  const int raster = GetDeviceCaps(dc, RASTERCAPS);
  return TransferCaps{(raster & RC_BITBLT) != 0, (raster & RC_STRETCHDIB) != 0, PortIsPrinter(port)};
}

std::unique_ptr<Offscreen> PortCanvas::MakeOffscreen(int width, int height) {
  // The new canvas takes its colour mode from the system environment, not from this canvas.
  return PortOffscreen::Make(width, height, [] { return std::make_unique<PortCanvas>(); });
}

bool PortCanvas::PutPixels(const PixelImage& image, int h, int v, const PixelImage* mask) {
  return PutPixelsOnPort(image, h, v, mask);
}

bool PutPixelsOnPort(const PixelImage& image, int h, int v, const PixelImage* mask) {
  void* port = XQD::GetCurrentPort();
  // GDI reads the buffer by width and height alone, so the count must match exactly: 10 by 4 needs
  // 40 pixels. The mask is read with the image's dimensions and so needs the same count.
  if (port == nullptr || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    return false;
  if (mask != nullptr && mask->pixels.size() != image.pixels.size()) return false;
  HDC dc = XQD::GetSafeDC(port);
  if (dc == nullptr) return false;
  // The transfers go straight to GDI, past the toolbox, so a clip still waiting to be applied must
  // reach the context first.
  if (XQD::IsClipNeedsReset(port)) XQD::ResetWinClipRgn(port);
  const bool stretch = (GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB) != 0;
  const bool printer = PortIsPrinter(port);
  const int kept = printer ? SetStretchBltMode(dc, HALFTONE) : 0;
  bool done;
  if (mask == nullptr) {
    done = Transfer(dc, stretch, DibBits(image), image.width, image.height, h, v, SRCCOPY);
  } else {
    // Where the mask is white, AND keeps the background and a black image pixel leaves it so under
    // OR; where it is black, the background is cleared and the image's colour takes its place. If
    // the first transfer fails, the second is not tried.
    done = Transfer(dc, stretch, DibBits(*mask), image.width, image.height, h, v, SRCAND) &&
           Transfer(dc, stretch, DibBits(image), image.width, image.height, h, v, SRCPAINT);
  }
  if (printer && kept != 0) SetStretchBltMode(dc, kept);
  return done;
}

}  // namespace tabulo::browse
