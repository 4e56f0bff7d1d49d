// Typing texts on a layout (layout_mode.h): a click with the text tool
// on a text object takes up its text, anywhere else it makes a new text
// from the default formats at the click; a printable key with nothing
// selected does the same at the last click. The text is edited by the text
// engine's editor at the object's place, over the object's fill: the caret
// moves with the arrows and clicks, a drag or a double click selects,
// typing and deleting work anywhere, the Format menu's character items
// style the selection inside the text, and Undo takes the last typing back
// while the text is typed. The object's box follows the text as it grows
// (a button's label keeps its button's box); with the file's check as one
// types on, a questionable word a key ends is signalled. Ending the edit
// (keypad Enter, a click elsewhere, another tool, leaving layout mode)
// writes the text and its style runs back, removes an empty text that has
// no pen and no fill, scans the text for symbols (a text holding them
// keeps the 138-byte style with the default number, date and time
// formats) and selects it.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "alert_wiring.h"
#include "char_style_code.h"
#include "default_formats.h"
#include "doc_fonts.h"
#include "doc_window_drawing.h"
#include "engine_field_editor.h"
#include "event_log.h"
#include "browse/win/feature_calls.h"
#include "format_dialog_launch.h"
#include "layout_generation.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "merge_field_names.h"
#include "object_rotation.h"
#include "paragraph_code.h"
#include "port_canvas.h"
#include "qte.h"
#include "text_objects.h"
#include "xqd.h"

namespace tabulo::app {
namespace layout_mode {
namespace {

constexpr uint32_t kEnter = 3, kDelete = 127;
constexpr int16_t kLockedTextAlert = 3406;
constexpr uint16_t kWidthKept = 0x02;  // a text's flag: its width does not grow while it is typed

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

// The format a text is typed in: its style's font, size, face, colour,
// alignment and spacing; its own paragraph comes as its paragraph scrap,
// not as the format's (which the style does not hold).
shell::TextFormat EditorFormat(const layout::TextCharStyle& style) {
  shell::TextFormat format = SampleTextFormat(style);
  format.flags = uint16_t(format.flags & ~shell::kCustomParagraph);
  return format;
}

// The editor's rectangle in layout points: its view, moved out to the
// object's box by the margin the editor keeps inside its frame (one pixel
// down, two across).
layout::LayoutRect EditorBounds(const Mapping& mapping, const browse::PixelRect& view) {
  const layout::LayoutPoint topLeft = mapping.ToLayout(view.left - 2, view.top - 1);
  const layout::LayoutPoint bottomRight = mapping.ToLayout(view.right + 2, view.bottom + 1);
  return layout::LayoutRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

// The object's box grown to hold the editor's view: a box that grows does
// not shrink while it is typed, so that its fill covers what was drawn.
void FollowEditorView(shell::DocRecord* doc, layout::WindowLayout* layout) {
  LayoutModeWindow& window = WindowState(doc);
  Mapping mapping;
  browse::PixelRect view;
  // A turned text's box is turned back only when its typing ends.
  if (window.textEditor == nullptr || window.editingButtonText || window.editorTurn != 0 || !MappingOf(doc, &mapping) ||
      !window.textEditor->ViewRect(&view))
    return;
  int16_t count = 0;
  layout::LayoutObjectRecord& record = layout::LookupLayoutEntry(layout->id, &count)[window.editingText];
  const layout::LayoutRect grown = EditorBounds(mapping, view);
  record.bounds.bottom = std::max(record.bounds.bottom, grown.bottom);
  record.bounds.right = std::max(record.bounds.right, grown.right);
  record.bounds.left = std::min(record.bounds.left, grown.left);
}

void LogTypedSelection(const LayoutModeWindow& window) {
  if (window.textEditor == nullptr) return;
  LogEvent("layout text %d selection %zu %zu", window.editingText, window.textEditor->SelectionStart(),
           window.textEditor->CaretOffset());
}

void LogTyped(shell::DocRecord* doc) {
  const LayoutModeWindow& window = WindowState(doc);
  if (window.textEditor == nullptr) return;
  LogEvent("layout text %d typed [%s]", window.editingText, window.textEditor->Text().c_str());
  LogTypedSelection(window);
}

// Starts typing into a new text at `point` of the layout.
void NewTextAt(shell::DocRecord* doc, layout::WindowLayout* layout, layout::LayoutPoint point) {
  layout::DefaultFormats formats = StoredDefaults(doc);
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas, app::DocFontMap(doc));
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
  window.newObjectPending = true;
  LogEvent("layout text %d new bounds %d %d %d %d", index, box.top, box.left, box.bottom, box.right);
  // Undo after the text ends takes the new text away; a text that cannot
  // be typed goes again.
  if (!BeginTextEditor(doc, layout, index, false, 0, 0)) DropNewObject(doc, layout, index, "text");
}

}  // namespace

bool BeginTextEditor(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index, bool click, int h, int v) {
  Mapping mapping;
  if (!MappingOf(doc, &mapping)) return false;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout->id, &count);
  if (records == nullptr || index < 0 || index >= count) return false;
  const layout::LayoutObjectRecord record = records[index];
  uint8_t bytes[layout::kStyleBufferSize];
  if (!layout::LoadObjectTextStyle(layout->id, record, bytes)) return false;
  const layout::TextCharStyle style = *reinterpret_cast<const layout::TextCharStyle*>(bytes);
  std::shared_ptr<browse::EngineFieldEditor> editor = browse::MakeEngineFieldEditor(doc);
  if (editor == nullptr) return false;
  LayoutModeWindow& window = WindowState(doc);
  // What the layout's Undo held (a new text's or button's making) waits
  // for the end of the typing.
  window.layoutUndoKind = doc->undoKind;
  // The text's alignment and spacing are its style's; its own paragraph
  // and runs come with the text.
  editor->SetTextFormat(EditorFormat(style));
  const bool fixedWidth = window.editingButtonText || (record.kind.text.flags & kWidthKept);
  editor->SetExpandOptions(window.editingButtonText ? 0 : uint16_t((fixedWidth ? 0 : kQTENoWrap) | kQTEGrowDown));
  const layout::GraphicFormat& fill = record.tail.graphic.fill;
  editor->SetBackground(fill.pattern == 1 ? 0xFFFFFF : layout::ColourOf(fill.colour), false);
  browse::FieldStyles styles;
  layout::TextRuns runs;
  if (layout::ReadObjectTextRuns(layout->id, record, &runs)) {
    styles.runs = runs.table;
    styles.info = runs.modes;
  }
  styles.paragraphs = layout::ObjectParagraphScrap(layout->id, record);
  // A quarter-turned text is typed in its unturned box.
  window.editorTurn = record.rotation == 900 || record.rotation == 2700 ? record.rotation : int16_t(0);
  const ::XNRect box = mapping.ToScreen(layout::TurnAboutCentre(record.bounds, window.editorTurn));
  editor->BeginStyled(EditedText(layout, index), styles, browse::PixelRect{box.top, box.left, box.bottom, box.right},
                      false);
  window.textEditor = editor;
  window.editingText = index;
  window.editorOrigin = mapping.origin;
  if (click) editor->Click(h, v, 0);
  LogEvent("layout text %d editor at %d %d %d %d", index, box.top, box.left, box.bottom, box.right);
  LogTypedSelection(window);
  return true;
}

bool ClickIntoTypedText(shell::DocRecord* doc, int h, int v, uint16_t modifiers) {
  LayoutModeWindow* window = FindWindowState(doc);
  browse::PixelRect view;
  if (window == nullptr || window->textEditor == nullptr || !window->textEditor->ViewRect(&view)) return false;
  if (h < view.left - 2 || h >= view.right + 2 || v < view.top - 1 || v >= view.bottom + 1) return false;
  window->textEditor->Click(h, v, modifiers);
  LogTyped(doc);
  Redraw(doc);
  return true;
}

void TypedTextChanged(shell::DocRecord* doc) {
  layout::WindowLayout* layout = LayoutOf(doc);
  LayoutModeWindow* window = FindWindowState(doc);
  if (layout == nullptr || window == nullptr || window->textEditor == nullptr) return;
  FollowEditorView(doc, layout);
  LogTyped(doc);
  Redraw(doc);
}

void ReloadTypedParagraph(shell::DocRecord* doc) {
  layout::WindowLayout* layout = LayoutOf(doc);
  LayoutModeWindow* window = FindWindowState(doc);
  if (layout == nullptr || window == nullptr || window->textEditor == nullptr) return;
  std::shared_ptr<browse::EngineFieldEditor> editor = window->textEditor;
  shell::PortSaver port(PortStack());
  FocusDocWindow(doc, kFocusContent);
  Mapping mapping;
  int16_t count = 0;
  const layout::LayoutObjectRecord record = layout::LookupLayoutEntry(layout->id, &count)[window->editingText];
  if (!MappingOf(doc, &mapping)) return;
  const std::string text = editor->Text();
  browse::FieldStyles styles = editor->Styles();
  styles.paragraphs = layout::ObjectParagraphScrap(layout->id, record);
  const size_t start = editor->SelectionStart(), end = editor->CaretOffset();
  const ::XNRect box = mapping.ToScreen(layout::TurnAboutCentre(record.bounds, window->editorTurn));
  // The alignment and spacing are the style's.
  uint8_t bytes[layout::kStyleBufferSize];
  if (layout::LoadObjectTextStyle(layout->id, record, bytes))
    editor->SetTextFormat(EditorFormat(*reinterpret_cast<const layout::TextCharStyle*>(bytes)));
  editor->End();
  editor->BeginStyled(text, styles, browse::PixelRect{box.top, box.left, box.bottom, box.right}, false);
  window->editorOrigin = mapping.origin;
  if (!editor->Select(start, end)) LogEvent("layout text %d selection not kept", window->editingText);
  LogEvent("layout text %d paragraph again", window->editingText);
  Redraw(doc);
}

TypedTextSelected::TypedTextSelected(shell::DocRecord* doc, int16_t index) : doc_(doc) {
  objects_ = ObjectsOf(LayoutOf(doc));
  for (int16_t i = 0; i < objects_.count; ++i) selected_.push_back(objects_.records[i].stateFlags & layout::kStateSelected);
  layout::DeselectAllObjects(objects_);
  objects_.records[index].stateFlags |= layout::kStateSelected;
  LayoutModeWindow& window = WindowState(doc);
  pending_ = window.newObjectPending;
  window.newObjectPending = false;
}

TypedTextSelected::~TypedTextSelected() {
  const layout::ObjectArray now = ObjectsOf(LayoutOf(doc_));
  for (int16_t i = 0; i < now.count && size_t(i) < selected_.size(); ++i)
    now.records[i].stateFlags = uint8_t((now.records[i].stateFlags & ~layout::kStateSelected) | selected_[size_t(i)]);
  WindowState(doc_).newObjectPending = pending_;
}

void DrawTypingCaret(shell::DocRecord* doc, const Mapping& mapping) {
  LayoutModeWindow* state = FindWindowState(doc);
  if (state == nullptr || state->textEditor == nullptr || state->editingText < 0) return;
  // The layout scrolled under the text: the editor moves with it.
  state->textEditor->MoveBy(mapping.origin.h - state->editorOrigin.h, mapping.origin.v - state->editorOrigin.v);
  state->editorOrigin = mapping.origin;
  browse::PortCanvas canvas;
  state->textEditor->Draw(canvas);
  // Where the caret stands, in layout points (its column and its line).
  browse::PixelRect caret;
  if (!state->textEditor->CaretRect(&caret)) return;
  const layout::LayoutPoint top = mapping.ToLayout(caret.left, caret.top);
  const layout::LayoutPoint bottom = mapping.ToLayout(caret.left, caret.bottom);
  LogEvent("layout text %d caret %zu at %d %d %d", state->editingText, state->textEditor->CaretOffset(), top.h, top.v,
           bottom.v);
}

bool TextToolClick(shell::DocRecord* doc, layout::WindowLayout* layout, layout::LayoutPoint point, bool hitTexts) {
  if (!MayEditWindowLayout(doc, true)) return true;
  // The caret goes where the click was, in the content's pixels.
  Mapping mapping;
  if (!MappingOf(doc, &mapping)) return true;
  const int h = mapping.origin.h + shell::ScaleToScreen(mapping.scale, point.h);
  const int v = mapping.origin.v + shell::ScaleToScreen(mapping.scale, point.v);
  layout::DeselectAllObjects(ObjectsOf(layout));
  if (hitTexts) {
    const layout::ObjectArray objects = ObjectsOf(layout);
    std::vector<layout::LayoutObjectRecord> before(objects.records, objects.records + objects.count);
    layout::ClickResult hit = layout::SelectObjectAt(objects, point, 0, false, true);
    std::copy(before.begin(), before.end(), objects.records);
    // The tool types texts: a frame or shape drawn over a text does not
    // keep it from the text below.
    if (hit.hit < 0 || objects.records[hit.hit].objectType != layout::kTextObject) {
      hit.hit = -1;
      for (int16_t i = int16_t(objects.count - 1); i >= 0 && hit.hit < 0; --i) {
        const layout::LayoutObjectRecord& r = objects.records[i];
        if (r.objectType == layout::kTextObject && !(r.stateFlags & layout::kStateRemoved) &&
            layout::RectContains(r.bounds, point))
          hit.hit = i;
      }
    }
    // A locked text is not typed into, nor a new text made over it.
    if (hit.hit >= 0 && (objects.records[hit.hit].objectFlags & layout::kObjectLocked)) {
      LogEvent("layout alert %d", kLockedTextAlert);
      ShowErrorAlert(kLockedTextAlert);
      return true;
    }
    if (hit.hit >= 0 && objects.records[hit.hit].objectType == layout::kTextObject) {
      // Its merge fields are typed by their fields' names again.
      const std::string stored = EditedText(layout, hit.hit);
      const std::string typed = browse::TypedMergeFields(&doc->core, stored);
      if (typed != stored && !RewriteText(layout, hit.hit, typed)) LogEvent("layout text %d not stored", hit.hit);
      if (!BeginTextEditor(doc, layout, hit.hit, true, h, v)) {
        LogEvent("layout text %d not taken up", hit.hit);
        return true;
      }
      // An edit of a text leaves nothing of the layout's to undo.
      WindowState(doc).layoutUndoKind = 0;
      LogEvent("layout text %d taken up", hit.hit);
      Redraw(doc);
      return true;
    }
  }
  NewTextAt(doc, layout, point);
  Redraw(doc);
  return true;
}

bool TypeIntoLayout(shell::DocRecord* doc, uint32_t character, uint16_t modifiers) {
  layout::WindowLayout* layout = LayoutOf(doc);
  if (layout == nullptr) return false;
  // A key comes with no port set: the text measures and draws in the window's.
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
  if (character == kEnter) {
    EndLayoutTextEditing(doc);
    return true;
  }
  // Every other key belongs to the text while it is typed.
  if (window.textEditor == nullptr || !window.textEditor->Key(character, modifiers)) return true;
  FollowEditorView(doc, layout);
  LogTyped(doc);
  Redraw(doc);
  // A word the key ended is checked as in a field being typed.
  browse::CheckTypedKey(doc, character, window.textEditor->Text(), window.textEditor->CaretOffset());
  return true;
}

}  // namespace layout_mode

namespace {

void KeepAsDefaultCharStyle(shell::DocRecord* doc, const uint8_t* style) {
  layout::DefaultFormats formats = layout_mode::StoredDefaults(doc);
  std::memcpy(&formats.text, style, sizeof formats.text);
  layout::FormatItemSet items;
  items.Add(layout::kCharStyleCode);
  const bool saved = layout::SaveDefaultFormatItems(doc->ownSlot, formats, items);
  LogEvent("layout defaults text %s face %04X flags %04X", saved ? "saved" : "not saved", unsigned(formats.text.face),
           unsigned(formats.text.paragraphFlags));
}

}  // namespace

void EndLayoutTextEditing(shell::DocRecord* doc) {
  layout_mode::LayoutModeWindow* state = layout_mode::FindWindowState(doc);
  if (state == nullptr) return;
  layout_mode::LayoutModeWindow& window = *state;
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  const int16_t index = window.editingText;
  const bool buttonLabel = window.editingButtonText;
  std::shared_ptr<browse::EngineFieldEditor> editor = std::move(window.textEditor);
  window.textEditor = nullptr;
  window.editingText = -1;
  window.editingButtonText = false;
  if (editor != nullptr) doc->undoKind = window.layoutUndoKind;
  if (layout == nullptr || index < 0) {
    if (editor != nullptr) editor->End();
    return;
  }
  int16_t count = 0;
  layout::LayoutObjectRecord record = layout::LookupLayoutEntry(layout->id, &count)[index];
  std::string typed = layout_mode::EditedText(layout, index);
  layout::TextRuns runs;
  bool haveRuns = false;
  if (editor != nullptr) {
    typed = editor->Text();
    const browse::FieldStyles styles = editor->Styles();
    runs = layout::TextRuns{uint16_t(styles.info & 0xFF), styles.runs};
    haveRuns = true;
    // The box is the text's: the editor's view moved out to its frame.
    layout_mode::Mapping mapping;
    browse::PixelRect view;
    if (!buttonLabel && layout_mode::MappingOf(doc, &mapping) && editor->ViewRect(&view) && !view.Empty()) {
      const layout::LayoutRect bounds =
          layout::TurnAboutCentre(layout_mode::EditorBounds(mapping, view), window.editorTurn);
      if (bounds.bottom > bounds.top && bounds.right > bounds.left && bounds.top >= 0 && bounds.left >= 0)
        record.bounds = bounds;
    }
    editor->End();
  }
  if (layout::IsEmptyBorderlessText(record, typed)) {
    layout::DeleteObjectRecord(layout->id, index, record);
    LogEvent("layout text %d removed", index);
    layout_mode::Redraw(doc);
    return;
  }
  // Merge fields typed by name are stored by their fields' value keys.
  const std::string text = browse::StoredMergeFields(&doc->core, typed);
  // Runs count bytes of the typed text: they move with the merge fields'
  // stored keys (runs that cannot follow go, the text keeps its style).
  if (!layout::MoveRunsToStoredText(typed, text, &runs.table)) {
    LogEvent("layout text %d runs dropped with its merge fields", index);
    runs = layout::TextRuns();
  }
  if (!layout::WriteObjectText(layout->id, &record, text)) LogEvent("layout text %d not stored", index);
  if (haveRuns && !layout::WriteObjectTextRuns(layout->id, &record, runs))
    LogEvent("layout text %d runs not stored", index);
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
    // A text just made with the text tool gives the document its character
    // style, as a format chosen for the object just drawn does.
    if (window.newObjectPending && !buttonLabel) KeepAsDefaultCharStyle(doc, style);
  }
  // A button's label stays part of the button, which stays selected whole;
  // a text inside another group is not selected apart from it.
  const bool grouped = layout::IsInsideGroup(layout::LookupLayoutEntry(layout->id, &count), count, index);
  record.stateFlags |= buttonLabel || grouped ? layout::kStateChanged : layout::kStateChanged | layout::kStateSelected;
  layout::LookupLayoutEntry(layout->id, &count)[index] = record;
  LogEvent("layout text %d stored runs %zu", index, runs.table.size() / 20);
  LogEvent("layout text %d ended flags %04X style %d", index, record.kind.text.flags, layout::StyleSizeOf(record));
  if (!window.toolSticky) SetCurrentTool(doc, layout::kPointerTool, true);
  layout_mode::LogSelection(doc, layout, "text");
  layout_mode::Redraw(doc);
}

}  // namespace tabulo::app
