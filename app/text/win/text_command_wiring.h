// The text commands of the Insert and Format menus (dates, times, the user
// name, sizes and the other size asked by the font size dialog, styles)
// performed on the front window's active field.
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"
#include "style_values.h"

namespace tabulo::app {

// Performs an insert or text format command on the document's active field;
// 1 when it was done.
int32_t FieldTextCommand(shell::DocRecord* doc, uint16_t number);
// Who performs the text format commands in layout mode, where they reach
// the selected objects (or the default formats) instead of an active field.
void SetLayoutTextCommand(int32_t (*command)(shell::DocRecord* doc, uint16_t number));

// A paragraph changed on the text ruler (in points) put on the document's
// active field through the same path as the paragraph dialog's; 1 when done.
int32_t TextRulerParagraphCommand(shell::DocRecord* doc, const XParaStyle& points, uint16_t code);

// A double click on the text ruler: the paragraph dialog on the active
// field (tabStop < 0), or the tab stops dialog with that stop selected.
int32_t TextRulerDialogCommand(shell::DocRecord* doc, int tabStop);

// Edit > Paste Special on the document's active field: the forms of the
// clipboard's data the field can take, chosen in the Paste Special dialog
// and pasted (styled text, or the text alone); 1 when something was pasted.
// In layout mode without a text being edited, the forms the layout takes.
int32_t PasteSpecialCommand(shell::DocRecord* doc);
// Who pastes in layout mode: which clipboard types it takes and the paste
// of one of them.
struct LayoutPasteSpecialCalls {
  bool (*takes)(const std::string& type) = nullptr;
  int32_t (*paste)(shell::DocRecord* doc, const std::string& type) = nullptr;
};
void SetLayoutPasteSpecial(const LayoutPasteSpecialCalls& calls);

// Open Link: the address the document's active field holds at its
// selection, handed to the text engine's guarded opener (web and mail
// addresses open, other kinds only after the user confirmed the whole
// target, programs and scripts never); 1 when it was opened.
int32_t OpenLinkCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
