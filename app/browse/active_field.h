// The active field of a browse window: entering a field (a click or Tab), the
// keys and clicks it takes, committing its edited value into the record
// (Enter commits; a value the field's rules refuse stays unstored and the
// field stays active), date normalisation, and the exit gate that every move
// to another record, field, layout or mode passes.
//
// Two narrow interfaces keep this state machine apart from what it drives:
// `FieldTextEditor` is the text editing of the field's value (the styled text
// engine's bridge plugs in there; `PlainFieldEditor` is a one-line editor for
// the time being), and `FieldValueStore` reads and stores the values of the
// record (the database core through `CoreFieldStore`).
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw_canvas.h"
#include "layout_records.h"

namespace tabulo::browse {

// Keys the active field tells apart (Macintosh character codes).
enum : uint32_t { kKeyEnter = 0x03, kKeyBackspace = 0x08, kKeyTab = 0x09, kKeyReturn = 0x0D, kKeyEscape = 0x1B };
// The arrow keys (left, right, up, down): they move in a field's text without changing it.
constexpr uint32_t kFirstArrowKey = 28, kLastArrowKey = 31;
// The code of a change to a field the current password may only read.
constexpr int16_t kFieldReadOnly = 201;

// The styles a field's text carries beside its field's own format, as the
// file keeps them: style runs (a count and 20-byte runs, fonts as document
// font indexes, sizes in points) and paragraph styles, both in machine
// order, and which attributes the runs give (low byte: 0x1 font, 0x2 face,
// 0x4 size, 0x8 colour; high byte: paragraph attributes). Empty: the text is
// in the field's format throughout.
struct FieldStyles {
  std::vector<uint8_t> runs;
  std::vector<uint8_t> paragraphs;
  uint16_t info = 0;
  bool empty() const { return runs.empty() && paragraphs.empty(); }
  bool operator==(const FieldStyles& other) const {
    return runs == other.runs && paragraphs == other.paragraphs && info == other.info;
  }
  bool operator!=(const FieldStyles& other) const { return !(*this == other); }
};

// Where a scrolling field's text stands: its scroll position and largest
// position in pixels (0 when the whole text fits), the heights of its view
// and of its first line.
struct FieldScrollRange {
  int32_t value = 0;
  int32_t maximum = 0;
  int viewHeight = 0;
  int lineHeight = 0;
};

class FieldTextEditor {
 public:
  virtual ~FieldTextEditor() = default;
  // Loads the field's text into the editor over the field's rectangle; the
  // whole text is selected when asked.
  virtual void Begin(const std::string& text, const PixelRect& frame, bool selectAll) = 0;
  // The same with the text's stored styles (editors of plain text have none).
  virtual void BeginStyled(const std::string& text, const FieldStyles& styles, const PixelRect& frame, bool selectAll) {
    Begin(text, frame, selectAll);
  }
  // The edited text as the field would store it.
  virtual std::string Text() const = 0;
  virtual FieldStyles Styles() const { return {}; }
  // A key typed into the field; false when the editor does not take it.
  virtual bool Key(uint32_t character, uint16_t modifiers) = 0;
  virtual void Click(int h, int v, uint16_t modifiers) = 0;
  virtual void Idle() {}
  // Whether part of the text is selected (a caret alone is not a selection).
  virtual bool HasSelection() const = 0;
  // Whether a point of the content lies on the selected text (never on a
  // caret alone); false when this editor cannot tell.
  virtual bool SelectionContains(int h, int v) const {
    (void)h;
    (void)v;
    return false;
  }
  // The middle of the selection (of the caret when nothing is selected) in
  // the content's coordinates; false when this editor cannot tell.
  virtual bool SelectionMiddle(int* h, int* v) const {
    (void)h;
    (void)v;
    return false;
  }
  // Where the selection ends (the caret), in bytes of Text(); its end when not known.
  virtual size_t CaretOffset() const { return Text().size(); }
  // Where the selection starts (its end is the caret).
  virtual size_t SelectionStart() const { return CaretOffset(); }
  // Selects bytes [start, end) of Text() (a caret when they are equal);
  // false when this editor cannot place a selection.
  virtual bool Select(size_t start, size_t end) {
    (void)start;
    (void)end;
    return false;
  }
  // Whether the text loaded next may only be read: the editor's own
  // commands (inserting, clearing) refuse to change it.
  virtual void SetReadOnly(bool readOnly) { (void)readOnly; }
  // The window's content scrolled under the field being edited: the editor
  // moves with it by (dh, dv) pixels.
  virtual void MoveBy(int dh, int dv) = 0;
  // The text's scroll position in its view; false when this editor does
  // not scroll its text.
  virtual bool ScrollRange(FieldScrollRange* range) const {
    (void)range;
    return false;
  }
  // Scrolls the text by up to `pixels` (positive: towards its end), never
  // beyond either end of the text; the pixels it moved.
  virtual int32_t ScrollText(int32_t pixels) {
    (void)pixels;
    return 0;
  }
  // Draws the editor (text, selection, caret) onto the canvas.
  virtual void Draw(DrawCanvas& canvas) = 0;
  virtual void End() = 0;
};

// Until the text engine's bridge is plugged in: one run of text, the caret at
// its end, typing appends, backspace deletes the last character.
class PlainFieldEditor : public FieldTextEditor {
 public:
  void Begin(const std::string& text, const PixelRect& frame, bool selectAll) override;
  std::string Text() const override { return text_; }
  bool Key(uint32_t character, uint16_t modifiers) override;
  void Click(int, int, uint16_t) override { selected_ = false; }
  bool HasSelection() const override { return selected_ && !text_.empty(); }
  void MoveBy(int dh, int dv) override { frame_ = frame_.Offset(dh, dv); }
  void Draw(DrawCanvas& canvas) override;
  void End() override {}

 private:
  std::string text_;
  PixelRect frame_;
  bool selected_ = false;
};

// The codes of values the field's rules refuse, and the answer of a store
// that gave the record back its stored values instead.
constexpr int16_t kFirstValidationCode = 500, kLastValidationCode = 509, kValueReverted = 1;

// Reading and storing the values of the current record.
class FieldValueStore {
 public:
  virtual ~FieldValueStore() = default;
  virtual bool Read(const layout::LayoutObjectRecord& object, int repetition, std::string* text) = 0;
  // Stores a value with the field's rules; 0, or the code that refused it
  // (validation 500 to 509, access 200 and 201), or kValueReverted when the
  // record's edits were given up instead.
  virtual int16_t Store(const layout::LayoutObjectRecord& object, int repetition, const std::string& text) = 0;
  // The value's styles (none by default) and storing a value with them.
  virtual bool ReadStyles(const layout::LayoutObjectRecord& object, int repetition, FieldStyles* styles) {
    return false;
  }
  virtual int16_t StoreStyled(const layout::LayoutObjectRecord& object, int repetition, const std::string& text,
                              const FieldStyles& styles) {
    return Store(object, repetition, text);
  }
  // The file's date text for a typed date (unchanged when it is not a date).
  virtual std::string NormaliseDate(const std::string& typed) = 0;
  // Whether the field leaves dates as typed (field option 0x40).
  virtual bool LeavesDatesAsTyped(const layout::LayoutObjectRecord& object) = 0;
  // The portal row whose related record a field of a portal reads and
  // stores from now on (1-based; 0: the current record itself). False when
  // the row has no record.
  virtual bool UseRow(const layout::LayoutObjectRecord& object, int32_t row) { return row == 0; }
  // Takes the record the field's values are stored into for editing while
  // the field is active (after UseRow: the current record, and a portal
  // row's related record), so that no other user changes it meanwhile: 0,
  // or the code that refused it (301 while another user edits it, 101 when
  // it is gone). A global field is entered without the record then.
  virtual int16_t Hold(const layout::LayoutObjectRecord& object) { return 0; }
  // Ends that edit: what was stored is committed and others may edit the
  // record again. 0, or the code of a commit that failed.
  virtual int16_t Release() { return 0; }
};

class ActiveField {
 public:
  explicit ActiveField(FieldValueStore& store) : store_(store) {}
  // The editor the field uses from now on (the plain one by default).
  void SetEditor(std::unique_ptr<FieldTextEditor> editor) { editor_ = std::move(editor); }
  // Called after each commit that stored a changed value, with the text
  // stored and where the caret stood in it.
  using CommitObserver = std::function<void(const std::string& text, size_t caret)>;
  void SetCommitObserver(CommitObserver observer) { committed_ = std::move(observer); }

  bool IsActive() const { return objectIndex_ >= 0; }
  int16_t objectIndex() const { return objectIndex_; }
  int repetition() const { return repetition_; }
  int32_t portalRow() const { return portalRow_; }
  const PixelRect& frame() const { return frame_; }
  int16_t lastError() const { return lastError_; }
  // Whether the active field may only be read.
  bool ReadOnly() const { return IsActive() && readOnly_; }

  // Enters a field object (its repetition's rectangle) in a portal row (0
  // outside portals); the record is held for editing (see
  // FieldValueStore::Hold) and the value is loaded. False when the field
  // cannot be entered, the row has no record, the record cannot be held
  // (lastError() then gives the code, 301 when another user edits it) or
  // the active one refuses to exit. Leaving the field, with or without
  // its edits, releases the record. A
  // field the password may only read (state mark 0x02) is entered to be
  // looked at and copied from: its keys that would change it are refused.
  bool Enter(const layout::LayoutObjectRecord& object, int16_t index, int repetition, const PixelRect& frame,
             bool selectAll, int32_t portalRow = 0);
  // A key: Enter commits and leaves the field (false when the commit was
  // refused, the field then stays active); other keys go to the editor. In
  // a read-only field only the arrows move; any other key is refused with
  // lastError() kFieldReadOnly.
  bool Key(uint32_t character, uint16_t modifiers);
  void Click(int h, int v, uint16_t modifiers);
  // The content scrolled: the field and its editor move by (dh, dv) pixels.
  void MoveBy(int dh, int dv);
  // A scrolling field's text in its view (see FieldTextEditor).
  bool ScrollRange(FieldScrollRange* range) const { return IsActive() && editor_->ScrollRange(range); }
  int32_t ScrollText(int32_t pixels) { return IsActive() ? editor_->ScrollText(pixels) : 0; }
  void Draw(DrawCanvas& canvas);
  // Idle time: the editor's caret blinks.
  void Idle() {
    if (IsActive()) editor_->Idle();
  }
  bool HasSelection() const { return IsActive() && editor_->HasSelection(); }
  bool SelectionContains(int h, int v) const { return IsActive() && editor_->SelectionContains(h, v); }
  bool SelectionMiddle(int* h, int* v) const { return IsActive() && editor_->SelectionMiddle(h, v); }
  size_t CaretOffset() const { return IsActive() ? editor_->CaretOffset() : 0; }
  size_t SelectionStart() const { return IsActive() ? editor_->SelectionStart() : 0; }
  // Selects part of the text being edited (bounds past its end are cut).
  bool Select(size_t start, size_t end) {
    if (!IsActive()) return false;
    const size_t size = editor_->Text().size();
    return editor_->Select(std::min(start, size), std::min(std::max(start, end), size));
  }
  // The text as edited so far (empty without an active field).
  std::string EditedText() const { return IsActive() ? editor_->Text() : std::string(); }
  // Puts a text in place of the whole text being edited (all of it selected
  // then); it is stored as typed text is, when the field is left.
  void ReplaceText(const std::string& text) {
    if (IsActive()) editor_->Begin(text, frame_, true);
  }
  // Whether the text was changed since the field was entered or last stored.
  bool Modified() const { return IsActive() && (editor_->Text() != loaded_ || editor_->Styles() != loadedStyles_); }
  // Stores the edited value when it changed; the code of a refusal, else 0
  // (also when the record's edits were given up: the stored value is back).
  int16_t Commit();
  // The exit gate: with commit, a refused value keeps the field active and
  // answers false; without, the edits are dropped. True when no field is active.
  bool Exit(bool commit);

 private:
  FieldValueStore& store_;
  std::unique_ptr<FieldTextEditor> editor_ = std::make_unique<PlainFieldEditor>();
  CommitObserver committed_;
  layout::LayoutObjectRecord object_ = {};
  int16_t objectIndex_ = -1;
  int repetition_ = 0;
  int32_t portalRow_ = 0;
  PixelRect frame_;
  std::string loaded_;
  FieldStyles loadedStyles_;
  int16_t lastError_ = 0;
  bool readOnly_ = false;
};

}  // namespace tabulo::browse
