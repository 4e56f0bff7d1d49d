// How the last picture playback ended: kOk after its end opcode, otherwise
// why it stopped early (a truncated or damaged picture, or a version this
// library does not read). Nothing drawn before the stop is taken back.
#pragma once
#include "pict_stream.h"

namespace toolbox {

PictStatus LastPictureStatus();

}  // namespace toolbox
