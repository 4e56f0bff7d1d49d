// The Import Records command of the program (Windows build): the open
// dialog with the import types (the type of "All Files" found from the
// file), the source read by its type's reader (another database file read
// through its open document), the field mapping dialog on
// the document's stored import order (made by default when there is none),
// the order and settings chosen there stored in the document, and the pass
// of the chosen action into the front document.
#pragma once
#include "export_records_command.h"
#include "import_script_step.h"

namespace tabulo::exchange {

// What the import needs of the program beyond the export's.
class ImportCommandHost : public ExportCommandHost {
 public:
  // Runs Define Fields on the document; false when it did not run.
  virtual bool DefineFields(shell::DocRecord* document) {
    (void)document;
    return false;
  }
  // Another database file of this program as a source: its document, open
  // already (`wasOpen` set) or opened for the import in a window of its own,
  // and the privilege word of the password it is open with; null after the
  // open's own alerts.
  virtual core::DocRecord* OpenSourceDocument(const std::string& path, uint16_t* privileges, bool* wasOpen) {
    (void)path, (void)privileges, (void)wasOpen;
    return nullptr;
  }
  // Closes a source document the import opened.
  virtual void CloseSourceDocument(core::DocRecord* document) { (void)document; }
};

// True when a pass ran. The host shows the alerts and traces for tests. A
// running script step hands its options, its stored file and type and what
// its script keeps: the kept order, setting and profile become the
// document's first (restore option), the stored file is taken without the
// open dialog, and without dialogs the stored order runs at once, with no
// options dialog and no question about fields that cannot be written; a
// filter module then reads with the step's profile and asks nothing.
bool ImportRecordsCommand(shell::DocRecord* document, ImportCommandHost& host,
                          const ImportScriptStep* script = nullptr);

// The type of a file chosen under "All Files": from its name and first
// bytes, else the filter module whose extensions take it.
FileTypeCode DetectImportFileType(const std::string& path);

// What the opening of a foreign file as a new database asks of the program.
class ForeignFileHost : public ImportCommandHost {
 public:
  // The save dialog proposing `*path`; false when the user cancelled.
  virtual bool AskNewDatabaseName(std::string* path) = 0;
  // A new, closed file at `path` without layout or record; false after the alert.
  virtual bool CreateDatabaseFile(const std::string& path) = 0;
};

// File > Open of a file of another type: the source opened and counted by
// its type's reader (its alerts, and no file, when it cannot be), the new
// file's name asked (the source's proposed, made unique in its folder), the
// file created and filled from the source (foreign_database.h); a filter
// module opens it for a new database. When no module can be loaded the
// alert is 802 for a type detected in "All files" (`anyFile`), else 711.
// The new file's path in `database`; false when none was made.
bool ConvertForeignFile(const std::string& path, FileTypeCode type, bool anyFile, ForeignFileHost& host,
                        std::string* database);

}  // namespace tabulo::exchange
