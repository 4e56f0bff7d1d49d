// The dialogs that choose database files: the open dialog (`COpenMgrGetDlg`,
// in its open-or-create kind a typed name of no file is taken as a new
// file) and the save dialog that names a new file (`COpenMgrPutDlg`), both
// the system's explorer dialogs; `ChooseFileToOpen` runs the open dialog
// for its callers, `ChooseAndOpenFile` is the open command.
#pragma once
#include <afxdlgs.h>

#include <cstdint>
#include <string>

#include "host_search_seam.h"

namespace tabulo::app {

class COpenMgrGetDlg : public CFileDialog {
 public:
  // kind: 24002 (the file must exist) or 24003 (open or create). With
  // `typeIndex` the type pop-up offers the import file types from that entry
  // on; without, only database files are offered.
  COpenMgrGetDlg(int16_t kind, const std::string& title, int* typeIndex = nullptr);
  INT_PTR DoModal() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  std::string ChosenPath() const { return std::string(m_szFileName); }

  // The hosts dialog's switches: node rows may be chosen, marked files hidden.
  bool chooseNode = false, hideMarked = false;
  // A file of another copy chosen through the Hosts button (the dialog
  // then ends as cancelled).
  bool remoteChosen = false;
  documents::RemoteFile remote;

 private:
  std::string fTitle;
  int* fTypeIndex;
};

class COpenMgrPutDlg : public CFileDialog {
 public:
  COpenMgrPutDlg(const std::string& prompt, const std::string& defaultName);
  std::string ChosenPath() const { return std::string(m_szFileName); }

 private:
  std::string fPrompt;
};

// Runs the open dialog: true when a file was chosen; `newFile` when the
// open-or-create kind got the name of a file that does not exist. The
// prompt is string `promptId` of the string table (0: none) with "%0"
// replaced by `parameter`. With option 0x10 the type pop-up offers the
// import file types, starting at `type`; a file of another type is handed
// to the import's conversion.
bool ChooseFileToOpen(std::string* path, std::string* type, bool* newFile, uint8_t options, uint32_t promptId,
                      const std::string& parameter, documents::RemoteFile* remote = nullptr);

// Turns a file of another type into a new database file (the import's
// conversion, exchange::ConvertForeignFile): its path in `database`, or
// false after the alert or a cancel. `anyFile`: the type was detected in
// "All files" rather than chosen.
bool ConvertForeignFileToDatabase(const std::string& path, const std::string& type, bool anyFile,
                                  std::string* database);

// The open command: the open dialog, then the chosen file opened in `mode`.
// True when a document was opened.
bool ChooseAndOpenFile(uint8_t mode);

}  // namespace tabulo::app
