// GIF data to version-2 pictures. Each image of the stream becomes an 8-bit
// indexed pixel map at its place on the logical screen, over a rectangle painted
// in the screen's background colour. Extensions (transparency among them) are
// skipped. Damaged or hostile data gives no picture, never a crash.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/xcore.h"
#include "xgraphics_types.h"

// Status values of the decoder.
constexpr int16_t kGifNoErr = 0;
constexpr int16_t kGifUnknownBlockErr = -22202; // also: data the decoder cannot take
constexpr int16_t kGifMemoryErr = -22203;
constexpr int16_t kGifEndOfDataErr = -22204;

// A new picture handle, or null when the data is not a GIF stream, ends early,
// holds an unknown block or memory runs short. The input is not changed.
XHandle GIFtoPICT(XHandle gifData);

// 0, 0, screen height, screen width of GIF data; the empty rectangle otherwise.
void GIFRect(XHandle gifData, XRect* frame);

// The conversion over plain bytes, with its status; `picture` receives the
// handle on success. GIFtoPICT calls this with the handle's bytes.
int16_t ConvertGIFBytes(const uint8_t* data, size_t size, XHandle* picture);
