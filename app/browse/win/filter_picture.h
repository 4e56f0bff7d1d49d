// The picture a graphic import filter hands back, taken over: its metafile
// bits (global memory the filter allocated) placed at the picture's bounds
// as a metafile, with extents in 0.01 mm.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "graphic_filter.h"

namespace tabulo::browse {

struct FilterPicture {
  HMETAFILE metafile = nullptr;
  int32_t xExtent = 0, yExtent = 0;
};

// `code` is the filter's answer. The bits are freed on every path, also
// when the filter failed (its code is then returned as it is). 0 with the
// metafile; 7 when the bits' stated size exceeds them or the bounds are
// empty or beyond 16-bit coordinates; 5315 when no bits came back or no
// metafile could be made of them.
int32_t TakeFilterPicture(int32_t code, graphic_filter::PictureResult* picture, FilterPicture* taken);

// The path as the filter's file description can hold it (at most
// `room` - 1 characters): as it is when it fits, else the file's short
// form when that fits; false when neither does, since a path cut short
// names another file or none.
bool FilterPathFor(const std::string& path, size_t room, std::string* fitting);

}  // namespace tabulo::browse
