// The open and save dialogs of database files (open_save_dialogs.h).
#include "open_save_dialogs.h"

#include "event_log.h"
#include "open_dialog_rules.h"
#include "subsystem_seams.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// Shows the dialogs that choose a database file to open or to save, and opens the file chosen. The
// option bits pick a dialog kind, which decides whether a name that does not exist yet is
// accepted, and the same kind is used again to judge the answer. The caller's outputs for path and
// type are filled only after a choice.
const char kDatabaseFilter[] = "Tabulo Pro Files (*.TQ5)\0*.TQ5\0All Files (*.*)\0*.*\0";

// The file must exist except for the open-or-create kind, which drops that flag and asks before
// creating or overwriting.
DWORD OpenFlagsOf(int16_t kind) {
  DWORD flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  if (kind == documents::kOpenOrCreateDialogKind)
    flags = (flags & ~DWORD(OFN_FILEMUSTEXIST)) | OFN_CREATEPROMPT | OFN_OVERWRITEPROMPT;
  return flags;
}

// A folder of that name does not count as a file.
bool FileExists(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

COpenMgrGetDlg::COpenMgrGetDlg(int16_t kind, const std::string& title)
    : CFileDialog(TRUE, "TQ5", nullptr, OpenFlagsOf(kind), kDatabaseFilter), fTitle(title) {
  // lpstrTitle keeps only a pointer, so it points into the member, which lives as long as the
  // dialog. An empty title leaves the standard one.
  if (!fTitle.empty()) m_ofn.lpstrTitle = fTitle.c_str();
}

COpenMgrPutDlg::COpenMgrPutDlg(const std::string& prompt, const std::string& defaultName)
    : CFileDialog(FALSE, "TQ5", defaultName.empty() ? nullptr : defaultName.c_str(),
                  OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                  "Tabulo Pro Files (*.TQ5)\0*.TQ5\0"),
      fPrompt(prompt) {
  if (!fPrompt.empty()) m_ofn.lpstrTitle = fPrompt.c_str();
}

bool ChooseFileToOpen(std::string* path, std::string* type, bool* newFile, uint8_t options, uint32_t promptId,
                      const std::string& parameter) {
  *newFile = false;
  std::string prompt;
  if (promptId != 0) {
    XCString text;
    // If the text cannot be loaded the prompt stays empty, as with id 0, and the dialog shows its
    // standard title.
    if (XLoadString(text, promptId)) prompt = documents::PromptWithParameter(std::string(text), parameter);
  }
  int16_t kind = documents::OpenDialogKindOf(options);
  COpenMgrGetDlg dialog(kind, prompt);
  bool ok = dialog.DoModal() == IDOK;
  std::string chosenPath = ok ? dialog.ChosenPath() : std::string();
  // The disk is looked at only after OK; a cancelled dialog passes false for the file's existence.
  documents::ChosenFile chosen = documents::ChosenFileOf(ok, kind, ok && FileExists(chosenPath));
  LogEvent("open-dialog-chosen %d %s", chosen.chosen ? 1 : 0, chosenPath.c_str());
  if (!chosen.chosen) return false;
  // Foreign files are converted by the import, which offers its own types;
  // what this dialog gives is opened as a database file.
  *type = "QVPR";
  *newFile = chosen.newFile;
  *path = chosenPath;
  return true;
}

// False means either that the dialog was left without a choice or that the chosen file did not
// open.
bool ChooseAndOpenFile(uint8_t mode) {
  std::string path, type;
  bool newFile = false;
  if (!ChooseFileToOpen(&path, &type, &newFile, documents::OpenCommandOptions(mode), 0, std::string())) return false;
  return OpenDocumentFile(path) != nullptr;
}

}  // namespace tabulo::app
