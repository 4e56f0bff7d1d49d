// File > Define > Fields in the running program: the Define Fields dialog
// over the front document, with the program's alerts and trace, which the
// options editors of fields use too.
#pragma once
#include "doc_record.h"
#include "field_editor_host.h"

namespace tabulo::app {

// Runs the dialog; false when there is no document or it cannot change.
bool DefineFieldsCommand(shell::DocRecord* doc);

// The program's alerts and trace for the options editors of fields (the
// calculation editor among them), for commands that run them on their own:
// set it with SetFieldEditorHost before running an editor.
fields_dialog::FieldEditorHost ProgramFieldEditorHost();

}  // namespace tabulo::app
