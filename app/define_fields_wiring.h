// File > Define > Fields in the running program: the Define Fields dialog
// over the front document, with the program's alerts and trace.
#pragma once
#include "doc_record.h"

namespace tabulo::app {

// Runs the dialog; false when there is no document or it cannot change.
bool DefineFieldsCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
