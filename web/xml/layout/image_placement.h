// Pictures inside a layout object's frame: FitPictureInFrame places a
// picture's rectangle in the frame by the object's graphic flags (reduce,
// enlarge, keep proportions, left, top, right, bottom), and
// WriteImagePlacement writes the IMG or EMBED attributes of the placed
// picture: its size, alignment and an absolute-position style.
#pragma once
#include <string>

#include "layout_object.h"

namespace tabulo::web::layout {

enum GraphicFlag : uint16_t {
  kReduce = 0x0001, kEnlarge = 0x0002, kKeepProportions = 0x0004, kAlignLeft = 0x0008, kAlignTop = 0x0010,
  kAlignRight = 0x0020, kAlignBottom = 0x0080,
};

// Rectangles are left, top, right, bottom.
Bounds FitPictureInFrame(const Bounds& picture, const Bounds& frame, uint16_t flags);

// `value` is the container's record ID text; `kind` its container kind
// ("PATH" for a movie, whose controller adds 32 to the height).
void WriteImagePlacement(const LayoutObject& owner, LayoutHost& host, HostDocument* document,
                         const LayoutFieldRecord& record, const CharBuffer& value, const std::string& kind,
                         CharBuffer& output);

}  // namespace tabulo::web::layout
