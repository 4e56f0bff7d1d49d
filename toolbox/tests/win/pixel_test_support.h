// Test support for drawing tests: the library is attached and the drawing
// library started once per test program, and MemoryPort gives each test an
// offscreen port over a white 32-bit memory bitmap whose pixels it reads
// back. Masks compare drawn pixels with an in-test rasterisation.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "xqd.h"

namespace toolbox_test {

// One boolean a pixel; true = drawn (not white).
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;
  bool At(int x, int y) const { return bits[static_cast<size_t>(y) * width + x] != 0; }
  int Count() const;
  bool operator==(const Mask& other) const {
    return width == other.width && height == other.height && bits == other.bits;
  }
};
// Lines of '#' and '.' for failure messages.
std::string Describe(const Mask& mask);
// Rasterises a pixel predicate (the in-test rasteriser of the region tests).
Mask MaskOf(int width, int height, const std::function<bool(int x, int y)>& inside);
// Pixel (x, y) lies in the rectangle left <= x < right, top <= y < bottom.
bool InRect(int x, int y, int left, int top, int right, int bottom);

class MemoryPort {
 public:
  MemoryPort(int width, int height, uint8_t kind = kWindowPortKind);
  ~MemoryPort();
  MemoryPort(const MemoryPort&) = delete;
  MemoryPort& operator=(const MemoryPort&) = delete;

  GrafPort* port() const { return port_; }
  HDC dc() const { return dc_; }
  uint32_t Pixel(int x, int y) const;  // 0xRRGGBB
  Mask Drawn() const;                  // pixels that are not white
  void Clear();                        // back to white

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  uint32_t* pixels_ = nullptr;
  GrafPort* port_ = nullptr;
};

XNRect Rect(int left, int top, int right, int bottom);

}  // namespace toolbox_test
