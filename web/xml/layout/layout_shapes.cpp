// Pictures, rectangles, lines and text blocks.
#include "layout_shapes.h"

#include "image_placement.h"
#include "record_ids.h"
#include "styled_text.h"

namespace tabulo::web::layout {

GraphicAttributes LayoutGraphicObject::GetGraphicAttributes() const {
  return RecordAttributes(site_.record, kShapeAttributesAt);
}

void LayoutGraphicObject::WritePictureTag(const BuildArgs& args, const CharBuffer& key, CharBuffer& tag) {
  // Built whole first: a tag longer than the limit is dropped rather than
  // cut inside its markup.
  CharBuffer whole(0, 256);
  whole += "<IMG SRC=\"QVPro?-db=";
  CharBuffer database(0, 64);
  database = args.context.request.databaseName;
  database.URLEncode();
  whole += database;
  whole += "&key=";
  whole += key;
  whole += "&-IMG\"";
  WriteImagePlacement(*this, site_.host, site_.file, site_.record, key, "PICT", whole);
  whole += ">";
  if (whole.Length() <= tag.Capacity() || tag.GrowStep() > 0) tag += whole;
}

void LayoutGraphicObject::WriteContent(const BuildArgs& args) {
  CharBuffer key(16, 0);
  const uint8_t* stored = site_.record.data() + kPictureKeyAt;
  const int count = stored[0] > 15 ? 15 : stored[0];
  if (count > 0) WriteRecordIdText(stored + 1, count, key);
  CharBuffer tag(255, 0);
  WritePictureTag(args, key, tag);
  if (tag.IsEmpty()) return;
  const std::string content(tag.CStr(), size_t(tag.Length()));
  SetContent(&content);
}

void LayoutRectangleObject::BuildShape(const ButtonScriptStack* buttons) {
  SetTag("DIV", false);
  ApplyButton(buttons);
  ApplyPosition();
  ApplyBorderAndEffect();
  SetBackground();
  // The corners of the layout's own shape kinds, as browse mode draws them:
  // an oval is an ellipse in its bounds; a rounded rectangle's corners have
  // a diameter of 16 when both its sides are at least 36 long, else 10.
  const uint8_t kind = site_.record[kObjectTypeAt];
  if (kind == kObjectOval) {
    SetProperty("border-radius", "50%");
  } else if (kind == kObjectRoundRectangle) {
    const Bounds b = RecordBounds(site_.record);
    const bool large = b.bottom - b.top >= 36 && b.right - b.left >= 36;
    SetPixelProperty("border-radius", large ? 8 : 5);
  }
}

void LayoutRectangleObject::WriteElement(CharBuffer& output) const {
  WriteStartTag(output);
  WriteEndTag(output);
}

bool LayoutLineObject::IsDrawn(const LayoutFieldRecord& record) {
  const Bounds b = RecordBounds(record);
  const int w = LineWidthOf(RecordAttributes(record, kShapeAttributesAt));
  return w == b.right - b.left || w == b.bottom - b.top;
}

void LayoutLineObject::Build(const BuildArgs& args) {
  SetTag("DIV", false);
  ApplyButton(args.buttons);
  ApplyPosition();
  ApplyBorderAndEffect();
  SetBackground();
}

void LayoutLineObject::ApplyPosition() {
  const Bounds b = RecordBounds(site_.record);
  SetProperty("position", "absolute");
  SetPixelProperty("top", b.top + site_.topOffset);
  SetPixelProperty("left", b.left + site_.leftOffset);
  SetPixelProperty("width", b.right - b.left);
  SetPixelProperty("height", b.bottom - b.top);
  SetProperty("overflow", "hidden");
}

void LayoutLineObject::SetBackground() {
  const GraphicAttributes a = GetGraphicAttributes();
  SetProperty("background-color", HasBorder(a) ? HexColour(a.lineColour) : "transparent");
}

GraphicAttributes LayoutTextObject::GetGraphicAttributes() const {
  return RecordAttributes(site_.record, kShapeAttributesAt);
}

bool HoldsLayoutMarker(const std::string& text) {
  if (text.size() < 2) return false;
  for (const char* marker : {"@@", "<<", "//", "||", "##", "::"})
    if (text.find(marker) != std::string::npos) return true;
  return false;
}

void LayoutTextObject::WriteContent(const BuildArgs&) {
  std::string text;
  StyleRunTable runs;
  site_.host.ReadObjectText(site_.cursor, site_.record, text, runs);
  if (text.empty() || HoldsLayoutMarker(text)) return;
  // Runs that name no file of their own number their fonts as the layout's file does.
  if (runs.fontContext == nullptr) runs.fontContext = site_.file;
  CharBuffer output(4096, 1024);
  const CharBuffer source(int(text.size()), text.data(), 0);
  StyledText(site_.host).WriteRuns(site_.file, site_.record, source, runs, output);
  if (output.IsEmpty()) return;
  const std::string content(output.CStr(), size_t(output.Length()));
  SetContent(&content);
}

}  // namespace tabulo::web::layout
