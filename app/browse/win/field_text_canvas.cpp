// The toolbox seams bring windows.h, whose DrawText macro must name the
// engine's drawing port the same way in both of its declarations.
#include "toolbox_text_ports.h"
#include "field_text_canvas.h"

#include "bitmap_helpers.h"
#include "engine_field_editor.h"
#include "field_text.h"
#include "port_offscreen.h"

namespace tabulo::browse {

QTERecord* FieldTextCanvas::LayOut(const StyledTextBlock& block, const PixelRect& frame, shell::TextFormat* format) {
  if (doc_ == nullptr || frame.Empty() || !StartFieldTextEngine()) return nullptr;
  QTERecord* record = fieldtext::DrawingRecord();
  if (record == nullptr) return nullptr;
  *format = FieldTextFormat(block.font, block.size, block.face, block.colour);
  // The field's alignment, as its plain lines are placed; a stored paragraph overrides it.
  constexpr uint16_t kAlignmentBits = shell::kAlignLeft | shell::kAlignCentre | shell::kAlignRight;
  const uint16_t alignment = block.paragraphFlags & kAlignmentBits;
  format->flags = uint16_t((format->flags & ~kAlignmentBits) | (alignment ? alignment : shell::kAlignLeft));
  fieldtext::FieldText value;
  value.text.assign(block.text.begin(), block.text.end());
  value.styleScrap = block.runs;
  value.paraScrap = block.paragraphs;
  // Laid out at the surface's scale: a printed page's is not the window's zoom.
  DrawingZoom zoom(block.zoom);
  fieldtext::LoadFieldValueText(record, doc_, value, *format, FieldTextRect(frame), 0);
  return record;
}

std::unique_ptr<Offscreen> FieldTextCanvas::MakeOffscreen(int width, int height) {
  shell::DocRecord* doc = doc_;
  const ColourMode mode = GetColourMode();
  return PortOffscreen::Make(width, height, [doc, mode] {
    auto canvas = std::make_unique<FieldTextCanvas>(doc);
    canvas->SetColourMode(mode);
    return canvas;
  });
}

bool FieldTextCanvas::StyledText(const StyledTextBlock& block, const PixelRect& frame, std::vector<int>* baselines) {
  shell::TextFormat format;
  QTERecord* record = LayOut(block, frame, &format);
  if (record == nullptr) return false;
  const shell::XNRect rect = FieldTextRect(frame);
  fieldtext::SetFieldTextColors(record, &format, true, false);
  // The engine's runs reduced as this device shows colours (the drawing
  // record is shared: each drawing sets both).
  const ColourMode mode = GetColourMode();
  QTESetStandardColor(mode.standard, record);
  QTESetBlackAndWhite(!mode.colour, record);
  QTESetEditDraw(1, record);
  const QTERect area{rect.top, rect.left, rect.bottom, rect.right};
  QTEDraw(&area, 1, record);
  QTESetEditDraw(0, record);
  for (int32_t line = 0; line < QTENumLines(record); ++line) {
    const int32_t baseline = QTEGetBaseline(line, record);
    if (baseline >= rect.bottom) break;
    baselines->push_back(baseline);
  }
  return true;
}

bool FieldTextCanvas::StyledTextHeight(const StyledTextBlock& block, const PixelRect& frame, int* height) {
  shell::TextFormat format;
  QTERecord* record = LayOut(block, frame, &format);
  if (record == nullptr) return false;
  const int32_t lines = QTENumLines(record);
  // The lines start below the frame's top by the engine rectangle's inset.
  *height = FieldTextRect(frame).top - frame.top + (lines > 0 ? QTEGetHeight(lines - 1, 0, record, 1) : 0);
  return true;
}

bool FieldTextCanvas::ResourceBitmap(int16_t id, int h, int v, int mode) {
  app::DrawBitmapResource(id, 0, POINT{h, v}, mode, true);
  return true;
}

}  // namespace tabulo::browse
