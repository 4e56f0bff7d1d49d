// Entering, editing, committing and leaving the active field.
#include "active_field.h"

namespace tabulo::browse {

void PlainFieldEditor::Begin(const std::string& text, const PixelRect& frame, bool selectAll) {
  text_ = text;
  frame_ = frame;
  selected_ = selectAll;
}

// With everything selected, a character replaces the whole text and backspace empties it: "abc"
// selected, then "x", leaves "x". Otherwise both work at the end of the text. Control characters,
// 0x7F and codes above 0xFF are refused and leave the text unchanged.
bool PlainFieldEditor::Key(uint32_t character, uint16_t) {
  if (character == kKeyBackspace) {
    if (selected_) text_.clear();
    else if (!text_.empty()) text_.pop_back();
    selected_ = false;
    return true;
  }
  if (character < 0x20 || character == 0x7F || character > 0xFF) return false;
  if (selected_) text_.clear();
  selected_ = false;
  text_ += char(character);
  return true;
}

void PlainFieldEditor::Draw(DrawCanvas& canvas) {
  canvas.FillRect(frame_, 0xFFFFFF);
  canvas.FrameRect(frame_, 1, 0);
  TextLook look;
  // Three quarters of the frame's height, but 8 for low frames: a height of 20 gives 15, a height
  // of 12 gives 8.
  look.size = frame_.bottom - frame_.top - 4 > 8 ? (frame_.bottom - frame_.top) * 3 / 4 : 8;
  int ascent = 0, descent = 0;
  canvas.FontMetrics(look, &ascent, &descent);
  PixelRect inside{frame_.top + 1, frame_.left + 1, frame_.bottom - 1, frame_.right - 1};
  int baseline = frame_.top + 1 + ascent;
  int width = canvas.TextWidth(text_, look);
  if (selected_) canvas.FillRect(PixelRect{inside.top, inside.left + 1, inside.bottom, inside.left + 2 + width}, 0xD7A870);
  canvas.Text(inside.left + 2, baseline, text_, look, inside);
  // The caret, one pixel wide just after the text, is drawn only when no selection is shown.
  if (!selected_) canvas.FillRect(PixelRect{inside.top + 1, inside.left + 2 + width, inside.bottom - 1, inside.left + 3 + width}, 0);
}

// Leaves the current field first, committing it; if that is refused, the old field stays active
// and the new one is not entered. Entering the same object, repetition and portal row again
// changes nothing, so edits under way survive.
bool ActiveField::Enter(const layout::LayoutObjectRecord& object, int16_t index, int repetition, const PixelRect& frame,
                        bool selectAll, int32_t portalRow) {
  if (IsActive() && index == objectIndex_ && repetition == repetition_ && portalRow == portalRow_) return true;
  if (!Exit(true)) return false;
  if (object.objectType != layout::kFieldObject || object.kind.field.dataType == 5) return false;
  uint8_t kind = object.kind.field.storageKind;
  if (!(kind == 1 || kind == 5) || (object.stateFlags & layout::kStateNoAccess) ||
      (object.kind.field.fieldOptions & 0x04))
    return false;
  lastError_ = 0;
  if (!store_.UseRow(object, portalRow)) {
    // The store goes back to row 0 on each failure after a portal row was chosen, as Exit does on
    // leaving.
    store_.UseRow(object, 0);
    return false;
  }
  // The value is read once the record is held: another user's change made
  // before is what this edit starts from.
  if (int16_t refused = store_.Hold(object)) {
    lastError_ = refused;
    if (portalRow != 0) store_.UseRow(object, 0);
    return false;
  }
  std::string text;
  store_.Read(object, repetition, &text);
  FieldStyles styles;
  if (!store_.ReadStyles(object, repetition, &styles)) styles = FieldStyles();
  object_ = object;
  objectIndex_ = index;
  repetition_ = repetition;
  portalRow_ = portalRow;
  frame_ = frame;
  loaded_ = text;
  loadedStyles_ = styles;
  lastError_ = 0;
  readOnly_ = (object.stateFlags & layout::kStateReadOnly) != 0;
  editor_->SetReadOnly(readOnly_);
  // An object with option bit 0x02 starts with its text selected whatever the caller asked for.
  editor_->BeginStyled(text, styles, frame, selectAll || (object.kind.field.fieldOptions & 0x02));
  return true;
}

// Enter and Escape are handled before the read-only test, so a read-only field can still be left;
// beyond them it takes only the arrow keys. Enter returns false when the commit is refused, and
// the field stays active.
bool ActiveField::Key(uint32_t character, uint16_t modifiers) {
  if (!IsActive()) return false;
  if (character == kKeyEnter) return Exit(true);
  if (character == kKeyEscape) return Exit(false);
  if (readOnly_ && (character < kFirstArrowKey || character > kLastArrowKey)) {
    lastError_ = kFieldReadOnly;
    return false;
  }
  return editor_->Key(character, modifiers);
}

void ActiveField::Click(int h, int v, uint16_t modifiers) {
  if (IsActive()) editor_->Click(h, v, modifiers);
}

void ActiveField::MoveBy(int dh, int dv) {
  if (!IsActive()) return;
  // Kept in step with the editor, because Commit opens the editor again at this frame after a
  // revert.
  frame_ = frame_.Offset(dh, dv);
  editor_->MoveBy(dh, dv);
}

void ActiveField::Draw(DrawCanvas& canvas) {
  if (IsActive()) editor_->Draw(canvas);
}

// Stores the text and styles only if they differ from what was loaded, and returns 0 or the
// store's error. After an error the loaded values stay as they were, so the typed text still
// counts as changed and the next commit tries again.
int16_t ActiveField::Commit() {
  if (!IsActive()) return 0;
  std::string text = editor_->Text();
  // Done before the comparison, so a date typed in another form that normalises to the loaded text
  // is not stored again.
  if (object_.kind.field.dataType == 3 && !store_.LeavesDatesAsTyped(object_)) text = store_.NormaliseDate(text);
  FieldStyles styles = editor_->Styles();
  if (text == loaded_ && styles == loadedStyles_) return lastError_ = 0;
  lastError_ = store_.StoreStyled(object_, repetition_, text, styles);
  if (lastError_ == kValueReverted) {
    // The edits were given up: the field shows the stored value again.
    editor_->BeginStyled(loaded_, loadedStyles_, frame_, false);
    return lastError_ = 0;
  }
  if (lastError_ == 0) {
    // What was stored becomes the new starting point, so a second commit without further typing
    // writes nothing.
    loaded_ = text;
    loadedStyles_ = styles;
    if (committed_) committed_(text, editor_->CaretOffset());
  }
  return lastError_;
}

// With commit false the edits are dropped. A refused commit returns before anything is torn down,
// so editor, held record and portal row all remain; a failed release only sets lastError_, and the
// field is left all the same.
bool ActiveField::Exit(bool commit) {
  if (!IsActive()) return true;
  if (commit && Commit() != 0) return false;
  editor_->End();
  objectIndex_ = -1;
  repetition_ = 0;
  // The values were stored as they were committed; a failure to write
  // the record back is told, as a store's failure is.
  if (int16_t failed = store_.Release()) lastError_ = failed;
  // Only after the release, so the record is given up while its own portal row is still the one in
  // use.
  if (portalRow_ != 0) store_.UseRow(object_, 0);
  portalRow_ = 0;
  return true;
}

}  // namespace tabulo::browse
