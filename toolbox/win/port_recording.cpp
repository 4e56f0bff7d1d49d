// Device set-up and tear-down of recording ports (see port_recording.h).
#include "port_recording.h"

namespace toolbox {

void BeginPortRecording(GrafPort* port) {
  port->drawingDC = nullptr;
  port->recordingBitmap = nullptr;
  HDC metafileDC = CreateMetaFileA(nullptr);
  HDC memoryDC = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = nullptr;
  if (memoryDC != nullptr) {
    HDC screen = ::GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, port->portRect.right - port->portRect.left,
                                    port->portRect.bottom - port->portRect.top);
    ReleaseDC(nullptr, screen);
  }
  if (metafileDC == nullptr || memoryDC == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memoryDC != nullptr) DeleteDC(memoryDC);
    if (metafileDC != nullptr) DeleteMetaFile(CloseMetaFile(metafileDC));
    return;
  }
  port->origBitmap = static_cast<HBITMAP>(SelectObject(memoryDC, bitmap));
  port->recordingBitmap = bitmap;
  port->drawingDC = memoryDC;
  port->dc = metafileDC;
  port->portKind = kRecordingPortKind;
  port->metafile = kRecordingOpenMetafile;
}

void EndPortRecording(GrafPort* port) {
  if (port->drawingDC == nullptr || port->drawingDC == port->dc) return;
  SelectObject(port->drawingDC, port->origBitmap);
  if (port->recordingBitmap != nullptr) DeleteObject(port->recordingBitmap);
  DeleteDC(port->drawingDC);
  port->recordingBitmap = nullptr;
  port->drawingDC = nullptr;
  port->metafile = CloseMetaFile(port->dc);
  port->dc = nullptr;
}

}  // namespace toolbox
