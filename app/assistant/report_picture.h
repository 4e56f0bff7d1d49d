// Where a report's header or footer picture goes: limited to a quarter of
// the printable height and to the printable width, at the left, centre or
// right of its band by its place, at the header's top or the footer's top,
// and the picture flags the placed object takes (the limiting bit of its
// place, proportions kept).
#pragma once
#include <cstddef>
#include <cstdint>

#include "layout_records.h"

namespace tabulo::assistant {

// The limiting bits by place: left places 0x08, centre 0x10, right 0x20.
constexpr uint16_t kLimitLeft = 0x08, kLimitCentre = 0x10, kLimitRight = 0x20;
// The picture flags of a new picture object.
constexpr uint16_t kNewPictureFlags = 27;

struct ReportPicturePlace {
  layout::LayoutRect bounds{};  // in the layout
  uint16_t limits = 0;          // the place's limiting bit when limited, else 0
};

// The picture's bounds (any origin) placed for a slot (0-2 header, 3-5
// footer) with its band's top at `bandTop`.
ReportPicturePlace PlaceReportPicture(const layout::LayoutRect& picture, size_t slot, int16_t printableWidth,
                                      int16_t printableHeight, int16_t bandTop);

// The flags a placed picture object takes: the new picture's flags, the
// limits and proportions kept; left alignment gives way to a centre or
// right limit.
uint16_t ReportPictureFlags(uint16_t limits);

}  // namespace tabulo::assistant
