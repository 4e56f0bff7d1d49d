// The device clipping protocol of the drawing library. A port's clip and
// visible regions live in the port; GDI clipping is rebuilt lazily before a
// drawing call when something changed them, and a device state pushed for a
// recording port is popped after the call. Every drawing operation holds a
// DrawingBracket for its duration.
#pragma once
#include "grafport.h"

namespace toolbox {

void RebuildDeviceClipping(GrafPort* port, bool fromTextDrawing = false);
void PopDeviceClipping(GrafPort* port);

class DrawingBracket {
 public:
  explicit DrawingBracket(GrafPort* port) : port_(port) {
    if (port_->clipNeedsReset) RebuildDeviceClipping(port_);
  }
  ~DrawingBracket() {
    if (port_->clipSaveDepth != 0) PopDeviceClipping(port_);
  }
  DrawingBracket(const DrawingBracket&) = delete;
  DrawingBracket& operator=(const DrawingBracket&) = delete;

 private:
  GrafPort* port_;
};

}  // namespace toolbox
