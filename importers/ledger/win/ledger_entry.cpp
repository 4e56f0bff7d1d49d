// LEDGER.IMP, the spreadsheet import filter module: its entry at ordinal 128
// hands each call to the module's selector logic, whose questions are the
// two dialogs of its own resources; cell dates, times and numbers follow the
// user's locale.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ledger_module.h"
#include "ledger_resources.h"

namespace tabulo::importers {
namespace {

// Set by DllMain when the library is loaded; both dialog templates are looked up in it. With a
// null handle Windows would search the host's executable instead.
HINSTANCE gModule = nullptr;

// Lives on ChooseSheet's stack while the modal dialog runs. names is borrowed; chosen carries the
// preselected index in and the picked one out, and cancelling leaves it as it was.
struct SheetQuestion {
  std::string text;
  const std::vector<std::string>* names;
  int chosen;
};

// Windows sends some messages before WM_INITDIALOG, while DWLP_USER is still zero and question
// therefore null, so only the initialisation and OK branches touch question.
INT_PTR CALLBACK SheetDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* question = reinterpret_cast<SheetQuestion*>(GetWindowLongPtrA(dialog, DWLP_USER));
  HWND list = GetDlgItem(dialog, IDC_LEDGER_SHEET_LIST);
  switch (message) {
    case WM_INITDIALOG: {
      question = reinterpret_cast<SheetQuestion*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetDlgItemTextA(dialog, IDC_LEDGER_SHEET_TEXT, question->text.c_str());
      RECT area;
      GetClientRect(list, &area);
      LVCOLUMNA column = {};
      column.mask = LVCF_WIDTH;
      column.cx = area.right - area.left;
      SendMessageA(list, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
      for (size_t i = 0; i < question->names->size(); ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = int(i);
        item.pszText = const_cast<char*>((*question->names)[i].c_str());
        SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item));
      }
      // A preselected index of -1, or one past the last name, selects nothing, and OK then starts
      // out disabled.
      if (question->chosen >= 0 && size_t(question->chosen) < question->names->size()) {
        LVITEMA state = {};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, WPARAM(question->chosen), LPARAM(&state));
      }
      EnableWindow(GetDlgItem(dialog, IDOK), SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) > 0);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
      if (notice->idFrom != IDC_LEDGER_SHEET_LIST) break;
      const bool selected = SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) > 0;
      if (notice->code == LVN_ITEMCHANGED) EnableWindow(GetDlgItem(dialog, IDOK), selected);
      // Posted rather than sent, so the list finishes its own notification before the IDOK branch
      // closes the dialog.
      if (notice->code == NM_DBLCLK && selected) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      break;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        const int selected = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
        if (selected < 0) return TRUE;
        question->chosen = selected;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

// choice is 1 for data and 2 for field names; on the way in, a value other than 1 checks field
// names.
struct RowQuestion {
  std::string text;
  int choice;
};

INT_PTR CALLBACK FirstRowDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* question = reinterpret_cast<RowQuestion*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      question = reinterpret_cast<RowQuestion*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetDlgItemTextA(dialog, IDC_LEDGER_ROW_TEXT, question->text.c_str());
      // Buttons whose identifiers lie from IDC_LEDGER_FIELD_NAMES to IDC_LEDGER_DATA are unchecked
      // as one group, so the resource identifiers must keep that order with no other control
      // between them.
      CheckRadioButton(dialog, IDC_LEDGER_FIELD_NAMES, IDC_LEDGER_DATA,
                       question->choice == 1 ? IDC_LEDGER_DATA : IDC_LEDGER_FIELD_NAMES);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        question->choice = IsDlgButtonChecked(dialog, IDC_LEDGER_DATA) == BST_CHECKED ? 1 : 2;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

class WindowsLedgerDialogs : public LedgerDialogs {
 public:
  int ChooseSheet(const std::string& fileName, const std::vector<std::string>& names, int preselected) override {
    // The list view class must be registered before the dialog is created; otherwise the list
    // control could not be made and the dialog would fail to open.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    SheetQuestion question{"Select worksheet from Ledger workbook file \"" + fileName + "\".", &names, preselected};
    const INT_PTR answer = DialogBoxParamA(gModule, MAKEINTRESOURCEA(IDD_LEDGER_SELECT_SHEET), GetActiveWindow(),
                                           SheetDialogProc, LPARAM(&question));
    return answer == IDOK ? question.chosen : -1;
  }
  int ChooseFirstRow(const std::string& sheetName, int stored) override {
    RowQuestion question{"The first row of a spreadsheet is commonly used as column headings and could be "
                         "converted into field names.\r\nUse the first row of the spreadsheet \"" +
                             sheetName + "\" for field names or data?",
                         stored};
    const INT_PTR answer = DialogBoxParamA(gModule, MAKEINTRESOURCEA(IDD_LEDGER_FIRST_ROW), GetActiveWindow(),
                                           FirstRowDialogProc, LPARAM(&question));
    return answer == IDOK ? question.choice : 0;
  }
};

char LocaleCharacter(LCTYPE item, char fallback) {
  char text[16] = {};
  // The returned length counts the closing zero, so above 1 means at least one character; failure
  // gives 0 and so the fallback. Only the first character is kept: ". " becomes ".".
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text, sizeof text) > 1 ? text[0] : fallback;
}

WorkbookLocale UserLocale() {
  WorkbookLocale locale;
  locale.decimalSeparator = LocaleCharacter(LOCALE_SDECIMAL, '.');
  const char order = LocaleCharacter(LOCALE_IDATE, '0');
  // LOCALE_IDATE answers '0' for month first, '1' for day first and '2' for year first; anything
  // else is taken as 0.
  locale.dateOrder = order == '1' ? 1 : order == '2' ? 2 : 0;
  locale.dateSeparator = LocaleCharacter(LOCALE_SDATE, '/');
  locale.timeSeparator = LocaleCharacter(LOCALE_STIME, ':');
  return locale;
}

LedgerModule& Module() {
  // Both objects are built on the first call, and dialogs is declared first so that it is
  // destroyed after module. The locale is read once, so a later change of the user's settings goes
  // unnoticed until the library is loaded anew.
  static WindowsLedgerDialogs dialogs;
  static LedgerModule module(dialogs, UserLocale());
  return module;
}

}  // namespace
}  // namespace tabulo::importers

extern "C" __declspec(dllexport) void QVTransCallProc(tabulo::importers::TransCallRecord* record) {
  tabulo::importers::Module().Call(record);
}

// Runs under the loader lock, so it does no more than keep the handle; reading the locale and
// building the objects wait for Module().
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) tabulo::importers::gModule = instance;
  return TRUE;
}
