// The device side of a recording port: a metafile DC that receives the
// output, and a memory DC with a bitmap beside it for measuring and device
// state. Picture recording proper builds on these.
#pragma once
#include "grafport.h"

namespace toolbox {

struct RecordingDevices {
  HDC metafileDC;
  HDC memoryDC;
  HBITMAP bitmap;
};

// Makes the three objects for a frame of the given size, compatible with
// `reference` (null: the screen). False, with nothing left made, on failure.
bool CreateRecordingDevices(HDC reference, int width, int height, RecordingDevices* devices);
// Hands them to the port, which becomes a recording port with an open metafile.
void AttachRecordingDevices(GrafPort* port, const RecordingDevices& devices);

// Makes the port a recording port of its portRect's size. On any failure
// everything made is undone and the port is left without a drawing DC.
void BeginPortRecording(GrafPort* port);
// Puts the original bitmap back, deletes the bitmap and the memory DC, and
// closes the metafile DC into the port's metafile field.
void EndPortRecording(GrafPort* port);

}  // namespace toolbox
