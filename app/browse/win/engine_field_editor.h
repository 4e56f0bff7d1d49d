// The active field of browse windows edited by the styled text engine: an
// editor over the field text bridge (typing, clicks, selections, undo of the
// typed text and drawing all happen in the bridge's editing record), and the
// program's start and stop of the engine with its toolbox seams and the host
// that reports the field being edited.
#pragma once
#include <memory>

#include "active_field.h"
#include "doc_record.h"
#include "layout_records.h"
#include "text_format.h"

namespace tabulo::browse {

// Starts the engine; it measures in the current port, so the first browse
// window starts it while its port is current. False when it could not start
// (browse windows then keep the plain editor).
bool StartFieldTextEngine();
void StopFieldTextEngine();

// While one lives, text is laid out at `zoom` per cent (a printed page's
// scale, say) rather than at its window's zoom.
class DrawingZoom {
 public:
  explicit DrawingZoom(int zoom);
  ~DrawingZoom();
  DrawingZoom(const DrawingZoom&) = delete;
  DrawingZoom& operator=(const DrawingZoom&) = delete;

 private:
  int saved_;
};

// The engine's format of a field's character style (font, size in points,
// face, colour with red in the low byte), as the editor and the drawing of
// fields not being edited both load it.
shell::TextFormat FieldTextFormat(int16_t font, int16_t size, uint16_t face, uint32_t colour);
// The engine's rectangle for a field's frame: inside it by one pixel down
// and two across.
shell::XNRect FieldTextRect(const PixelRect& frame);

class EngineFieldEditor : public FieldTextEditor {
 public:
  explicit EngineFieldEditor(shell::DocRecord* doc) : doc_(doc) {}
  ~EngineFieldEditor() override;
  // The field's character style (font, size in points, face, colour) for
  // the text loaded next.
  void SetFieldStyle(const layout::TextCharStyle& style);
  // The whole format (paragraph flags and a custom paragraph with it) for
  // the text loaded next, where a field's character style is not enough.
  void SetTextFormat(const shell::TextFormat& format) { format_ = format; }
  // The engine's expand options for the text loaded next (0: the text
  // wraps inside its frame, which keeps its size).
  void SetExpandOptions(uint16_t options) { expand_ = options; }
  // What the editor is drawn on: the colour filled behind the text, and
  // whether the field's frame is drawn around it.
  void SetBackground(uint32_t colour, bool framed) {
    background_ = colour;
    framed_ = framed;
  }
  // The engine's view of the text now (grown by its expand options), in
  // the content's pixels; false when nothing is being edited.
  bool ViewRect(PixelRect* rect) const;
  // The caret's rectangle (the selection's end), in the content's pixels.
  bool CaretRect(PixelRect* rect) const;
  void Begin(const std::string& text, const PixelRect& frame, bool selectAll) override;
  void BeginStyled(const std::string& text, const FieldStyles& styles, const PixelRect& frame,
                   bool selectAll) override;
  std::string Text() const override;
  // The runs of the edited text; text in one style other than the field's
  // keeps that style as a single run.
  FieldStyles Styles() const override;
  bool Key(uint32_t character, uint16_t modifiers) override;
  void Click(int h, int v, uint16_t modifiers) override;
  void MoveBy(int dh, int dv) override;
  bool ScrollRange(FieldScrollRange* range) const override;
  int32_t ScrollText(int32_t pixels) override;
  void Idle() override;
  bool HasSelection() const override;
  bool SelectionContains(int h, int v) const override;
  bool SelectionMiddle(int* h, int* v) const override;
  size_t CaretOffset() const override;
  size_t SelectionStart() const override;
  bool Select(size_t start, size_t end) override;
  void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
  void Draw(DrawCanvas& canvas) override;
  void End() override;

 private:
  shell::DocRecord* doc_;
  // The record's styles as the bridge gives them now.
  FieldStyles Extract() const;

  shell::TextFormat format_;
  PixelRect frame_;
  bool editing_ = false;
  bool readOnly_ = false;
  uint16_t expand_ = 0;
  uint32_t background_ = 0xFFFFFF;
  bool framed_ = true;
  // The styles the text was loaded with, and what the record gave right
  // after loading: while it gives the same, the loaded styles stand (runs
  // read back may differ in measured heights or rounding under zoom).
  FieldStyles loadedStyles_, extractedAtLoad_;
};

// The engine's editor for a window, the engine started first when needed;
// null when it does not run.
std::unique_ptr<EngineFieldEditor> MakeEngineFieldEditor(shell::DocRecord* doc);

}  // namespace tabulo::browse
