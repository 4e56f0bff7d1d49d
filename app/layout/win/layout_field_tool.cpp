// The field tool of layout mode's status strip (layout_mode.h): pressed,
// it drags out the outline of a field, 73 points wide and one line of the
// default text style high, starting 10 points left of and 5 above the
// mouse. Released over the layout, a field object is made there from the
// default formats, selected alone, and the field choice dialog asks which
// field it shows and whether it gets a label; cancelled, the new object
// goes again. Released anywhere else, nothing is made. Insert > Field
// makes the same field object at the last click in the layout.
#include <windows.h>

#include <cstring>
#include <string>

#include "doc_window_drawing.h"
#include "doc_fonts.h"
#include "event_log.h"
#include "layout_field_dialog.h"
#include "layout_generation.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_selection.h"
#include "loaded_layouts.h"
#include "object_field.h"
#include "port_canvas.h"
#include "status_area.h"
#include "text_format.h"
#include "xevt.h"

namespace tabulo::app {
namespace {

constexpr int16_t kFieldOutlineWidth = 73, kOutlineLeftOfMouse = 10, kOutlineAboveMouse = 5;
constexpr uint16_t kLabelFace = 0x0100;

// The outline's place for the mouse at `mouse`.
layout::LayoutRect OutlineAt(layout::LayoutPoint mouse, int16_t height) {
  const int16_t top = int16_t(mouse.v - kOutlineAboveMouse), left = int16_t(mouse.h - kOutlineLeftOfMouse);
  return layout::LayoutRect{top, left, int16_t(top + height), int16_t(left + kFieldOutlineWidth)};
}

// The window's choice of a label with a new field (kept between choices).
constexpr uint32_t kCreateLabelFlag = 0x00010000;

// Asks for the field of object `index` and gives it (with its label); the
// dialog starts on the field it shows. A new object goes again when the
// choice is cancelled; an existing one keeps its field.
void SpecifyFieldForObject(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index,
                           const layout::DefaultFormats& formats, layout::TextCharStyle measuredText) {
  ChosenField chosen;
  {
    int16_t count = 0;
    const layout::LayoutObjectRecord& object = layout::LookupLayoutEntry(layout->id, &count)[index];
    std::memcpy(chosen.field.relationKey, object.tail.field.relationKey, sizeof chosen.field.relationKey);
    std::memcpy(chosen.field.fieldKey, object.tail.field.fieldKey, sizeof chosen.field.fieldKey);
  }
  bool createLabel = (doc->docFlags & kCreateLabelFlag) != 0;
  const bool chose = RunLayoutFieldDialog(doc, &chosen, &createLabel);
  if (chose) doc->docFlags = createLabel ? doc->docFlags | kCreateLabelFlag : doc->docFlags & ~kCreateLabelFlag;
  // The keys come back to the window the field was placed in.
  ::SetFocus(static_cast<HWND>(doc->window));
  // The label measures in the window's port.
  shell::PortSaver port(PortStack());
  FocusDocWindow(doc, kFocusContent);
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas, app::DocFontMap(doc));
  layout::LabelMeasures label;
  label.style = formats.text;
  label.style.size = assistant::NearestMenuSize(formats.text.size, shell::CurrentTextFormat().standardSizes);
  label.style.face = kLabelFace;
  measure.Measure(&label.style);
  label.nameWidth = measure.Width(chosen.name, label.style);
  // The field's first baseline lies its ascent below its top border.
  label.fieldAscent = int16_t(measuredText.ascent + 1);
  int16_t labelIndex = -1;
  const layout::SetFieldResult result =
      layout::SetObjectField(layout->id, index, chosen.field, !chose, false, chosen.name,
                             chose && createLabel ? &label : nullptr, formats, &labelIndex);
  LogEvent("layout field set %d result %d label %d", index, int(result), labelIndex);
  if (labelIndex >= 0) {
    int16_t count = 0;
    const layout::LayoutObjectRecord& text = layout::LookupLayoutEntry(layout->id, &count)[labelIndex];
    LogEvent("layout field label %d bounds %d %d %d %d", labelIndex, text.bounds.top, text.bounds.left,
             text.bounds.bottom, text.bounds.right);
  }
  layout_mode::LogSelection(doc, layout, "field");
  layout_mode::Redraw(doc);
}

}  // namespace

namespace layout_mode {

bool MouseOverContent(shell::DocRecord* doc) {
  XNPoint mouse{};
  XEvt::GetMouse(&mouse);
  const shell::XNRect& content = doc->contentRect;
  const int h = mouse.h - doc->scrollOrigin.h, v = mouse.v - doc->scrollOrigin.v;
  return h >= 0 && v >= 0 && h < content.right - content.left && v < content.bottom - content.top;
}

}  // namespace layout_mode

namespace {
// The default text measured in the focused port, and a one-line field's height in it.
int16_t MeasuredFieldHeight(const layout::DefaultFormats& formats, layout::TextCharStyle* text) {
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure(canvas).Measure(text);
  return layout::FieldFrameExtent(0, *text, formats.borderFlags, formats.pen, formats.fill, formats.repetitions).v;
}

// A new field object at `outline`, selected alone, given its field through the field choice dialog.
void MakeFieldObject(shell::DocRecord* doc, layout::WindowLayout* layout, const layout::LayoutRect& outline,
                     const layout::DefaultFormats& formats, const layout::TextCharStyle& text);
}  // namespace

void PlaceFieldObject(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return;
  layout::DeselectAllObjects(layout_mode::ObjectsOf(layout));
  layout_mode::Redraw(doc);
  ::UpdateWindow(static_cast<HWND>(doc->window));
  const layout::DefaultFormats formats = layout_mode::StoredDefaults(doc);
  shell::PortSaver port(PortStack());
  FocusDocWindow(doc, kFocusContent);
  layout::TextCharStyle text = formats.text;
  const int16_t height = MeasuredFieldHeight(formats, &text);
  layout_mode::Mapping mapping;
  if (!layout_mode::MappingOf(doc, &mapping)) return;
  layout::LayoutRect outline = OutlineAt(layout_mode::MouseInLayout(mapping), height);
  bool shown = false;
  do {
    const layout::LayoutRect next = OutlineAt(layout_mode::MouseInLayout(mapping), height);
    if (shown && next.top == outline.top && next.left == outline.left) continue;
    if (shown) layout_mode::XorFrame(mapping, outline);
    outline = next;
    layout_mode::XorFrame(mapping, outline);
    shown = true;
  } while (XEvt::StillDown());
  if (shown) layout_mode::XorFrame(mapping, outline);
  const bool inside = layout_mode::MouseOverContent(doc) && outline.top >= 0 && outline.left >= 0 &&
                      outline.bottom <= layout_mode::LayoutBottom(*layout);
  LogEvent("layout field outline %d %d %d %d %s", outline.top, outline.left, outline.bottom, outline.right,
           inside ? "inside" : "outside");
  if (inside) MakeFieldObject(doc, layout, outline, formats, text);
}

int32_t InsertFieldObjectCommand(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return 0;
  if (layout_mode::WindowState(doc).editingText >= 0) EndLayoutTextEditing(doc);
  layout::DeselectAllObjects(layout_mode::ObjectsOf(layout));
  const layout::DefaultFormats formats = layout_mode::StoredDefaults(doc);
  layout::TextCharStyle text = formats.text;
  int16_t height = 0;
  {
    shell::PortSaver port(PortStack());
    FocusDocWindow(doc, kFocusContent);
    height = MeasuredFieldHeight(formats, &text);
  }
  layout::LayoutRect box;
  const bool fits = layout::InsertedFieldBox(layout_mode::WindowState(doc).insertion, height,
                                             layout_mode::LayoutBottom(*layout), &box);
  LogEvent("layout insert field %d %d %d %d %s", box.top, box.left, box.bottom, box.right, fits ? "inside" : "outside");
  if (!fits) return 0;
  MakeFieldObject(doc, layout, box, formats, text);
  return 1;
}

int32_t FieldChoiceCommand(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return 0;
  // The only selected field object, else the last selected one in the array.
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  int16_t index = -1;
  for (int16_t i = 0; i < objects.count; ++i) {
    const layout::LayoutObjectRecord& object = objects.records[i];
    if (object.objectType == layout::kFieldObject && (object.stateFlags & layout::kStateSelected) &&
        !(object.stateFlags & layout::kStateRemoved))
      index = i;
  }
  LogEvent("layout field choice object %d", index);
  return index >= 0 && ChooseFieldOfObject(doc, index) ? 1 : 0;
}

bool ChooseFieldOfObject(shell::DocRecord* doc, int16_t index) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr) return false;
  if (layout_mode::WindowState(doc).editingText >= 0) EndLayoutTextEditing(doc);
  // One step for Undo: the field and a label made with it.
  if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoFormat)) return false;
  const layout::DefaultFormats formats = layout_mode::StoredDefaults(doc);
  layout::TextCharStyle text = formats.text;
  {
    shell::PortSaver port(PortStack());
    FocusDocWindow(doc, kFocusContent);
    MeasuredFieldHeight(formats, &text);
  }
  SpecifyFieldForObject(doc, layout, index, formats, text);
  return true;
}

namespace {

void MakeFieldObject(shell::DocRecord* doc, layout::WindowLayout* layout, const layout::LayoutRect& outline,
                     const layout::DefaultFormats& formats, const layout::TextCharStyle& text) {
  if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoNewObject)) return;
  layout::LayoutObjectRecord record;
  uint8_t style[layout::kStyleBufferSize];
  layout::NewObjectRecord(layout::kFieldObject, outline, &record, style, nullptr, formats);
  record.stateFlags = layout::kStateSelected | layout::kStateChanged;
  const int16_t index = layout::AddObjectRecord(layout->id, &record, style, formats);
  LogEvent("layout new object %d type 0 bounds %d %d %d %d", index, outline.top, outline.left, outline.bottom,
           outline.right);
  if (index < 0) return;
  layout_mode::WindowState(doc).newObjectPending = true;
  layout_mode::Redraw(doc);
  ::UpdateWindow(static_cast<HWND>(doc->window));
  SpecifyFieldForObject(doc, layout, index, formats, text);
}

}  // namespace

}  // namespace tabulo::app
