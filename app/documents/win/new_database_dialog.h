// The new-database dialog (`CNewDatabaseDlg`, template 8300): a new file from
// a template of the templates folder beside the program, an empty file, or
// (at start-up) an existing one; and the copies of templates it makes.
#pragma once
#include <string>

#include "doc_record.h"

namespace tabulo::app {

// Runs the dialog and does what the user chose. The answer is 999 when the
// templates folder has no category (nothing is shown), else 1.
int RunNewDatabaseDialog(bool mayOpenExisting);

// Copies the template `row` of `category` under a name asked for in the save
// dialog and opens the copy (each copy of a folder of templates).
void CreateFromTemplate(const std::string& category, const std::string& row);

// Copies a database file in 4,096-byte blocks and opens the copy when `open`
// is set; a copy that failed is deleted and its error shown. The opened
// document, or null.
shell::DocRecord* CopyDatabaseAndOpen(const std::string& source, const std::string& destination, bool open);

// The folder of templates: the program's folder and its "Templates".
std::string TemplatesFolder();

}  // namespace tabulo::app
