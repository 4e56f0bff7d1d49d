// The layout object's box, style, border and button, its writers, and the
// cell, separator and framed-box DIVs.
#include "layout_object.h"

#include <sstream>

namespace tabulo::web::layout {
namespace {

// Turns one stored layout record into an absolutely positioned DIV with inline CSS. Build has to
// run first: it fills the shared properties, layers, attribute text and content from the record,
// and WriteElement then only reads them, writing layers, start tag, content and end tag in that
// order. The insets taken by line and effect feed both the content box and the inner rectangle.
// The static writers at the end lay out strips of cells, with separators between them, for objects
// that repeat.
void Append(CharBuffer& output, const std::string& text) { output.AppendBytes(text.data(), int(text.size())); }

void WriteBoxProperties(const Box& box, std::ostream& out) {
  out << "left: " << box.left << "px;top: " << box.top << "px;width: " << box.width << "px;height: " << box.height
      << "px;border: none;";
}

}  // namespace

LayoutObject::LayoutObject(const LayoutObjectSite& site) : site_(site) {}

// The border, adornment and strip code reads its attributes through this virtual call, so an
// override that takes them from another place in the record, as the portal's does, redirects all
// of it.
GraphicAttributes LayoutObject::GetGraphicAttributes() const {
  return RecordAttributes(site_.record, kFieldAttributesAt);
}

void LayoutObject::WriteDeclarations(std::ostream& out) const {
  for (const auto& [name, value] : properties_) out << name << separator_ << value << ';';
}

void LayoutObject::WriteDeclarations(CharBuffer& output) const {
  std::ostringstream out;
  WriteDeclarations(out);
  Append(output, out.str());
}

// The map keeps the layers in ascending number, and setting a number again replaces its text.
void LayoutObject::WriteLayers(CharBuffer& output) const {
  for (const auto& [number, text] : layers_) Append(output, text + "\n");
}

// Writes the tag alone; the layers come only from the buffer overload. Nothing separates the
// closing quote of STYLE from attributeText_, so that text has to bring its own leading space.
void LayoutObject::WriteStartTag(std::ostream& out) const {
  out << "\n<" << tag_ << " STYLE=\"";
  WriteDeclarations(out);
  out << '"' << attributeText_ << (empty_ ? "/>" : ">");
}

void LayoutObject::WriteStartTag(CharBuffer& output) const {
  WriteLayers(output);
  std::ostringstream out;
  WriteStartTag(out);
  Append(output, out.str());
}

void LayoutObject::WriteElement(CharBuffer& output) const {
  WriteStartTag(output);
  // An empty element was already closed with "/>", so it gets neither content nor an end tag.
  if (empty_) return;
  if (content_) Append(output, *content_);
  WriteEndTag(output);
}

void LayoutObject::Build(const BuildArgs& args) {
  SetTag("DIV", false);
  ApplyButton(args.buttons);
  ApplyPosition();
  ApplyTextAlignment();
  ApplyTextStyle();
  ApplyBorderAndEffect();
  SetBackground();
  if (site_.renderContent) WriteContent(args);
  else WriteFieldTag(args.output);
}

// Adds to what the caller passes in instead of overwriting it, so an override can call this and
// put its own insets on top.
void LayoutObject::AddInsets(Insets& insets) const {
  int16_t offset = 0, shrink = 0;
  GetInsets(offset, shrink);
  insets.left = int16_t(insets.left + offset);
  insets.top = int16_t(insets.top + offset);
  insets.right = int16_t(insets.right + shrink);
  insets.bottom = int16_t(insets.bottom + shrink);
}

// The offsets move the box but cancel out of its size. Bounds left 10 and right 110 with a page
// offset of 5 and insets of 2 on both sides give left 17 and width 96. Insets larger than the
// object would make the size zero or negative, hence the minimum of 1 pixel.
Box LayoutObject::GetContentBox() const {
  const Bounds b = RecordBounds(site_.record);
  Insets in;
  AddInsets(in);
  Box box;
  box.left = int16_t(b.left + site_.leftOffset + in.left);
  box.top = int16_t(b.top + site_.topOffset + in.top);
  const int width = (b.right - b.left) - (in.left + in.right);
  const int height = (b.bottom - b.top) - (in.top + in.bottom);
  box.width = int16_t(width < 1 ? 1 : width);
  box.height = int16_t(height < 1 ? 1 : height);
  return box;
}

// The same insets expressed as edges: left 10, right 110, offset 5 and insets of 2 give left 17
// and right 113. There is no minimum here, so on a very small object right can come out less than
// left.
Bounds LayoutObject::GetInnerRect() const {
  const Bounds b = RecordBounds(site_.record);
  Insets in;
  AddInsets(in);
  return Bounds{int16_t(b.left + site_.leftOffset + in.left), int16_t(b.top + site_.topOffset + in.top),
                int16_t(b.right + site_.leftOffset - in.right), int16_t(b.bottom + site_.topOffset - in.bottom)};
}

void LayoutObject::ApplyPosition() {
  const Box box = GetContentBox();
  SetProperty("position", "absolute");
  SetProperty("visibility", "visible");
  SetPixelProperty("top", box.top);
  SetPixelProperty("left", box.left);
  SetPixelProperty("width", box.width);
  SetPixelProperty("height", box.height);
  SetProperty("overflow", "hidden");
}

void LayoutObject::ApplyTextAlignment() { (void)SetTextAlignment(RecordCharStyle(site_.record).alignment); }  // Every alignment maps to a property, and the answer is always 0.

// Left wins over right and bottom over top when both bits are set; with neither bit the picture is
// centred. For example 0x0030 gives right and text-top.
void LayoutObject::ApplyPictureAlignment(uint16_t alignment) {
  SetProperty("text-align", alignment & 0x0008 ? "left" : alignment & 0x0020 ? "right" : "center");
  SetProperty("vertical-align", alignment & 0x0080 ? "text-bottom" : alignment & 0x0010 ? "text-top" : "middle");
}

void LayoutObject::ApplyTextStyle() {
  const uint16_t style = RecordCharStyle(site_.record).style;
  if (style & kStrikeThrough) SetProperty("text-decoration", "line-through");
  if (style & kWordUnderline) SetProperty("text-decoration", "underline");
  if (style & kItalic) SetProperty("font-style", "italic");
  if (style & kUnderline) SetProperty("text-decoration", "underline");
  if (style & kSmallCaps) SetProperty("font-variant", "small-caps");
  if (style & kBold) SetProperty("font-weight", "bold");
  // Both case bits together mean capitalize, so this test has to precede the single-bit ones,
  // which would otherwise catch it.
  if ((style & kUpperCase) && (style & kLowerCase)) SetProperty("text-transform", "capitalize");
  else if (style & kUpperCase) SetProperty("text-transform", "uppercase");
  else if (style & kLowerCase) SetProperty("text-transform", "lowercase");
  if (style & kSuperscript) SetProperty("vertical-align", "super");
  else if (style & kSubscript) SetProperty("vertical-align", "sub");
}

void LayoutObject::ApplyLineBorder() { SetLineBorder(); }

Adornment LayoutObject::MakeAdornment() const {
  return Adornment(site_.record, site_.topOffset, site_.leftOffset, GetGraphicAttributes());
}

// The element has one CSS border, so when a line and an effect both need it, one of them moves to
// an adornment in layer 1. A raised effect keeps the element's border and the line goes to the
// layer; with other effects the line keeps the border. A drop shadow without a line also needs the
// layer. An effect counts only when the object has a fill pattern.
void LayoutObject::ApplyBorderAndEffect() {
  const GraphicAttributes a = GetGraphicAttributes();
  const bool line = HasBorder(a);
  const bool effect = a.fillPattern != kPatternNone && a.effect != kEffectNone;
  if (line && effect) {
    Adornment adornment = MakeAdornment();
    if (a.effect == kEffectRaised) {
      adornment.MakeLineFrame();
      SetLayer(1, adornment.ToText());
      SetEffectBorder(a);
    } else {
      adornment.MakeEffectFrame();
      SetLayer(1, adornment.ToText());
      // Calls the setter directly, so an override of ApplyLineBorder is consulted only in the case
      // of a line without an effect.
      SetLineBorder();
    }
  } else if (line) {
    ApplyLineBorder();
  } else if (effect && a.effect == kEffectDropShadow) {
    Adornment adornment = MakeAdornment();
    adornment.MakeDropShadow();
    SetLayer(1, adornment.ToText());
  } else if (effect) {
    SetEffectBorder(a);
  }
}

// Unlike ApplyBorderAndEffect, the line stays on the element whatever the effect is, a raised one
// included, and the effect goes to layer 1. Only an effect without a line, other than a drop
// shadow, uses the element's own border.
void LayoutObject::ApplyFrameAndEffect() {
  const GraphicAttributes a = GetGraphicAttributes();
  const bool line = HasBorder(a);
  const bool effect = a.fillPattern != kPatternNone && a.effect != kEffectNone;
  if (line) ApplyLineBorder();
  if (!effect) return;
  if (!line && a.effect != kEffectDropShadow) {
    SetEffectBorder(a);
    return;
  }
  Adornment adornment = MakeAdornment();
  if (a.effect == kEffectDropShadow) adornment.MakeDropShadow();
  else adornment.MakeEffectFrame();
  SetLayer(1, adornment.ToText());
}

void LayoutObject::ApplyButton(const ButtonScriptStack* buttons) {
  if (!buttons || buttons->empty()) return;
  const ButtonScript& innermost = buttons->back();
  // Only the innermost group counts: a group without a step inside one that has a step leaves the
  // object without a button.
  if (!innermost.HasStep()) return;
  const std::string attributes = innermost.GetEventAttributes(site_.host, site_.file);
  if (attributes.empty()) return;
  attributeText_ += attributes;
  SetProperty("cursor", "hand");
}

void LayoutObject::WriteFieldTag(CharBuffer& output) {
  // Only a field object holds a field key at 40; the other objects hold
  // their drawing attributes there, which name no field.
  if (site_.record[kObjectTypeAt] != kObjectField) return;
  // The name comes back length-prefixed: the first byte is the length, so 256 bytes hold the
  // longest possible name. Without an open file no tag is written.
  unsigned char name[256] = {0};
  if (!site_.file || !site_.web.GetFieldDisplayName(site_.file, site_.record.data() + kShapeAttributesAt, name))
    return;
  output += "[QVP-Field:";
  output.AppendBytes(reinterpret_cast<const char*>(name + 1), name[0]);
  output += ",format]";
}

// The cell size follows from count, not from the number of cells given, and any remainder of the
// division stays unused. A width of 100 with 3 cells and a line width of 2, reserved and drawn,
// leaves 96, so each cell is 32 wide; the cells start at 1, 35 and 69 and the lines at 33 and 67.
void LayoutObject::WriteCellStrip(const std::vector<std::string>& cells, const Box& box, bool horizontal,
                                  std::ostream& out, const LayoutObject& object, int count) {
  const GraphicAttributes a = object.GetGraphicAttributes();
  const int w = LineWidthOf(a);
  const int n = count < 1 ? 1 : count;
  int width = box.width, height = box.height;
  // A reference, so the subtraction below shortens the strip's own direction and leaves the other
  // dimension whole.
  int& along = horizontal ? width : height;
  if (object.ReservesSeparatorSpace()) along -= (n - 1) * w;
  const int cell = along / n;
  int pos = 1;
  for (size_t i = 0; i < cells.size(); ++i) {
    out << "<DIV STYLE=\"position: absolute;overflow: hidden;";
    if (horizontal)
      out << "top: 0px;left: " << pos << "px;height: " << height << "px;width: " << cell << "px;";
    else
      out << "top: " << pos << "px;left: 0px;height: " << cell << "px;width: " << width << "px;";
    out << "\">" << cells[i] << "</DIV>";
    pos += cell;
    if (i + 1 < cells.size() && object.DrawsSeparators()) {
      const Box separator = horizontal ? Box{int16_t(pos), 0, int16_t(w), int16_t(height)}
                                       : Box{0, int16_t(pos), int16_t(width), int16_t(w)};
      WriteSeparatorBox(separator, a.lineColour, a.linePattern, out);
      pos += w;
    }
  }
}

void LayoutObject::WriteSeparatorBox(const Box& box, uint32_t colour, uint8_t pattern, std::ostream& out) {
  out << "<DIV STYLE=\"position: absolute;overflow: hidden;visibility: visible;";
  WriteBoxProperties(box, out);
  out << (pattern == kPatternNone ? "background-color: transparent" : "background-color: " + HexColour(colour))
      << ";\"></DIV>";
}

void LayoutObject::WriteFramedBox(const Box& box, uint32_t colour, uint8_t pattern, std::ostream& out) {
  out << "<DIV STYLE=\"position: absolute;overflow: hidden;visibility: visible;";
  WriteBoxProperties(box, out);
  // These border declarations must follow the box properties, which end in "border: none": within
  // one STYLE the later declaration wins.
  out << "border-style: solid;border-width: 1px;border-color: " << HexColour(colour) << ';'
      << (pattern == kPatternNone ? "background-color: transparent;" : "background-color: " + HexColour(colour) + ";")
      << "\"></DIV>";
}

}  // namespace tabulo::web::layout
