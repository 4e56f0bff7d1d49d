// Device set-up and tear-down of recording ports (see port_recording.h).
#include "port_recording.h"

namespace toolbox {

// Creates a metafile DC, a memory DC and a bitmap as one all-or-nothing set, hands them to a port,
// and later takes them apart. The port owns them once attached; ending the recording frees the
// memory side and leaves a closed metafile in the port.
bool CreateRecordingDevices(HDC reference, int width, int height, RecordingDevices* devices) {
  devices->metafileDC = CreateMetaFileA(nullptr);
  devices->memoryDC = CreateCompatibleDC(reference);
  devices->bitmap = nullptr;
  if (devices->memoryDC != nullptr) {
    // A new memory DC holds a monochrome bitmap, and a bitmap made compatible with it would be
    // monochrome too, so the reference or screen DC is used.
    HDC screen = reference != nullptr ? reference : ::GetDC(nullptr);
    devices->bitmap = CreateCompatibleBitmap(screen, width > 0 ? width : 1, height > 0 ? height : 1);
    if (reference == nullptr) ReleaseDC(nullptr, screen);
  }
  if (devices->metafileDC != nullptr && devices->memoryDC != nullptr && devices->bitmap != nullptr) return true;
  if (devices->bitmap != nullptr) DeleteObject(devices->bitmap);
  if (devices->memoryDC != nullptr) DeleteDC(devices->memoryDC);
  // A metafile DC is released by closing it, and the metafile this yields must then be deleted.
  if (devices->metafileDC != nullptr) DeleteMetaFile(CloseMetaFile(devices->metafileDC));
  *devices = RecordingDevices{};
  return false;
}

void AttachRecordingDevices(GrafPort* port, const RecordingDevices& devices) {
  // Kept because the recording bitmap cannot be deleted until another bitmap takes its place in
  // the DC.
  port->origBitmap = static_cast<HBITMAP>(SelectObject(devices.memoryDC, devices.bitmap));
  port->recordingBitmap = devices.bitmap;
  port->drawingDC = devices.memoryDC;
  port->dc = devices.metafileDC;
  port->portKind = kRecordingPortKind;
  port->metafile = kRecordingOpenMetafile;
}

void BeginPortRecording(GrafPort* port) {
  port->drawingDC = nullptr;
  port->recordingBitmap = nullptr;
  RecordingDevices devices{};
  if (!CreateRecordingDevices(nullptr, port->portRect.right - port->portRect.left,
                              port->portRect.bottom - port->portRect.top, &devices)) {
    return;
  }
  AttachRecordingDevices(port, devices);
}

void EndPortRecording(GrafPort* port) {
  // A null drawing DC means that the start failed or the recording has already ended.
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
