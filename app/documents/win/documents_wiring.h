// The document code's ties to the system: files read for the checks before
// an open, the temporary folder and the scratch databases in it, and the
// recent-files list kept in the registry and shown in the File menu.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "doc_record.h"
#include "recent_files.h"
#include "resource_texts.h"
#include "version_check.h"

namespace tabulo::app {

// A disk file opened for shared reading only.
class WindowsFileBytes : public documents::FileBytes {
 public:
  explicit WindowsFileBytes(const std::string& path);
  ~WindowsFileBytes() override;
  bool IsOpen() const { return fHandle != INVALID_HANDLE_VALUE; }
  bool Length(uint64_t* length) override;
  int64_t Read(uint64_t offset, uint8_t* bytes, uint32_t count) override;

 private:
  HANDLE fHandle;
};

// Chooses the temporary folder and removes stale scratch files of earlier runs.
void PrepareTempFolder();
const std::string& TempFolder();

// A new scratch database for a document's file; its slot and path. 0 or a
// result code for the open.
int16_t CreateScratchFile(const std::string& documentName, int16_t* slot, std::string* path);
void DeleteScratchFile(int16_t slot, const std::string& path);

// A new database file at `path` with its initial keys and, with
// `firstLayout`, its one blank layout, closed again; false after the alert.
bool CreateNewDatabaseFile(const std::string& path, bool firstLayout);
// A new empty database file: the name asked in the save dialog when `path`
// is empty; created with its initial keys, then opened, on one new record
// unless `firstRecord` is false. With `runDefineFields` the Define Fields
// dialog runs on the new window before its first record, its new fields
// placed on the first layout. Null when cancelled or when it could not be
// made (the alert is shown).
shell::DocRecord* CreateNewDocument(const std::string& path, bool firstRecord = true, bool runDefineFields = false);
// Whether a document window holds the file at `path` (which is then not to
// be replaced); the alert is shown.
bool RefuseOpenFile(const std::string& path);
bool AskNewFileName(std::string* path);

// Whether the File menu and the Open button list recent files (the
// preference "list recently opened files", off unless it is set; the list
// is kept either way).
bool RecentFilesListed();

// The recent-files list.
documents::RecentFiles& RecentFileList();
void LoadRecentFiles();
void SaveRecentFiles();
void AddRecentFile(const std::string& path);
// Puts the list into the File menu above Exit; the number of items.
int UpdateRecentFilesMenu(HMENU fileMenu);
// Makes `submenu` (the bar's Open Recent) hold the list alone; the number
// of items.
int FillRecentFilesSubmenu(HMENU submenu);
// Puts the list's items into `menu` from `position` on (the File menu and
// the Open button's drop-down); the number of items.
int InsertRecentFileItems(HMENU menu, int position);
// Opens entry `number` (1..9); false for an empty entry.
bool OpenRecentFile(int number);

}  // namespace tabulo::app
