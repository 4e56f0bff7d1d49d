// Fitting a picture to its frame in 16-bit arithmetic, and its attributes.
#include "image_placement.h"

#include <sstream>

#include "record_ids.h"

namespace tabulo::web::layout {

// Places a picture in a layout object's frame and writes the result as tag attributes.
// WriteImagePlacement reads the flags from the record and the picture's rectangle from the host,
// has FitPictureInFrame scale and align it within the object's inner rectangle, and writes size,
// alignment and offsets from that result. Scaling comes first, because alignment shifts the
// rectangle by the space that scaling leaves.
Bounds FitPictureInFrame(const Bounds& p, const Bounds& f, uint16_t flags) {
  const int16_t pw = int16_t(p.right - p.left), ph = int16_t(p.bottom - p.top);
  const int16_t fw = int16_t(f.right - f.left), fh = int16_t(f.bottom - f.top);
  const bool larger = pw > fw || ph > fh;
  const bool scale = (larger && (flags & kReduce)) || (!larger && (flags & kEnlarge));
  const bool proportional = scale && (flags & kKeepProportions);
  Bounds r = f;
  if (proportional) {
    // A side of zero would divide by zero, so the result then stays the whole frame.
    if (pw != 0 && ph != 0 && fw != 0 && fh != 0) {
      const double rw = double(pw) / fw, rh = double(ph) / fh;
      // The side that overshoots more fills the frame and the other follows. A 400 by 200 picture
      // in a 100 by 100 frame has ratios 4 and 2, so it keeps width 100 and gets height 200 / 4 =
      // 50.
      if (rw > rh) r.bottom = int16_t(f.top + int16_t(ph / rw));
      else r.right = int16_t(f.left + int16_t(pw / rh));
    }
  } else if (!scale) {
    // An unscaled picture keeps its own size and may extend past the frame.
    r.right = int16_t(f.left + pw);
    r.bottom = int16_t(f.top + ph);
  } else {
    return r;  // stretched to the frame
  }
  // Left wins over right, and neither means centred. A picture 140 wide in a frame of 100 gets 50
  // - 70 = -20 and overhangs both sides equally.
  const int16_t dx = flags & kAlignLeft    ? 0
                     : flags & kAlignRight ? int16_t(f.right - r.right)
                                           : int16_t(fw / 2 - (r.right - r.left) / 2);
  const int16_t dy = flags & kAlignTop      ? 0
                     : flags & kAlignBottom ? int16_t(f.bottom - r.bottom)
                                            : int16_t(fh / 2 - (r.bottom - r.top) / 2);
  r.left = int16_t(r.left + dx);
  r.right = int16_t(r.right + dx);
  r.top = int16_t(r.top + dy);
  r.bottom = int16_t(r.bottom + dy);
  return r;
}

void WriteImagePlacement(const LayoutObject& owner, LayoutHost& host, HostDocument* document,
                         const LayoutFieldRecord& record, const CharBuffer& value, const std::string& kind,
                         CharBuffer& output) {
  const uint16_t flags = uint16_t(RecordWord(record, kPictureFormatAt));
  // Equal sides make an empty picture, which stands if the document, the key or the host's answer
  // is missing.
  Bounds picture{-1, -1, -1, -1};
  unsigned char key[kRecordKeyLimit] = {0};
  int16_t frame[4];
  if (document && RecIdToRecordKey(value, key, 6) && host.GetPictureFrame(document, key, frame))
    picture = Bounds{frame[0], frame[1], frame[2], frame[3]};
  const Bounds inner = owner.GetInnerRect();
  const Bounds placed = FitPictureInFrame(picture, inner, flags);
  const int width = placed.right - placed.left;
  int height = placed.bottom - placed.top;
  // Added after fitting, so the controller extends below the placed movie without changing its
  // top: 120 becomes 152.
  if (kind == "PATH") height += 32;
  std::ostringstream out;
  // An empty size is left out of the attributes, though the style below still states it.
  if (width > 0 && height > 0) out << " WIDTH=" << width << " HEIGHT=" << height;
  out << (flags & kAlignTop ? " ALIGN=TOP" : flags & kAlignBottom ? " ALIGN=BOTTOM" : " ALIGN=MIDDLE");
  out << " style=\"" << (flags & kAlignLeft    ? "text-align: left;"
                         : flags & kAlignRight ? "text-align: right;"
                                               : "text-align: middle;")
      << (flags & kAlignTop      ? "vertical-align: text-top;"
          : flags & kAlignBottom ? "vertical-align: text-bottom;"
                                 : "vertical-align: middle;")
      << "top:" << placed.top - inner.top << "px;left:" << placed.left - inner.left << "px;width:" << width
      << "px;height:" << height << "px;position: absolute;\"";
  const std::string text = out.str();
  output.AppendBytes(text.data(), int(text.size()));
}

}  // namespace tabulo::web::layout
