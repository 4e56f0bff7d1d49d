// The browse field editor over the field text bridge. The engine's record
// does not draw as keys arrive: keys and clicks can come while another port
// is current, so the window is invalidated instead and the record draws
// itself in the window's next content drawing, in the port's coordinates
// that the browse drawing and its clicks share.
// The toolbox seams bring windows.h, whose DrawText macro must name the
// engine's drawing port the same way in both of its declarations.
#include <algorithm>

#include "toolbox_text_ports.h"
#include "engine_field_editor.h"

#include "browse_window.h"
#include "doc_fonts.h"
#include "event_log.h"
#include "field_text.h"
#include "loaded_layouts.h"
#include "qte_display.h"
#include "qte_record.h"
#include "scraps.h"
#include "undo_state.h"
#include "xevt.h"

namespace tabulo::browse {
namespace {

constexpr uint16_t kKeyMadeByProgram = 0x0100;  // not the engine's command key
enum : uint8_t { kArrowFirst = 28, kArrowLast = 31, kDeleteForward = 127 };

// The field being edited, reported to the bridge as the active text.
struct EditingField {
  shell::DocRecord* doc = nullptr;
  const shell::TextFormat* format = nullptr;
  bool readOnly = false;
};
EditingField gEditing;
bool gEngineRunning = false;
// While text is laid out for a surface of its own scale (a printed page):
// that zoom in place of the window's; 0 none.
int gDrawingZoom = 0;

// Styles and style runs name fonts by the document's font list; the engine
// draws with the system's font numbers of those names.
class ProgramFieldTextHost : public fieldtext::FieldTextHost {
 public:
  fieldtext::ActiveText Active() override {
    fieldtext::ActiveText active;
    if (gEditing.doc == nullptr) return active;
    active.doc = gEditing.doc;
    active.record = fieldtext::EditingRecord();
    active.editingKind = 1;
    active.textKind = 1;
    active.fieldFormat = gEditing.format;
    if (gEditing.readOnly) active.stateBits |= fieldtext::kActiveReadOnly;
    return active;
  }
  shell::ScreenScale Scale(shell::DocRecord* doc) override {
    shell::ScreenScale scale;
    if (gDrawingZoom > 0) scale.zoom = gDrawingZoom;
    else if (doc != nullptr && doc->zoom > 0) scale.zoom = doc->zoom;
    return scale;
  }
  int16_t SystemFont(shell::DocRecord* doc, int16_t index) override { return app::DocSystemFont(doc, index); }
  // The periodic work draws the text ruler again for the new insertion point.
  void FlagTextRuler() override {
    if (gEditing.doc != nullptr) gEditing.doc->deferredRedraw |= shell::kRedrawTextRuler;
  }
  int16_t DocFontIndex(shell::DocRecord* doc, int16_t font) override { return app::DocStoredFont(doc, font); }
  void ShowErrorAlert(int16_t code) override { app::LogEvent("browse text alert %d", code); }
  // Typing is not gathered from the message queue: every key passes the
  // window's own key handling (the keypad's Enter commits, arrows and the
  // menu keys are told apart there).
  bool CheckAsYouTypeOff(shell::DocRecord*) override { return false; }
  XScrapPort* Scrap() override { return &scrap_; }
  // The mouse in the current port: a click's drag runs with the window's
  // content current, in the coordinates the field's text has.
  bool MouseState(int16_t* h, int16_t* v, bool* alt) override {
    XNPoint point{};
    XEvt::GetMouse(&point);
    *h = point.h;
    *v = point.v;
    *alt = ::GetKeyState(VK_MENU) < 0;
    return true;
  }
  void SelectionDragged(shell::DocRecord* doc, int16_t h, int16_t v) override { BrowseSelectionDragged(doc, h, v); }
  // What a container's change keeps for Undo is given back with the text's.
  void ReleaseUndoItems(shell::DocRecord* doc) override { BrowseReleaseContainerUndo(doc); }

 private:
  text_toolbox::ToolboxScrap scrap_;
};
ProgramFieldTextHost gHost;

}  // namespace

bool StartFieldTextEngine() {
  if (gEngineRunning) return true;
  text_toolbox::BindToolboxTextPorts();
  if (!fieldtext::StartTextEngine(&gHost)) {
    text_toolbox::UnbindToolboxTextPorts();
    return false;
  }
  fieldtext::InitUndo();
  gEngineRunning = true;
  return true;
}

void StopFieldTextEngine() {
  if (!gEngineRunning) return;
  gEditing = EditingField();
  fieldtext::FreeUndo();
  fieldtext::StopTextEngine();
  text_toolbox::UnbindToolboxTextPorts();
  gEngineRunning = false;
}

std::unique_ptr<EngineFieldEditor> MakeEngineFieldEditor(shell::DocRecord* doc) {
  if (!StartFieldTextEngine()) {
    app::LogEvent("text engine did not start");
    return nullptr;
  }
  return std::make_unique<EngineFieldEditor>(doc);
}

EngineFieldEditor::~EngineFieldEditor() {
  if (editing_) End();
}

DrawingZoom::DrawingZoom(int zoom) : saved_(gDrawingZoom) { gDrawingZoom = zoom > 0 ? zoom : 0; }
DrawingZoom::~DrawingZoom() { gDrawingZoom = saved_; }

shell::TextFormat FieldTextFormat(int16_t font, int16_t size, uint16_t face, uint32_t colour) {
  shell::TextFormat format;
  format.font = font;
  format.size = size > 0 ? size : 12;
  // The stored style word is the engine's own (bold 0x0100, the engine's
  // extra styles in the low byte).
  format.style = face;
  format.colour = colour;
  return format;
}

shell::XNRect FieldTextRect(const PixelRect& frame) {
  return shell::XNRect{int16_t(frame.top + 1), int16_t(frame.left + 2), int16_t(frame.bottom - 1),
                       int16_t(frame.right - 2)};
}

void EngineFieldEditor::SetFieldStyle(const layout::TextCharStyle& style) {
  format_ = FieldTextFormat(style.font, style.size, style.face, layout::ColourOf(style.colour));
}

void EngineFieldEditor::Begin(const std::string& text, const PixelRect& frame, bool selectAll) {
  BeginStyled(text, FieldStyles(), frame, selectAll);
}

void EngineFieldEditor::BeginStyled(const std::string& text, const FieldStyles& styles, const PixelRect& frame,
                                    bool selectAll) {
  frame_ = frame;
  // The other fields' frames come and go with the active field.
  if (!editing_ && doc_ != nullptr && doc_->window != nullptr)
    ::InvalidateRect(static_cast<HWND>(doc_->window), nullptr, FALSE);
  editing_ = true;
  gEditing.doc = doc_;
  gEditing.format = &format_;
  gEditing.readOnly = readOnly_;
  fieldtext::FieldText value;
  value.text.assign(text.begin(), text.end());
  value.styleScrap = styles.runs;
  value.paraScrap = styles.paragraphs;
  QTERecord* record = fieldtext::EditingRecord();
  fieldtext::LoadFieldValueText(record, doc_, value, format_, FieldTextRect(frame), expand_);
  QTESetEditDraw(0, record);
  // Light text shows on dark grey; the editor frames the field itself.
  fieldtext::SetFieldTextColors(record, &format_, true, false);
  int32_t length = QTEGetTextLen(record);
  QTESetSelect(selectAll ? 0 : length, length, record);
  QTEActivate(record);
  fieldtext::ResetUndoState(doc_);
  loadedStyles_ = styles;
  extractedAtLoad_ = Extract();
}

std::string EngineFieldEditor::Text() const {
  if (!editing_) return {};
  shell::TextFormat format = format_;
  fieldtext::FieldText value = fieldtext::StoreFieldText(fieldtext::EditingRecord(), doc_, &format);
  return std::string(value.text.begin(), value.text.end());
}

FieldStyles EngineFieldEditor::Styles() const {
  if (!editing_) return {};
  FieldStyles now = Extract();
  return now == extractedAtLoad_ ? loadedStyles_ : now;
}

FieldStyles EngineFieldEditor::Extract() const {
  FieldStyles styles;
  shell::TextFormat format = format_;
  fieldtext::FieldText value = fieldtext::StoreFieldText(fieldtext::EditingRecord(), doc_, &format);
  styles.runs = value.styleScrap;
  styles.info = value.styleInfo;
  // Paragraphs as the field's own format makes them are not kept.
  if (styles.info >> 8) styles.paragraphs = value.paraScrap;
  // One style throughout went into the format copy; a field keeps no
  // format of its own per record, so a style other than the field's is
  // kept as the text's single run.
  if (styles.runs.empty() && !value.text.empty() &&
      (format.font != format_.font || format.size != format_.size || format.style != format_.style ||
       format.colour != format_.colour)) {
    XStyleScrapElement run;
    run.lineHeight = format.lineHeight;
    run.ascent = format.ascent;
    run.style.font = format.font;
    run.style.size = format.size;
    run.style.face = format.style;
    run.style.red = uint16_t((format.colour & 0xFF) * 257);
    run.style.green = uint16_t(((format.colour >> 8) & 0xFF) * 257);
    run.style.blue = uint16_t(((format.colour >> 16) & 0xFF) * 257);
    styles.runs = WriteStyleScrap({run});
    styles.info = uint16_t((styles.info & 0xFF00) | (format.font != format_.font ? 0x1 : 0) |
                           (format.style != format_.style ? 0x2 : 0) | (format.size != format_.size ? 0x4 : 0) |
                           (format.colour != format_.colour ? 0x8 : 0));
  }
  return styles;
}

bool EngineFieldEditor::Key(uint32_t character, uint16_t modifiers) {
  if (!editing_ || character > 0xFF) return false;
  bool arrow = character >= kArrowFirst && character <= kArrowLast;
  bool editingKey = character == kKeyBackspace || character == kKeyReturn || character == kDeleteForward;
  if (character < 0x20 && !arrow && !editingKey) return false;
  fieldtext::KeyFieldText(uint16_t(character), uint16_t(modifiers & ~kKeyMadeByProgram));
  QTERecord* record = fieldtext::EditingRecord();
  app::LogEvent("browse text key 0x%X length %d selection %d %d", unsigned(character), int(QTEGetTextLen(record)),
                int(QTEGetSelStart(record)), int(QTEGetSelEnd(record)));
  return true;
}

// The engine takes a click only while it may draw: the caret goes where the
// click is, and a drag draws the selection as it follows the mouse (the
// caller makes the window's port current).
void EngineFieldEditor::Click(int h, int v, uint16_t modifiers) {
  if (!editing_) return;
  QTERecord* record = fieldtext::EditingRecord();
  const int32_t drawing = QTEGetEditDraw(record);
  QTESetEditDraw(1, record);
  fieldtext::ClickFieldText(QTEPoint{int16_t(v), int16_t(h)}, modifiers);
  QTESetEditDraw(drawing, record);
}

void EngineFieldEditor::MoveBy(int dh, int dv) {
  if (!editing_ || (dh == 0 && dv == 0)) return;
  frame_ = frame_.Offset(dh, dv);
  QTERecord* record = fieldtext::EditingRecord();
  QTEOffsetView(dh, dv, record);
  qte::ComputeSelectionShape(*record);
}

bool EngineFieldEditor::ScrollRange(FieldScrollRange* range) const {
  if (!editing_) return false;
  QTERecord* record = fieldtext::EditingRecord();
  record->ScrollValues(&range->maximum, &range->value);
  range->viewHeight = record->view.bottom - record->view.top;
  range->lineHeight = QTEGetHeight(0, 0, record, 0);
  return true;
}

// The text moves without drawing (the window draws the field again):
// scrolling towards the text's end moves it up.
int32_t EngineFieldEditor::ScrollText(int32_t pixels) {
  if (!editing_ || pixels == 0) return 0;
  QTERecord* record = fieldtext::EditingRecord();
  const int32_t drawing = QTEGetEditDraw(record);
  QTESetEditDraw(0, record);
  const int32_t before = record->destination.top;
  QTEPinScroll(0, -pixels, record);
  QTESetEditDraw(drawing, record);
  return before - record->destination.top;
}

bool EngineFieldEditor::HasSelection() const {
  if (!editing_) return false;
  QTERecord* record = fieldtext::EditingRecord();
  return QTEGetSelStart(record) != QTEGetSelEnd(record);
}

bool EngineFieldEditor::SelectionContains(int h, int v) const {
  if (!HasSelection()) return false;
  return QTEIsPtInSelection(QTEPoint{int16_t(v), int16_t(h)}, fieldtext::EditingRecord()) != 0;
}

bool EngineFieldEditor::SelectionMiddle(int* h, int* v) const {
  if (!editing_) return false;
  QTERecord* record = fieldtext::EditingRecord();
  qte::ComputeSelectionShape(*record);
  // The box of the highlighted pieces, or the caret's when none is shown.
  QTELongRect box = record->caretRect;
  bool first = true;
  for (const QTELongRect& piece : qte::HighlightRegion(*record)) {
    if (piece.IsEmpty()) continue;
    if (first) box = piece;
    box.top = std::min(box.top, piece.top);
    box.left = std::min(box.left, piece.left);
    box.bottom = std::max(box.bottom, piece.bottom);
    box.right = std::max(box.right, piece.right);
    first = false;
  }
  *h = int((box.left + box.right) / 2);
  *v = int((box.top + box.bottom) / 2);
  return true;
}

size_t EngineFieldEditor::CaretOffset() const {
  if (!editing_) return 0;
  const int32_t end = QTEGetSelEnd(fieldtext::EditingRecord());
  return end > 0 ? size_t(end) : 0;
}

size_t EngineFieldEditor::SelectionStart() const {
  if (!editing_) return 0;
  const int32_t start = QTEGetSelStart(fieldtext::EditingRecord());
  return start > 0 ? size_t(start) : 0;
}

bool EngineFieldEditor::Select(size_t start, size_t end) {
  if (!editing_) return false;
  QTESetSelect(int32_t(start), int32_t(end), fieldtext::EditingRecord());
  return true;
}

// The caret blinks in idle time, drawn at once in the window's port (the
// caller makes it current); keys leave drawing off, so it is on for the blink only.
void EngineFieldEditor::Idle() {
  if (!editing_) return;
  QTERecord* record = fieldtext::EditingRecord();
  const int32_t drawing = QTEGetEditDraw(record);
  QTESetEditDraw(1, record);
  QTEIdle(record);
  QTESetEditDraw(drawing, record);
}

bool EngineFieldEditor::ViewRect(PixelRect* rect) const {
  if (!editing_) return false;
  QTERect view{};
  QTEGetViewRect(&view, fieldtext::EditingRecord());
  *rect = PixelRect{view.top, view.left, view.bottom, view.right};
  return true;
}

bool EngineFieldEditor::CaretRect(PixelRect* rect) const {
  if (!editing_) return false;
  QTERecord* record = fieldtext::EditingRecord();
  qte::ComputeSelectionShape(*record);
  const QTELongRect& caret = record->caretRect;
  *rect = PixelRect{int(caret.top), int(caret.left), int(caret.bottom), int(caret.right)};
  return true;
}

void EngineFieldEditor::Draw(DrawCanvas& canvas) {
  if (!editing_) return;
  // A text that grew past its frame is filled to its view.
  PixelRect fill = frame_;
  PixelRect view;
  if (ViewRect(&view) && !view.Empty())
    fill = PixelRect{std::min(fill.top, view.top), std::min(fill.left, view.left), std::max(fill.bottom, view.bottom),
                     std::max(fill.right, view.right)};
  canvas.FillRect(fill, background_);
  if (framed_) canvas.FrameRect(frame_, 1, 0);
  // Keys leave drawing off (the window redraws after each); the redraw
  // itself must draw, or the field shows empty while it is edited. A redraw
  // in the middle of a drag leaves the engine drawing the selection.
  QTERecord* record = fieldtext::EditingRecord();
  const int32_t drawing = QTEGetEditDraw(record);
  QTESetEditDraw(1, record);
  QTEUpdate(record);
  QTESetEditDraw(drawing, record);
}

void EngineFieldEditor::End() {
  if (!editing_) return;
  editing_ = false;
  if (doc_ != nullptr && doc_->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc_->window), nullptr, FALSE);
  QTEDeactivate(0, fieldtext::EditingRecord());
  if (gEditing.doc == doc_) gEditing = EditingField();
}

}  // namespace tabulo::browse
