// The text format launcher of layout mode (layout_text_format.h). The
// dialog edits a shell text format; the character style goes in and comes
// back through it, then is measured in its new font so that the objects'
// ascent and line height follow their size.
#include "layout_text_format.h"

#include <cstring>

#include "char_style_code.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "format_dialog_launch.h"
#include "layout_generation.h"
#include "layout_mode_window.h"
#include "loaded_layouts.h"
#include "port_canvas.h"
#include "text_format_dialog.h"

namespace tabulo::app {
namespace {

namespace fm = layout::formats;
constexpr int kParagraphResult = 121;

// The character style the dialog starts from.
layout::DefaultFormats StartingFormats(shell::DocRecord* doc) {
  layout::DefaultFormats formats = layout_mode::CurrentFormats(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr) return formats;
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  const int16_t top = layout::TopSelectedTextObject(objects);
  uint8_t style[layout::kStyleBufferSize];
  if (top >= 0 && layout::LoadObjectTextStyle(layout->id, objects.records[top], style))
    std::memcpy(&formats.text, style, sizeof formats.text);
  return formats;
}

// The ascent and line height of the style's font, size and face, measured
// in the window's port as the field tool measures its labels.
void MeasureStyle(shell::DocRecord* doc, layout::TextCharStyle* style) {
  shell::PortSaver port(PortStack());
  FocusDocWindow(doc, kFocusContent);
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas);
  measure.Measure(style);
}

}  // namespace

int32_t LayoutTextFormatCommand(shell::DocRecord* doc) {
  if (!MayRunFormatDialog(doc)) return 0;
  layout::DefaultFormats formats = StartingFormats(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  // A number, date or time field's paragraph belongs to its data format.
  const bool paragraph = layout == nullptr || !layout::SelectionHasDataField(layout_mode::ObjectsOf(layout));
  shell::TextFormat format = SampleTextFormat(formats.text);
  bool paragraphRequested = false;
  const bool accepted = RunTextFormatDialog(doc, &format, &paragraphRequested, paragraph);
  LogEvent("layout text format %s", accepted ? (paragraphRequested ? "paragraph" : "ok") : "cancel");
  if (!accepted) return 0;
  layout::TextCharStyle& text = formats.text;
  text.font = format.font;
  text.size = format.size;
  text.face = format.style;
  text.paragraphFlags = format.flags;
  std::memcpy(text.colour, &format.colour, sizeof text.colour);
  MeasureStyle(doc, &text);
  LogEvent("layout text format style size %d face 0x%04X flags 0x%04X ascent %d line %d", int(text.size),
           unsigned(text.face), unsigned(text.paragraphFlags), int(text.ascent), int(text.lineHeight));
  const int32_t applied = ApplyDialogResult(doc, fm::FormatDialog::kTextFormat, true, false, formats);
  // The paragraph dialog does not serve layout objects yet: the character
  // style is applied and kept all the same.
  if (paragraphRequested) LogEvent("layout text format paragraph dialog %d not run", kParagraphResult);
  return applied;
}

}  // namespace tabulo::app
