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
// A script step that names its file gives the place and the kind instead.
bool SaveACopyCommand(shell::DocRecord* document);

// The Save a Copy dialog for a script step's options: the step's file
// (`stepFile`, or the name proposed beside the document when empty) and
// the kind of copy (`kind`, in and out); false when cancelled. Nothing is
// copied.
bool AskStepCopyFile(const shell::DocRecord& document, const std::string& stepFile, uint8_t* kind,
                     std::string* path);

// Asks for a damaged file and a name for the recovered one, rebuilds it and
// runs the recovery passes; the report or the error is shown. A script step
// that names the damaged file is not asked for it; one performed without
// dialog takes the proposed name and shows no report.
void RecoverCommand();

// `path`'s name with item `suffixItem` of string list 1017 added, made
// unique in its folder; the whole path.
std::string ProposeFileName(const std::string& path, int suffixItem);

// The system's save dialog for a database file over the main window:
// `path` holds the proposal (folder and name) and gets the choice; false
// when cancelled.
bool AskSaveFileName(const std::string& title, std::string* path);

// The open document whose file is at `path`, or null.
shell::DocRecord* OpenDocumentAt(const std::string& path);

}  // namespace tabulo::app
