// The element's writers, its number and colour formats and the mapping of a
// line, a fill, an effect and an alignment word to CSS properties.
#include "style_sheet_element.h"

#include <sstream>

namespace tabulo::web::layout {
namespace {

// The cast keeps the low byte only, so shift 0 gives red, 8 green and 16 blue.
uint8_t Component(uint32_t colour, int shift) { return uint8_t(colour >> shift); }

// Moves red, green and blue by the same delta and holds each within 0 to 255, so a bright channel
// stops at its limit and does not wrap round or carry into its neighbour. Colour 0x0010F0 with
// delta 68: red 240 becomes 255, green 16 becomes 84, blue 0 becomes 68. The top byte of the
// result is 0.
uint32_t ChangeColour(uint32_t colour, int delta) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int c = Component(colour, shift) + delta;
    c = c < 0 ? 0 : c > 255 ? 255 : c;
    out |= uint32_t(c) << shift;
  }
  return out;
}

void Append(CharBuffer& output, const std::string& text) { output.AppendBytes(text.data(), int(text.size())); }

}  // namespace

void AppendHexColour(uint32_t colour, std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  text += '#';
  // Red lies in the low byte but CSS wants it first, so the loop climbs from shift 0: 0x332211 is
  // written as 112233 after the sign.
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint8_t c = Component(colour, shift);
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
}

std::string HexColour(uint32_t colour) {
  std::string text;
  AppendHexColour(colour, text);
  return text;
}

StyleSheetElement::StyleSheetElement(const std::string& tag, bool empty) { SetTag(tag, empty); }

StyleSheetElement::StyleSheetElement(const std::string& tag, const std::string* content) {
  SetTag(tag, false);
  SetContent(content);
}

StyleSheetElement::StyleSheetElement(const StyleSheetElement& other)
    : properties_(other.properties_), tag_(other.tag_), content_(other.content_), empty_(other.empty_) {}

void StyleSheetElement::SetTag(const std::string& tag, bool empty) {
  tag_ = tag;
  empty_ = empty;
}

// A later call for the same name replaces the value. SetEffectBorder and SetBackground can both
// set background-color, so whichever runs last decides it.
void StyleSheetElement::SetProperty(const std::string& name, const std::string& value) { properties_[name] = value; }

void StyleSheetElement::SetPixelProperty(const std::string& name, int32_t pixels) {
  std::string value;
  // The cast wraps values outside the 16-bit range: 40000 comes out as -25536.
  AppendDecimal(value, int16_t(pixels));
  SetProperty(name, value + "px");
}

void StyleSheetElement::SetNumberProperty(const std::string& name, int32_t number) {
  std::string value;
  SetProperty(name, AppendDecimal(value, int16_t(number)));
}

// Null removes the content; a string is copied, so the caller's may go away afterwards.
void StyleSheetElement::SetContent(const std::string* content) {
  if (content) content_ = *content;
  else content_.reset();
}

std::string StyleSheetElement::Property(const std::string& name) const {
  const auto found = properties_.find(name);
  return found == properties_.end() ? std::string() : found->second;
}

// Values go out unescaped inside a double-quoted attribute, so no value may hold a double quote.
void StyleSheetElement::WriteDeclarations(std::ostream& out) const {
  for (const auto& [name, value] : properties_) out << name << separator_ << value << ';';
}

void StyleSheetElement::WriteDeclarations(CharBuffer& output) const {
  for (const auto& [name, value] : properties_) Append(output, name + separator_ + value + "; ");
}

void StyleSheetElement::WriteStartTag(CharBuffer& output) const {
  Append(output, "<" + tag_ + " STYLE=\"");
  WriteDeclarations(output);
  output += empty_ ? "\"/>" : "\">";
}

// Unlike the buffer form, this one starts a new line before the tag, so ToText and StartTagText
// begin with a line break.
void StyleSheetElement::WriteStartTag(std::ostream& out) const {
  out << '\n' << '<' << tag_ << " STYLE=\"";
  WriteDeclarations(out);
  out << (empty_ ? "\"/>" : "\">");
}

void StyleSheetElement::WriteEndTag(std::ostream& out) const { out << "</" << tag_ << '>'; }

void StyleSheetElement::WriteEndTag(CharBuffer& output) const { Append(output, "</" + tag_ + ">"); }

void StyleSheetElement::WriteElement(CharBuffer& output) const {
  WriteStartTag(output);
  // An empty element's start tag has already closed itself, so any stored content is passed over.
  if (empty_) return;
  if (content_) Append(output, *content_);
  WriteEndTag(output);
}

// Not virtual, though the tag writers it calls are: a class that overrides only the buffer form,
// as LayoutRectangleObject does, leaves ToText with this sequence.
void StyleSheetElement::WriteElement(std::ostream& out) const {
  WriteStartTag(out);
  if (empty_) return;
  if (content_) out << *content_;
  WriteEndTag(out);
}

std::string StyleSheetElement::ToText() const {
  std::ostringstream out;
  WriteElement(out);
  return out.str();
}

std::string StyleSheetElement::StartTagText() const {
  std::ostringstream out;
  WriteStartTag(out);
  return out.str();
}

std::string StyleSheetElement::EndTagText() const {
  std::ostringstream out;
  WriteEndTag(out);
  return out.str();
}

void StyleSheetElement::AppendLighterColour(uint32_t colour, int16_t delta, std::string& text) {
  AppendHexColour(ChangeColour(colour, delta), text);
}

void StyleSheetElement::AppendDarkerColour(uint32_t colour, int16_t delta, std::string& text) {
  AppendHexColour(ChangeColour(colour, -delta), text);
}

std::string& StyleSheetElement::AppendDecimal(std::string& text, int32_t n) {
  text += std::to_string(n);
  return text;
}

// The bits are tested in a fixed order, so left wins over right and right over center, and none of
// the three gives justify. 0x44 gives right and middle. With neither 0x40 nor 0x80, vertical-align
// stays as it was.
int StyleSheetElement::SetTextAlignment(uint16_t alignment) {
  SetProperty("text-align", alignment & 0x01   ? "left"
                            : alignment & 0x04 ? "right"
                            : alignment & 0x02 ? "center"
                                               : "justify");
  if (alignment & 0x40) SetProperty("vertical-align", "middle");
  else if (alignment & 0x80) SetProperty("vertical-align", "text-bottom");
  // 0x08 in a text style's flags is single line spacing, the common
  // default: taken as letter spacing it wrote every such text twice as wide,
  // so it sets nothing here (condensed and extended come from the style word).
  return 0;
}

bool StyleSheetElement::HasBorder(const GraphicAttributes& a) const {
  return a.linePattern != kPatternNone && a.lineWidth != 0;
}

uint8_t StyleSheetElement::GetBorderWidth() const {
  const GraphicAttributes a = GetGraphicAttributes();
  if (a.lineWidth == kHairline) return 1;
  // An effect on a filled object needs an edge to show, so it gets 1 pixel even when the line
  // width is 0.
  if (a.lineWidth == 0 && a.fillPattern != kPatternNone && a.effect != kEffectNone) return 1;
  return a.lineWidth;
}

// Works in multiples of the border width w, and an effect counts only on a filled object. For w =
// 2: a plain line shrinks the box by 4, its two opposite borders; a drop shadow by 6 with a line
// and 2 without; a raised or sunken effect by 4 without a line, and with one by 6 while the box
// moves in by 2.
void StyleSheetElement::GetInsets(int16_t& offset, int16_t& shrink) const {
  const GraphicAttributes a = GetGraphicAttributes();
  const int16_t w = GetBorderWidth();
  const bool effect = a.fillPattern != kPatternNone && a.effect != kEffectNone;
  const bool line = HasBorder(a);
  const bool shadow = a.effect == kEffectDropShadow;
  offset = 0;
  if (!effect) shrink = line ? int16_t(2 * w) : 0;
  else if (shadow) shrink = line ? int16_t(3 * w) : w;
  else if (!line) shrink = int16_t(2 * w);
  else {
    offset = w;
    shrink = int16_t(3 * w);
  }
}

void StyleSheetElement::SetLineBorder() {
  const GraphicAttributes a = GetGraphicAttributes();
  if (!HasBorder(a)) return;
  SetPixelProperty("border-width", LineWidthOf(a));
  SetProperty("border-color", HexColour(a.lineColour));
  SetProperty("border-style", "solid");
}

// Bits are 1 top, 2 left, 4 bottom and 8 right. Sides that are off get an explicit 0, so the
// shared colour and style below do not make them visible: sides 5 with width 2 draws top and
// bottom only.
void StyleSheetElement::SetBorderSides(uint8_t sides) {
  const GraphicAttributes a = GetGraphicAttributes();
  const int w = LineWidthOf(a);
  SetPixelProperty("border-top-width", sides & 1 ? w : 0);
  SetPixelProperty("border-left-width", sides & 2 ? w : 0);
  SetPixelProperty("border-right-width", sides & 8 ? w : 0);
  SetPixelProperty("border-bottom-width", sides & 4 ? w : 0);
  if (a.linePattern == kPatternNone) return;
  SetProperty("border-color", HexColour(a.lineColour));
  SetProperty("border-style", "solid");
}

void StyleSheetElement::SetEffectBorder(const GraphicAttributes& a) {
  if (a.fillPattern == kPatternNone) return;
  std::string light, dark;
  AppendLighterColour(a.fillColour, kEffectDelta, light);
  AppendDarkerColour(a.fillColour, kEffectDelta, dark);
  if (a.effect == kEffectDropShadow) {
    SetProperty("background-color", dark);
    return;
  }
  if (a.effect == kEffectRaised || a.effect == kEffectSunken) {
    const std::string& outer = a.effect == kEffectRaised ? light : dark;
    const std::string& inner = a.effect == kEffectRaised ? dark : light;
    // CSS reads four colours as top, right, bottom, left, so the outer one lands on top and left.
    // A raised grey of 128 per channel gets 196 there and 60 on the right and bottom; sunken swaps
    // them.
    SetProperty("border-color", outer + " " + inner + " " + inner + " " + outer);
    SetProperty("border-style", "solid");
  }
  // The width is read from GetGraphicAttributes, not from the argument, so callers should pass the
  // element's own attributes.
  SetPixelProperty("border-width", GetBorderWidth());
}

void StyleSheetElement::SetBackground() {
  const GraphicAttributes a = GetGraphicAttributes();
  SetProperty("background-color", a.fillPattern == kPatternNone ? "transparent" : HexColour(a.fillColour));
}

}  // namespace tabulo::web::layout
