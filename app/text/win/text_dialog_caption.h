// The title of the text dialogs (text format, paragraph, tab stops): what
// they format, filled by whoever knows the selection.
#pragma once
#include "text_format_commands.h"

class CQVDialog;

namespace tabulo::app {

// What fills the dialog's title with what it formats (the defaults, a field,
// objects or the text edited): layout mode's, which knows the selection,
// set at start-up; without it the title keeps its placeholders empty.
void SetTextFormatCaption(void (*fill)(CQVDialog* dialog, shell::DocRecord* doc));

// Fills the dialog's title for doc through what was set; nothing without a
// doc or a filler.
void FillTextDialogCaption(CQVDialog* dialog, shell::DocRecord* doc);

}  // namespace tabulo::app
