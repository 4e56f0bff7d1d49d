// File > Save a Copy As and File > Recover in the running program: the save
// dialog with the kind of copy under its standard controls, the open dialog
// that names a damaged file, the progress windows, and the reports. The
// copies and the recovery passes themselves are the documents library's.
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"

namespace tabulo::app {

// Saves a copy of the document's file; false when the dialog was cancelled.
bool SaveACopyCommand(shell::DocRecord* document);

// Asks for a damaged file and a name for the recovered one, rebuilds it and
// runs the recovery passes; the report or the error is shown.
void RecoverCommand();

// The open document whose file is at `path`, or null.
shell::DocRecord* OpenDocumentAt(const std::string& path);

}  // namespace tabulo::app
