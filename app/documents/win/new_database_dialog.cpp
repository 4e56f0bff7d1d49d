// The new-database dialog and the copies of templates (new_database_dialog.h).
#include "new_database_dialog.h"

#include <afxwin.h>

#include <cstring>
#include <memory>
#include <vector>

#include "alert_wiring.h"
#include "app_preferences.h"
#include "document_windows.h"
#include "document_seams.h"
#include "documents_wiring.h"
#include "event_log.h"
#include "file_specs.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "new_database_rules.h"
#include "open_document.h"
#include "open_save_dialogs.h"
#include "param_alert.h"
#include "os/os_file_layer.h"
#include "qv_dialog.h"
#include "qv_list_ctl.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "registry_preference_store.h"
#include "save_copy.h"
#include "startup/engine_callbacks.h"
#include "subsystem_seams.h"
#include "xapp.h"
#include "xmenu.h"
#include "xqdwnd.h"
#include "xregistry.h"

namespace tabulo::app {
namespace {

using documents::kCategoryItem;
using documents::kTemplateListItem;

// Runs the new-database dialog and acts on its answer. RunNewDatabaseDialog reads the category
// folders, runs the dialog modally and, after it has closed, uses the choice that OnOK stored in
// the dialog object to start a template copy, an empty document or the open command; the example
// button ends the dialog with an answer of its own. CreateFromTemplate asks for a name and hands
// one file, or the entries of a template folder, to CopyDatabaseAndOpen, which copies under a
// progress window and then opens the copy.
constexpr int16_t kNewFilePromptList = 1017, kCopyProgressTemplate = 5038;
constexpr int16_t kNoSeparators = 0x7FFF;
constexpr int16_t kUserCancelled = 1;

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length < MAX_PATH ? length : 0);
  size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::string DatabaseExtension() { return "TQ5"; }

// The list keeps the order the system returns and can hold "." and "..", so callers have to filter
// it. A folder that cannot be searched gives the same empty list as one without entries.
std::vector<documents::FolderEntry> FolderEntries(const std::string& folder) {
  std::vector<documents::FolderEntry> entries;
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA((folder + "\\*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  // FindFirstFileA has already filled in the first entry, so it is stored before the next one is
  // asked for.
  do {
    entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return entries;
}

// Whatever makes the attributes unreadable counts as kNothing, not just a missing path.
// FindTemplate receives this function as its way to look at the disk.
int KindOfPath(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return documents::kNothing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? documents::kFolder : documents::kFile;
}

std::string NameOfPath(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExamplePath() {
  return TemplatesFolder() + "\\" + ListItem(documents::kProgramTextsList, documents::kExampleFileItem);
}

// The user asked not to see the dialog again: kept in the preferences.
void SkipDialogFromNowOn() {
  // The old preferences are copied before the flag is set, because the writer is given both the
  // new and the earlier state. Without a registry the flag is still set in memory.
  XRegistry* registry = XGetAppRegistry();
  shell::AppPreferences before = shell::gAppPreferences;
  shell::gAppPreferences.flags |= shell::kAppPrefSkipNewDatabaseDialog;
  if (registry == nullptr) return;
  shell::RegistryPreferenceStore store(*registry);
  shell::WriteGeneralPreferences(store, 0, shell::gAppPreferences, shell::gRecentFilesShown, before,
                                 shell::gRecentFilesShown, nullptr);
}

// The list and the menu belong to this object, not to the window: OnInitDialog creates them and
// the destructor releases them. The public fields carry the choice out, since the controls can no
// longer be asked once DoModal has returned.
class CNewDatabaseDlg : public CQVDialog {
 public:
  CNewDatabaseDlg(bool mayOpenExisting, std::string folder, std::vector<std::string> categories)
      : CQVDialog(documents::kNewDatabaseTemplate, nullptr, nullptr, 1),
        m_mayOpenExisting(mayOpenExisting),
        m_folder(std::move(folder)),
        m_categories(std::move(categories)) {
    // ListControl finds the list through a cast to CQVListCtl, so the item needs an object of this
    // class behind it.
    AddCtlDynamic(kTemplateListItem, RUNTIME_CLASS(CQVListCtl));
  }
  ~CNewDatabaseDlg() override {
    LMDisposeList(&m_list, false);
    if (m_menu != nullptr) m_menu->Destroy();
  }

  INT_PTR DoModal() override {
    // The controls are created inside the base call, and Windows fails to create a dialog with a
    // control of an unregistered window class, so the registration comes first.
    CQVListCtl::EnsureWindowClass();
    return CQVDialog::DoModal();
  }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    m_menu = XMenu::Create(documents::kCategoryMenuId, XString("x"), nullptr);
    // Commands count from 0 but pop-up items from 1: the third category has the command base + 2
    // and is shown by ShowCategory(3).
    for (size_t i = 0; i < m_categories.size(); ++i)
      m_menu->AddItem(documents::kCategoryCommandBase + UINT(i), XString(m_categories[i].c_str()), 0);
    m_list = LMNewList(m_hWnd, nullptr, kTemplateListItem, 0, 0, 0, 0x4, false);
    // The rest of the set-up dereferences the list, so without one the dialog ends as cancelled
    // here.
    if (m_list == nullptr) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    (**m_list).flags |= kLMStoredRows;
    (**m_list).defaultItem = IDOK;
    // The rows are in place before the control receives the list. m_shown is still 0, so category
    // 1 is not mistaken for the one already shown.
    ShowCategory(1);
    if (CQVListCtl* control = ListControl()) control->SetList(m_list);
    DialogHostRef(this).SetPopupMenu(kCategoryItem, kNoSeparators, 1, m_menu, 1, 1, 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, documents::kExampleItem), KindOfPath(ExamplePath()) == documents::kFile);
    ::ShowWindow(::GetDlgItem(m_hWnd, documents::kOpenExistingItem), m_mayOpenExisting ? SW_SHOW : SW_HIDE);
    ::CheckRadioButton(m_hWnd, documents::kFromTemplateItem, documents::kOpenExistingItem,
                       documents::kFromTemplateItem);
    ::CheckDlgButton(m_hWnd, documents::kDoNotShowItem, BST_UNCHECKED);
    // Reads the radio buttons and the selected row, so it has to follow the steps that set them
    // up.
    UpdateButtons();
    if (EventLogEnabled()) {
      RECT list{};
      ::GetWindowRect(::GetDlgItem(m_hWnd, kTemplateListItem), &list);
      LogEvent("new-database-dialog categories %d rows %d open-existing %d list %ld %ld %ld %ld row-height %d",
               int(m_categories.size()), int(m_rows.size()), m_mayOpenExisting ? 1 : 0, list.left, list.top,
               list.right, list.bottom, int((**m_list).rowHeight));
    }
    return answer;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // A moved selection can take away or supply the row that a template needs, so the buttons are
    // worked out again.
    if (message == kListSelectionMoved && int(wParam) == kTemplateListItem) {
      UpdateButtons();
      *pResult = 0;
      return TRUE;
    }
    if (message == WM_COMMAND) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      if (item == kCategoryItem && code == CBN_SELCHANGE) {
        // The base class handles the change first, and the pop-up is asked for its current item
        // afterwards.
        BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
        if (CQVPopupCtl* popup = Popup()) ShowCategory(popup->GetCurrentItem());
        UpdateButtons();
        return handled;
      }
      // The range test needs the radio items to have consecutive numbers, as do CheckRadioButton
      // and the loop in ChosenRadio.
      if (item >= documents::kFromTemplateItem && item <= documents::kOpenExistingItem && code == BN_CLICKED) {
        BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
        UpdateButtons();
        return handled;
      }
      if (item == documents::kExampleItem && code == BN_CLICKED) {
        // Ends the dialog with the button's own number and goes past OnOK, so action stays 0 and
        // the do-not-show box is not stored.
        EndDialog(documents::kExampleItem);
        return TRUE;
      }
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    action = ChosenRadio();
    if (action == documents::kFromTemplateItem) {
      int32_t row = SelectedRow();
      // Without a valid row the method returns before the base call, and the dialog stays open.
      if (row < 0 || row >= int32_t(m_rows.size())) return;
      templateRow = m_rows[size_t(row)];
      // m_shown counts from 1, hence the - 1. It is at least 1 here, because RunNewDatabaseDialog
      // never starts the dialog without categories and OnInitDialog shows the first.
      category = m_categories[size_t(m_shown - 1)];
    }
    // Only a dialog left with OK remembers the box.
    if (::IsDlgButtonChecked(m_hWnd, documents::kDoNotShowItem) == BST_CHECKED) SkipDialogFromNowOn();
    CQVDialog::OnOK();
  }

  int action = 0;
  std::string templateRow, category;

 private:
  CQVListCtl* ListControl() const {
    return dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kTemplateListItem)));
  }
  CQVPopupCtl* Popup() const {
    return dynamic_cast<CQVPopupCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kCategoryItem)));
  }
  // Row numbers start at 0; -1 stands for no list or no selection, which is why UpdateButtons
  // tests for >= 0.
  int32_t SelectedRow() const {
    int32_t row = -1;
    return m_list != nullptr && LMGetSelection(m_list, &row) ? row : -1;
  }
  int ChosenRadio() const {
    for (int item = documents::kFromTemplateItem; item <= documents::kOpenExistingItem; ++item)
      if (::IsDlgButtonChecked(m_hWnd, item) == BST_CHECKED) return item;
    return documents::kFromTemplateItem;
  }

  // Numbers out of range are ignored, and so is the category already shown, whose rows and
  // selection therefore stay as they are.
  void ShowCategory(int number) {
    if (number < 1 || number > int(m_categories.size()) || number == m_shown) return;
    m_shown = number;
    std::vector<std::string> names;
    for (const documents::FolderEntry& entry : FolderEntries(m_folder + "\\" + m_categories[size_t(number - 1)]))
      names.push_back(entry.name);
    // List row i is always filled from m_rows[i]; OnOK relies on this to turn the selected row
    // back into a template name.
    m_rows = documents::TemplateRows(names, DatabaseExtension());
    if ((**m_list).rowCount > 0) LMDeleteRows(m_list, 0, (**m_list).rowCount);
    LMAddRows(m_list, 0, int32_t(m_rows.size()));
    for (size_t row = 0; row < m_rows.size(); ++row) {
      // Cells take a length byte followed by the text, so a name is cut at 255 bytes: "Blank"
      // becomes 5 and its five letters. m_rows keeps the full name for the copy.
      std::string text = m_rows[row].substr(0, 255);
      text.insert(text.begin(), char(text.size()));
      LMSetCell(m_list, int32_t(row), reinterpret_cast<const unsigned char*>(text.data()));
    }
    LMInvalidate(m_list);
    LogEvent("new-database-category %d %s rows %d", number, m_categories[size_t(number - 1)].c_str(),
             int(m_rows.size()));
  }

  void UpdateButtons() {
    documents::NewDatabaseButtons buttons = documents::ButtonsOf(ChosenRadio(), SelectedRow() >= 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, kTemplateListItem), buttons.listEnabled);
    ::EnableWindow(::GetDlgItem(m_hWnd, kCategoryItem), buttons.categoryEnabled);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), buttons.okEnabled);
  }

  bool m_mayOpenExisting;
  std::string m_folder;
  std::vector<std::string> m_categories;
  std::vector<std::string> m_rows;
  // The category shown, counted from 1; 0 until the first one is shown.
  int m_shown = 0;
  XMenu* m_menu = nullptr;
  LMList m_list = nullptr;
};

const ProgressProcs& Procs() { return *tabulo::engine::EngineProgressProcs(); }

void ReportCopyError(const std::string& path, int16_t error) {
  Alerts().SetAlertFileAndNumber(NameOfPath(path), error);
  ShowErrorAlert(shell::OSErrorToMessage(error));
}

}  // namespace

std::string TemplatesFolder() {
  // No separator is added between the two parts, so the listed text has to bring its own.
  return ProgramFolder() + ListItem(documents::kProgramTextsList, documents::kTemplatesFolderItem);
}

// Null comes back after a failure and also after a good copy when `open` is not set, so the result
// tells whether a document was opened, not whether the copy was made.
shell::DocRecord* CopyDatabaseAndOpen(const std::string& source, const std::string& destination, bool open) {
  QVFS sourceSpec{}, destinationSpec{};
  if (!documents::FileSpecFromPath(source, &sourceSpec) || !documents::FileSpecFromPath(destination, &destinationSpec)) {
    ReportCopyError(destination, kErrBadName);
    return nullptr;
  }
  OSHandle file = nullptr;
  EngineErr error = OSOpen(&sourceSpec, &file, kOSOpenReadOnly);
  if (error != kEngineNoErr) {
    ReportCopyError(source, int16_t(error));
    return nullptr;
  }
  uint32_t length = 0;
  static_cast<void>(OSGetEOF(file, &length));  // only sizes the progress bar; the copy measures for itself
  std::string shown = NameOfPath(destination).substr(0, 255);
  // The progress window takes a length-prefixed name: the first byte is the length, which the cut
  // to 255 makes fit, and the text follows.
  unsigned char name[256] = {uint8_t(shown.size())};
  std::memcpy(name + 1, shown.data(), shown.size());
  ProgressHandle progress = nullptr;
  // Whole blocks plus 5: with 4,096-byte blocks a file of 10,000 bytes gives 2 + 5 = 7 steps. If
  // the length stays 0, the bar has 5.
  const int32_t steps = int32_t(length / documents::kCopyBlockBytes + 5);
  Procs().newProgress(&progress, true, kCopyProgressTemplate, 0, steps);
  Procs().setProgressParams(progress, name, nullptr, nullptr, nullptr);
  int32_t step = 0;
  // The callback moves the bar on by one step and returns whether the user wants to stop. It
  // refers to locals of this function, so it must not be kept after the copy.
  documents::CopyOutcome outcome =
      documents::CopyFileBytes(file, &destinationSpec, [&] { return Procs().checkUserAbort(progress, ++step); });
  // The progress window goes away before an error alert or a document window can appear.
  Procs().disposeProgress(&progress);
  static_cast<void>(OSClose(file));  // the template was only read
  LogEvent("template-copy %s %s", outcome.completed ? "made" : "not-made", shown.c_str());
  // An unfinished copy is removed so that no partial database stays behind. With error 0 nothing
  // is reported, and the caller just gets null.
  if (!outcome.completed) {
    ::DeleteFileA(destination.c_str());
    if (outcome.error != 0) ReportCopyError(destination, outcome.error);
    return nullptr;
  }
  if (!open) return nullptr;
  return OpenDocumentWindow(destination);
}

void CreateFromTemplate(const std::string& category, const std::string& row) {
  documents::TemplateSource source =
      documents::FindTemplate(TemplatesFolder(), category, row, DatabaseExtension(), KindOfPath);
  COpenMgrPutDlg dialog(ListItem(kNewFilePromptList, documents::kTemplateCopyPromptItem), source.offered);
  if (dialog.DoModal() != IDOK) {
    ShowErrorAlert(kUserCancelled);
    return;
  }
  std::string chosen = dialog.ChosenPath();
  // A single template replaces an existing file of the chosen name; if that file cannot be
  // deleted, the copy is not started. A template folder takes the other path below.
  if (!source.folder) {
    // The user agreed in the dialog to replace a file of that name.
    if (KindOfPath(chosen) == documents::kFile && !::DeleteFileA(chosen.c_str())) {
      ReportCopyError(chosen, kErrFileLocked);
      return;
    }
    CopyDatabaseAndOpen(source.path, chosen, true);
    return;
  }
  // For a template folder the chosen name becomes a new folder for the copies. Unlike a single
  // file, something already there under that name is never replaced: the alert names it and
  // nothing is copied.
  std::string folder = documents::FolderOfCopies(chosen, DatabaseExtension());
  if (KindOfPath(folder) != documents::kNothing || !::CreateDirectoryA(folder.c_str(), nullptr)) {
    std::string name = NameOfPath(folder).substr(0, 255);
    name.insert(name.begin(), char(name.size()));
    AlertRunner alert;
    alert.SetParamTexts(reinterpret_cast<const unsigned char*>(name.data()), nullptr, nullptr, nullptr);
    alert.Run(documents::kTemplateFolderAlert, XAlertDialog::kStop);
    return;
  }
  // Names with a leading dot are skipped, which leaves out "." and "..". Each entry is copied and
  // opened by itself, so one that fails shows its error and the loop goes on.
  for (const documents::FolderEntry& entry : FolderEntries(source.path))
    if (!entry.name.empty() && entry.name[0] != '.')
      CopyDatabaseAndOpen(source.path + "\\" + entry.name, folder + "\\" + entry.name, true);
}

int RunNewDatabaseDialog(bool mayOpenExisting) {
  std::string folder = TemplatesFolder();
  std::vector<std::string> categories = documents::TemplateCategories(FolderEntries(folder));
  if (categories.empty()) return documents::kNoTemplateCategories;
  CNewDatabaseDlg dialog(mayOpenExisting, folder, categories);
  INT_PTR answer = dialog.DoModal();
  LogEvent("new-database-chosen %d %d", int(answer), dialog.action);
  if (answer == IDOK) {
    switch (dialog.action) {
      case documents::kFromTemplateItem: CreateFromTemplate(dialog.category, dialog.templateRow); break;
      case documents::kEmptyFileItem: CreateNewDocument(std::string(), true, true); break;
      case documents::kOpenExistingItem: ChooseAndOpenFile(documents::kOpenOrdinary); break;
      default: break;
    }
  } else if (answer == documents::kExampleItem) {
    OpenDocumentWindow(ExamplePath());
  } else {
    ShowErrorAlert(kUserCancelled);
  }
  // Also the answer after a cancel or a failed copy; it says that the dialog was run, not that a
  // file was opened.
  return 1;
}

}  // namespace tabulo::app
