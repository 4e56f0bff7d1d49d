// The undo state of text: the shared buffers hold the whole text of the
// active field, its style and paragraph runs and its selection as they were
// before the last undoable change; Undo saves the present state into fresh
// buffers, puts the saved one back and keeps the present one for the next
// Undo (redo). The undone mark of each window is kept in its document's
// views, and goes with its record.
#include "undo_state.h"

#include "field_text.h"

namespace tabulo::fieldtext {
namespace {

constexpr int32_t kWholeText = 64000;

struct TextBuffers {
  XHandle text = nullptr, styles = nullptr, paragraphs = nullptr;
  int32_t selectionStart = 0, selectionEnd = 0;
  bool filled = false;

  void Dispose() {
    XDisposeHandle(text);
    XDisposeHandle(styles);
    XDisposeHandle(paragraphs);
    *this = TextBuffers();
  }
};

struct UndoState {
  TextBuffers buffers;
};
UndoState& State() {
  static UndoState state;
  return state;
}

// Whether the window's last edit is undone now (Undo shows Redo).
struct EditUndone {
  bool undone = false;
};

bool IsActiveWindow(const shell::DocRecord* window) {
  return Host() != nullptr && window != nullptr && Host()->Active().doc == window;
}

}  // namespace

void InitUndo() { State().buffers.Dispose(); }

void FreeUndo() {
  State().buffers.Dispose();
}

bool SaveTextForUndo(QTERecord* record) {
  TextBuffers& buffers = State().buffers;
  buffers.Dispose();
  buffers.text = _XNewHandle(0);
  buffers.styles = _XNewHandle(0);
  buffers.paragraphs = _XNewHandle(0);
  if (!buffers.text || !buffers.styles || !buffers.paragraphs ||
      !QTECopyData(record, 0, kWholeText, buffers.text, buffers.styles, buffers.paragraphs)) {
    buffers.selectionStart = buffers.selectionEnd = 0;
    return false;
  }
  QTEGetSelRange(&buffers.selectionStart, &buffers.selectionEnd, record);
  return true;
}

void SetUndoKind(shell::DocRecord* window, QTERecord* textRecord, uint8_t kind) {
  if (window == nullptr) return;
  window->undoKind = kind;
  window->views.Get<EditUndone>().undone = false;
  if (textRecord == nullptr) {
    if (Host()) Host()->ReleaseUndoItems(window);
    ResetUndoState(window);
    return;
  }
  if (IsActiveWindow(window) && kind != kUndoNothing) {
    if (Host()->Active().stateBits & kActiveReadOnly) window->undoKind = kUndoNothing;
    else SaveTextForUndo(textRecord);
    State().buffers.filled = true;
  }
}

void UndoCommand(shell::DocRecord* window) {
  if (window == nullptr || window->undoKind == kUndoNothing || !IsActiveWindow(window)) return;
  ActiveText active = Host()->Active();
  if (active.record == nullptr || window->undoKind == 9 || window->undoKind == 10) return;
  UndoState& state = State();
  if (!state.buffers.filled || state.buffers.text == nullptr) return;
  ToggleEditUndone(window);
  TextBuffers saved = state.buffers;
  state.buffers = TextBuffers();
  SaveTextForUndo(active.record);  // the present text, for the next Undo
  state.buffers.filled = true;

  int32_t editDraw = QTEGetEditDraw(active.record);
  QTESetEditDraw(0, active.record);
  QTEReplace(*saved.text, XGetHandleSize(saved.text), saved.styles, saved.paragraphs, active.record);
  QTESetSelect(saved.selectionStart, saved.selectionEnd, active.record);
  QTESetEditDraw(editDraw, active.record);
  QTEUpdate(active.record);
  QTESelView(active.record, 0);
  Host()->FlagTextRuler();
  BreakTypingRun();
  saved.Dispose();
}

void ResetUndoState(shell::DocRecord* window) {
  if (IsActiveWindow(window) || Host() == nullptr) State().buffers.Dispose();
}

void ToggleEditUndone(const shell::DocRecord* window) {
  if (window == nullptr) return;
  bool& undone = window->views.Get<EditUndone>().undone;
  undone = !undone;
}

bool LastEditUndone(const shell::DocRecord* window) {
  const EditUndone* found = window != nullptr ? window->views.Find<EditUndone>() : nullptr;
  return found != nullptr && found->undone;
}

}  // namespace tabulo::fieldtext
