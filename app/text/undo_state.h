// One level of Undo per document window, which a second Undo reverses. An
// undoable change first records its kind in the window (`SetUndoKind`); for
// active text the whole text, its style and paragraph runs and the
// selection are saved in the shared text buffers, and Undo swaps them with
// the present text. Undo kinds of text: 1 typing, 4 Backspace or Delete and
// text moved away by a drag, 5 a format change, 6 cut, 7 paste, 8 the Clear
// key and Clear, 16 and 17 drops. Containers and layout objects keep their
// own undo in browse and layout mode (reached through the host).
#pragma once
#include <cstdint>

#include "doc_record.h"

class QTERecord;

namespace tabulo::fieldtext {

enum UndoKind : uint8_t {
  kUndoNothing = 0,
  kUndoTyping = 1,
  kUndoDelete = 4,
  kUndoFormat = 5,
  kUndoCut = 6,
  kUndoPaste = 7,
  kUndoClear = 8,
  kUndoDrop = 16,
  kUndoDropMove = 17,
  kUndoRecordSound = 20,
};

void InitUndo();
void FreeUndo();
// Records the kind in the window and saves the undo state; with a text
// record of the active window the text is saved (a read-only active field
// records nothing).
void SetUndoKind(shell::DocRecord* window, QTERecord* textRecord, uint8_t kind);
// Copies the record's text, runs and selection into the text buffers.
bool SaveTextForUndo(QTERecord* record);
// Swaps the saved state with the present one; nothing with kind 0.
void UndoCommand(shell::DocRecord* window);
// Empties the text buffers (the active field or window changed).
void ResetUndoState(shell::DocRecord* window);
// Whether the last Undo of the window has not been redone.
bool LastEditUndone(const shell::DocRecord* window);
// An Undo of a change kept outside the text buffers (a container's value)
// marks the window's edit undone, or redone by the next one.
void ToggleEditUndone(const shell::DocRecord* window);

}  // namespace tabulo::fieldtext
