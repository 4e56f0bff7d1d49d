// The four adornments: their boxes, borders and backgrounds.
#include "adornment.h"

namespace tabulo::web::layout {

// The record is held by reference and must outlive the adornment; the attributes are copied.
Adornment::Adornment(const LayoutFieldRecord& record, int32_t topOffset, int32_t leftOffset,
                     const GraphicAttributes& attributes)
    : record_(record), attributes_(attributes), topOffset_(topOffset), leftOffset_(leftOffset) {}

void Adornment::WriteElement(CharBuffer& output) const {
  WriteStartTag(output);
  WriteEndTag(output);
}

// A frame must let the object it surrounds show through; a drop shadow is given no background
// here.
void Adornment::SetBackground() {
  if (attributes_.effect != kEffectDropShadow) SetProperty("background-color", "transparent");
}

// With a border of 2, a drop shadow moves by 2 and shrinks by 6, another effect shrinks by 4, and
// a plain line border shrinks by 2.
void Adornment::GetInsets(int16_t& offset, int16_t& shrink) const {
  const int16_t w = GetBorderWidth();
  offset = 0;
  shrink = 0;
  if (attributes_.effect == kEffectDropShadow) {
    offset = w;
    shrink = int16_t(3 * w);
  } else if (attributes_.effect != kEffectNone) {
    shrink = int16_t(2 * w);
  } else if (HasBorder(attributes_)) {
    shrink = w;
  }
}

// Insets are applied after the offsets: a top of 50, a topOffset of 10 and an inset offset of 2
// give 62.
void Adornment::SetPosition() {
  const Bounds b = RecordBounds(record_);
  int16_t offset = 0, shrink = 0;
  GetInsets(offset, shrink);
  SetProperty("position", "absolute");
  SetPixelProperty("top", b.top + topOffset_ + offset);
  SetPixelProperty("left", b.left + leftOffset_ + offset);
  SetPixelProperty("width", b.right - b.left - shrink);
  SetPixelProperty("height", b.bottom - b.top - shrink);
}

void Adornment::MakeLineFrame() {
  SetTag("DIV", false);
  SetPosition();
  SetLineBorder();
  SetBackground();
}

void Adornment::MakeEffectFrame() {
  SetTag("DIV", false);
  SetPosition();
  SetEffectBorder(attributes_);
  SetBackground();
}

// Sets its own geometry instead of calling SetPosition, whose insets would shrink the box by three
// border widths. Here a 100 by 20 object with a border of 4 gets a 96 by 16 box moved by 4 both
// ways, so its right and bottom edges stay on the object's.
void Adornment::MakeDropShadow() {
  SetTag("DIV", false);
  const Bounds b = RecordBounds(record_);
  const int w = GetBorderWidth();
  SetPixelProperty("top", b.top + topOffset_ + w);
  SetPixelProperty("left", b.left + leftOffset_ + w);
  SetPixelProperty("width", b.right - b.left - w);
  SetPixelProperty("height", b.bottom - b.top - w);
  SetEffectBorder(attributes_);
  SetBackground();
  SetProperty("visibility", "visible");
  SetProperty("position", "absolute");
}

// Works from the caller's bounds, not the record's. Starting 1 pixel in, a width less 3 plus the 2
// pixel border ends on the right edge of the bounds; the height works alike.
void Adornment::MakeRightBottomFrame(const Bounds& b) {
  SetTag("DIV", false);
  SetProperty("background-color", "transparent");
  SetProperty("border-color", HexColour(attributes_.lineColour));
  SetProperty("border-style", "solid");
  SetPixelProperty("border-top-width", 0);
  SetPixelProperty("border-left-width", 0);
  SetPixelProperty("border-right-width", 2);
  SetPixelProperty("border-bottom-width", 2);
  SetProperty("position", "absolute");
  SetProperty("visibility", "visible");
  SetPixelProperty("top", b.top + topOffset_ + 1);
  SetPixelProperty("left", b.left + leftOffset_ + 1);
  SetPixelProperty("width", b.right - b.left - 3);
  SetPixelProperty("height", b.bottom - b.top - 3);
}

}  // namespace tabulo::web::layout
