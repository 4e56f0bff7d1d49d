// The placing of a report's header or footer picture (report_picture.h).
#include "report_picture.h"

#include <algorithm>

namespace tabulo::assistant {

// Fits a picture into its header or footer band and works out its object flags. PlaceReportPicture
// settles the size before the position, since the centre and right edges depend on the final
// width; ReportPictureFlags works on the same limiting bits.
ReportPicturePlace PlaceReportPicture(const layout::LayoutRect& picture, size_t slot, int16_t printableWidth,
                                      int16_t printableHeight, int16_t bandTop) {
  ReportPicturePlace place;
  int height = std::max(picture.bottom - picture.top, 0), width = std::max(picture.right - picture.left, 0);
  const int mostHeight = std::max<int>(printableHeight, 0) / 4, mostWidth = std::max<int>(printableWidth, 0);
  if (height > mostHeight || width > mostWidth) {
    const size_t column = slot % 3;
    place.limits = column == 0 ? kLimitLeft : column == 1 ? kLimitCentre : kLimitRight;
    height = std::min(height, mostHeight);
    width = std::min(width, mostWidth);
  }
  // With 540 printable and a picture 200 wide, the left edge is 0, 170 or 340.
  const size_t column = slot % 3;
  const int left = column == 0 ? 0 : column == 1 ? (printableWidth - width) / 2 : printableWidth - width;
  place.bounds = layout::LayoutRect{bandTop, int16_t(left), int16_t(bandTop + height), int16_t(left + width)};
  return place;
}

uint16_t ReportPictureFlags(uint16_t limits) {
  uint16_t flags = uint16_t(kNewPictureFlags | limits | 0x04);
  // kNewPictureFlags already holds 0x08, so it is cleared here: a centre limit gives 0x1F, then
  // 0x17.
  if (limits & (kLimitCentre | kLimitRight)) flags = uint16_t(flags & ~kLimitLeft);
  return flags;
}

}  // namespace tabulo::assistant
