// The device side of a recording port: a metafile DC that receives the
// output, and a screen-compatible memory DC with a bitmap beside it for
// measuring and device state. Picture recording proper builds on these.
#pragma once
#include "grafport.h"

namespace toolbox {

// Makes the port a recording port of its portRect's size. On any failure
// everything made is undone and the port is left without a drawing DC.
void BeginPortRecording(GrafPort* port);
// Puts the original bitmap back, deletes the bitmap and the memory DC, and
// closes the metafile DC into the port's metafile field.
void EndPortRecording(GrafPort* port);

}  // namespace toolbox
