// Test support for drawing tests (see pixel_test_support.h).
#include "pixel_test_support.h"

#include <gtest/gtest.h>

#include "xml_library.h"

namespace toolbox_test {
namespace {

// Starts the library once for a whole test program and turns GDI output into pixels that tests can
// compare. The environment attaches the library before InitGraf and takes both down in reverse
// order. A MemoryPort joins a DIB section, a memory DC and a GrafPort; drawing goes through the
// DC, while Pixel and Clear use the bitmap's memory directly. Drawn feeds Pixel through MaskOf, so
// drawn and expected images have the same form.
class ToolboxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(XMLLibraryProcessAttach(GetModuleHandleA(nullptr)));
    XQD::InitGraf();
  }
  void TearDown() override {
    XQD::ShutDownGraf();
    XMLLibraryProcessDetach();
  }
};

// The initialiser runs before main, so the environment is registered before any test starts.
// GoogleTest owns the object and deletes it.
const bool gEnvironmentRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new ToolboxEnvironment);
  return true;
}();

}  // namespace

int Mask::Count() const {
  int count = 0;
  for (uint8_t bit : bits) count += bit != 0;
  return count;
}

std::string Describe(const Mask& mask) {
  std::string text = "\n";
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) text += mask.At(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

Mask MaskOf(int width, int height, const std::function<bool(int x, int y)>& inside) {
  Mask mask{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask.bits[static_cast<size_t>(y) * width + x] = inside(x, y);
  return mask;
}

bool InRect(int x, int y, int left, int top, int right, int bottom) {
  return left <= x && x < right && top <= y && y < bottom;
}

XNRect Rect(int left, int top, int right, int bottom) {
  // Coordinates are cut to 16 bits, so they must lie within -32768 to 32767.
  XNRect rect{};
  XQD::SetRect(&rect, static_cast<int16_t>(left), static_cast<int16_t>(top),
               static_cast<int16_t>(right), static_cast<int16_t>(bottom));
  return rect;
}

MemoryPort::MemoryPort(int width, int height, uint8_t kind) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dc_ = CreateCompatibleDC(nullptr);
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  pixels_ = static_cast<uint32_t*>(bits);
  // The old bitmap is kept because a bitmap can't be deleted while it is selected into a DC; the
  // destructor puts it back first.
  previousBitmap_ = SelectObject(dc_, bitmap_);
  // A new DIB section is all zero, which is black and would count as drawn.
  Clear();
  port_ = static_cast<GrafPort*>(XQD::NewGrafPort());
  XQD::SetHWND(port_, nullptr);
  XQD::SetDC(port_, dc_);
  XQD::SetPortKind(port_, kind);
  const XNRect rect = Rect(0, 0, width, height);
  XQD::SetPortRect(port_, &rect);
  XQD::OpenPort(port_);
}

MemoryPort::~MemoryPort() {
  // The port goes first, while the DC it draws on still exists.
  XQD::ClosePort(port_);
  XQD::DeleteGrafPort(port_);
  SelectObject(dc_, previousBitmap_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

uint32_t MemoryPort::Pixel(int x, int y) const {
  // GDI may hold drawing calls back in a batch, so they are flushed before the memory is read. The
  // mask then drops the unused top byte.
  GdiFlush();
  return pixels_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF;
}

Mask MemoryPort::Drawn() const {
  return MaskOf(width_, height_, [this](int x, int y) { return Pixel(x, y) != 0xFFFFFF; });
}

void MemoryPort::Clear() {
  // Without the flush, earlier drawing still in the batch could land on the whitened pixels.
  GdiFlush();
  for (int i = 0; i < width_ * height_; ++i) pixels_[i] = 0xFFFFFF;
}

}  // namespace toolbox_test
