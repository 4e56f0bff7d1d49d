// Typing texts on a layout (layout_mode.h): a click with the text tool
// on a text object takes up its text, anywhere else it makes a new text
// from the default formats at the click; a printable key with nothing
// selected does the same at the last click. While a text is typed, keys
// add to it (Backspace takes the last character back, Enter ends it) and
// the text's box grows with it; with the file's check as one types on, a
// questionable word a key ends is signalled. Ending the edit (Enter, a click, leaving
// layout mode) removes an empty text that has no pen and no fill, scans
// the text for symbols (a text holding them keeps the 138-byte style with
// the default number, date and time formats) and selects it.
//
// A new button's label is typed the same way into its text, whose box
// stays the button's; the button stays selected whole when it ends.
//
// The typed text is shown by drawing the object as it is stored, with a
// caret after its last character; moving the caret within the text and
// selecting part of it need the text engine's editor, which layout mode
// does not run yet.
#include <windows.h>

#include <algorithm>
#include <string>

#include "doc_window_drawing.h"
#include "event_log.h"
#include "browse/win/feature_calls.h"
#include "layout_generation.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "merge_field_names.h"
#include "paragraph_code.h"
#include "port_canvas.h"
#include "text_objects.h"
#include "xqd.h"

namespace tabulo::app {
namespace layout_mode {
namespace {

constexpr uint32_t kBackspace = 8, kEnter = 3, kReturn = 13, kDelete = 127;

// The style of the edited text, measured in the window's port.
bool MeasuredStyle(layout::WindowLayout* layout, const layout::LayoutObjectRecord& record,
                   layout::TextCharStyle* style) {
  uint8_t bytes[layout::kStyleBufferSize];
  if (!layout::LoadObjectTextStyle(layout->id, record, bytes)) return false;
  *style = *reinterpret_cast<const layout::TextCharStyle*>(bytes);
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas);
  measure.Measure(style);
  return true;
}

// The text's box grown to hold it: its width, one point each side of the text.
void FitTextBox(layout::WindowLayout* layout, int16_t index, const std::string& text) {
  int16_t count = 0;
  layout::LayoutObjectRecord record = layout::LookupLayoutEntry(layout->id, &count)[index];
  layout::TextCharStyle style;
  if (!MeasuredStyle(layout, record, &style)) return;
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas);
  const int16_t width = int16_t(measure.Width(text, style) + 3);
  record.bounds.right = std::max<int16_t>(int16_t(record.bounds.left + width),
                                          int16_t(record.bounds.left + style.lineHeight + 10));
  layout::LookupLayoutEntry(layout->id, &count)[index].bounds = record.bounds;
}

void ChangeText(shell::DocRecord* doc, layout::WindowLayout* layout, const std::string& text) {
  LayoutModeWindow& window = WindowState(doc);
  int16_t count = 0;
  layout::LayoutObjectRecord record = layout::LookupLayoutEntry(layout->id, &count)[window.editingText];
  if (!layout::WriteObjectText(layout->id, &record, text)) {
    LogEvent("layout text %d not stored", window.editingText);
    return;
  }
  record.stateFlags |= layout::kStateChanged;
  layout::LookupLayoutEntry(layout->id, &count)[window.editingText] = record;
  // A button's label is centred in the button's own box.
  if (!window.editingButtonText) FitTextBox(layout, window.editingText, text);
  LogEvent("layout text %d typed [%s]", window.editingText, text.c_str());
  Redraw(doc);
}

std::string EditedText(layout::WindowLayout* layout, int16_t index) {
  int16_t count = 0;
  std::string text;
  if (!layout::ReadObjectText(layout->id, layout::LookupLayoutEntry(layout->id, &count)[index], &text)) text.clear();
  return text;
}

// The text of object `index` written anew (its record following); false
// when it cannot be stored.
bool RewriteText(layout::WindowLayout* layout, int16_t index, const std::string& text) {
  int16_t count = 0;
  layout::LayoutObjectRecord record = layout::LookupLayoutEntry(layout->id, &count)[index];
  if (!layout::WriteObjectText(layout->id, &record, text)) return false;
  layout::LookupLayoutEntry(layout->id, &count)[index] = record;
  return true;
}

// Starts typing into a new text at `point` of the layout.
void NewTextAt(shell::DocRecord* doc, layout::WindowLayout* layout, layout::LayoutPoint point) {
  layout::DefaultFormats formats = StoredDefaults(doc);
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas);
  measure.Measure(&formats.text);
  layout::LayoutRect box = layout::NewTextBox(point, formats.text);
  if (box.top < 0 || box.left < 0 || box.bottom > LayoutBottom(*layout)) {
    LogEvent("layout text outside the layout");
    return;
  }
  if (!BeginUndoable(doc, layout, layout::kUndoNewObject)) return;
  layout::LayoutObjectRecord record;
  uint8_t style[layout::kStyleBufferSize];
  layout::NewObjectRecord(layout::kTextObject, box, &record, style, nullptr, formats);
  record.stateFlags = layout::kStateChanged;
  const int16_t index = layout::AddObjectRecord(layout->id, &record, style, formats);
  if (index < 0) return;
  LayoutModeWindow& window = WindowState(doc);
  window.editingText = index;
  window.newObjectPending = true;
  LogEvent("layout text %d new bounds %d %d %d %d", index, box.top, box.left, box.bottom, box.right);
}

}  // namespace

void DrawTypingCaret(shell::DocRecord* doc, const Mapping& mapping) {
  const LayoutModeWindow* state = FindWindowState(doc);
  layout::WindowLayout* layout = LayoutOf(doc);
  if (state == nullptr || layout == nullptr || state->editingText < 0) return;
  int16_t count = 0;
  const layout::LayoutObjectRecord record = layout::LookupLayoutEntry(layout->id, &count)[state->editingText];
  layout::TextCharStyle style;
  if (!MeasuredStyle(layout, record, &style)) return;
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas);
  // The text starts one point inside its box, further in by its own
  // paragraph's first-line indent; the caret follows its last character.
  const std::string text = EditedText(layout, state->editingText);
  const XParaStyle paragraph = layout::ObjectParagraph(layout->id, record, style.paragraphFlags);
  const int indent = qte::RoundFixed(paragraph.sub.leftMargin) + qte::RoundFixed(paragraph.sub.firstIndent);
  const int16_t h = int16_t(record.bounds.left + 1 + indent + measure.Width(text, style));
  const int16_t top = int16_t(record.bounds.top + 1), bottom = int16_t(record.bounds.bottom - 1);
  ::XNRect caret = mapping.ToScreen(layout::LayoutRect{top, h, bottom, h});
  caret.right = int16_t(caret.left + 1);
  XQD::PenNormal();
  XQD::PaintRect(&caret);
  LogEvent("layout text %d caret %zu at %d %d %d", state->editingText, text.size(), h, top, bottom);
}

bool TextToolClick(shell::DocRecord* doc, layout::WindowLayout* layout, layout::LayoutPoint point, bool hitTexts) {
  if (!MayEditWindowLayout(doc, true)) return true;
  layout::DeselectAllObjects(ObjectsOf(layout));
  if (hitTexts) {
    const layout::ObjectArray objects = ObjectsOf(layout);
    std::vector<layout::LayoutObjectRecord> before(objects.records, objects.records + objects.count);
    const layout::ClickResult hit = layout::SelectObjectAt(objects, point, 0, false, true);
    std::copy(before.begin(), before.end(), objects.records);
    if (hit.hit >= 0 && objects.records[hit.hit].objectType == layout::kTextObject &&
        !(objects.records[hit.hit].objectFlags & layout::kObjectLocked)) {
      WindowState(doc).editingText = hit.hit;
      // Its merge fields are typed by their fields' names again.
      const std::string stored = EditedText(layout, hit.hit);
      const std::string typed = browse::TypedMergeFields(&doc->core, stored);
      if (typed != stored && !RewriteText(layout, hit.hit, typed)) LogEvent("layout text %d not stored", hit.hit);
      LogEvent("layout text %d taken up", hit.hit);
      Redraw(doc);
      return true;
    }
  }
  NewTextAt(doc, layout, point);
  Redraw(doc);
  return true;
}

bool TypeIntoLayout(shell::DocRecord* doc, uint32_t character) {
  layout::WindowLayout* layout = LayoutOf(doc);
  if (layout == nullptr) return false;
  // A key comes with no port set: the text measures in the window's.
  shell::PortSaver port(PortStack());
  FocusDocWindow(doc, kFocusContent);
  LayoutModeWindow& window = WindowState(doc);
  if (window.editingText < 0) {
    // A printable key with nothing selected starts a text at the last click.
    if (character < 32 || character == kDelete || layout::CountSelectedObjects(ObjectsOf(layout)) > 0) return false;
    if (!MayEditWindowLayout(doc, true)) return true;
    NewTextAt(doc, layout, window.insertion);
    if (window.editingText < 0) return true;
  }
  if (character == kEnter || character == kReturn) {
    EndLayoutTextEditing(doc);
    return true;
  }
  std::string text = EditedText(layout, window.editingText);
  if (character == kBackspace) {
    if (!text.empty()) text.pop_back();
  } else if (character >= 32 && character != kDelete) {
    text.push_back(char(character));
  } else {
    return true;
  }
  ChangeText(doc, layout, text);
  // A word the key ended is checked as in a field being typed (the caret
  // stays after the last character).
  browse::CheckTypedKey(doc, character, text, text.size());
  return true;
}

}  // namespace layout_mode

void EndLayoutTextEditing(shell::DocRecord* doc) {
  layout_mode::LayoutModeWindow* state = layout_mode::FindWindowState(doc);
  if (state == nullptr) return;
  layout_mode::LayoutModeWindow& window = *state;
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  const int16_t index = window.editingText;
  const bool buttonLabel = window.editingButtonText;
  window.editingText = -1;
  window.editingButtonText = false;
  if (layout == nullptr || index < 0) return;
  int16_t count = 0;
  layout::LayoutObjectRecord record = layout::LookupLayoutEntry(layout->id, &count)[index];
  const std::string typed = layout_mode::EditedText(layout, index);
  if (layout::IsEmptyBorderlessText(record, typed)) {
    layout::DeleteObjectRecord(layout->id, index, record);
    LogEvent("layout text %d removed", index);
    layout_mode::Redraw(doc);
    return;
  }
  // Merge fields typed by name are stored by their fields' value keys.
  const std::string text = browse::StoredMergeFields(&doc->core, typed);
  if (text != typed) {
    if (layout_mode::RewriteText(layout, index, text)) record = layout::LookupLayoutEntry(layout->id, &count)[index];
    else LogEvent("layout text %d not stored", index);
  }
  uint8_t style[layout::kStyleBufferSize];
  if (layout::LoadObjectTextStyle(layout->id, record, style)) {
    const uint16_t before = record.kind.text.flags;
    record.kind.text.flags = layout::ScanTextSymbols(before, text);
    const bool symbolsNow = (record.kind.text.flags & layout::kTextHasSymbols) != 0;
    if (symbolsNow && !(before & layout::kTextHasSymbols))
      layout::TextSymbolStyle(*reinterpret_cast<const layout::TextCharStyle*>(style), layout_mode::StoredDefaults(doc),
                              style);
    if (record.kind.text.flags != before && !layout::SaveObjectTextStyle(layout->id, &record, style))
      record.kind.text.flags = before;
  }
  // A button's label stays part of the button, which stays selected whole.
  record.stateFlags |= buttonLabel ? layout::kStateChanged : layout::kStateChanged | layout::kStateSelected;
  layout::LookupLayoutEntry(layout->id, &count)[index] = record;
  LogEvent("layout text %d ended flags %04X style %d", index, record.kind.text.flags, layout::StyleSizeOf(record));
  if (!window.toolSticky) SetCurrentTool(doc, layout::kPointerTool, true);
  layout_mode::LogSelection(doc, layout, "text");
  layout_mode::Redraw(doc);
}

}  // namespace tabulo::app
