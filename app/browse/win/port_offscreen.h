// The offscreen surface of a port canvas: a memory DC made for the port's
// device (a display DC's for a printer, whose pixels are the screen's), a
// top-down 32-bit DIB section selected into it and a toolbox port opened on
// it, current from its making until its pixels are read, when the port
// that was current comes back.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>

#include "port_canvas.h"

namespace tabulo::browse {

class PortOffscreen : public Offscreen {
 public:
  // Null when the DC, the bitmap or the port cannot be had; the current
  // port is then unchanged. `canvas` makes the surface drawn on the port
  // once it is current (a canvas of the maker's own kind).
  static std::unique_ptr<Offscreen> Make(int width, int height,
                                         const std::function<std::unique_ptr<PortCanvas>()>& canvas);
  ~PortOffscreen() override;
  DrawCanvas& Canvas() override { return *canvas_; }
  bool ReadPixels(PixelImage* image) override;

 private:
  PortOffscreen(int width, int height) : width_(width), height_(height) {}
  // Closes the port and makes the previous one current again (once).
  void EndDrawing();

  int width_, height_;
  void* previous_ = nullptr;
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr, kept_ = nullptr;
  void* bits_ = nullptr;
  void* port_ = nullptr;
  bool drawing_ = false;
  std::unique_ptr<PortCanvas> canvas_;
};

// The pixels put on the current port's DC at (h, v): copied, or ANDed with
// the mask and then ORed; stretched as DIBs where the device can, else
// through a compatible bitmap. False when the device refuses.
bool PutPixelsOnPort(const PixelImage& image, int h, int v, const PixelImage* mask);

}  // namespace tabulo::browse
