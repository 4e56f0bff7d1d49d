// The script editing dialog: the available steps on the left, the
// script's steps on the right (each row indented by its level), the
// options of the one chosen step below. New steps go after the insertion
// row (the last row chosen, or the end); an If or a Loop brings its End If
// or End Loop, and the steps added next go between them.
#include <afxwin.h>

#include <algorithm>
#include <cstring>

#include "catalog_list_dlg.h"
#include "script_dialogs.h"
#include "script_edit_list.h"
#include "step_option_controls.h"
#include "qv_pages.h"
#include "step_resources.h"
#include "step_views.h"
#include "xmenu.h"
#include "xresource.h"
#include "intl/xintl.h"

namespace tabulo::scripts_dialog {
namespace {

enum : int {
  kAvailableList = 100,
  kStepsList = 102,
  kMoveClearButton = 111,
  kClearAllButton = 119,
  kNameText = 123,
  kDuplicateButton = 126,
  kViewPopup = 128,
};
constexpr int16_t kViewMenuId = 10017;
constexpr UINT kFirstViewCommand = 43008;
constexpr int16_t kEditorTexts = 1012, kStructureTexts = 1049;
constexpr int kMoveTitle = 3, kClearTitle = 4, kMisplacedText = 10, kUnclosedText = 11;
std::vector<int> SelectedRows(HWND list) { return SelectedListRows(list); }

class CScriptEditDlg : public CQVDialog {
 public:
  CScriptEditDlg(core::DocRecord* document, const ScriptKey& id, const std::string& name, bool newScript,
                 ScriptDialogHost& host)
      : CQVDialog(6514, nullptr, nullptr, 1),
        m_document(document),
        m_id(id),
        m_name(name),
        m_newScript(newScript),
        m_host(host),
        m_list(document, host.lineNames ? host.lineNames() : StepLineNames()) {
    SetShownName(this, WindowsLine(name));
  }
  ~CScriptEditDlg() override {
    if (m_viewMenu != nullptr) m_viewMenu->Destroy();
    if (m_host.releaseStepOptions) m_host.releaseStepOptions();
  }

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    m_context = m_host.panelContext ? m_host.panelContext() : PanelContext();
    FillAvailable();
    BuildViewMenu();
    LoadSteps();
    ::SetDlgItemTextA(m_hWnd, kNameText, WindowsLine(m_name).c_str());
    ShowRows({});
    UpdateControls();
    catalog_list::FocusItem(m_hWnd, kAvailableList);
    SetDialogDefaultAndCancel(this, IDOK, IDCANCEL);
    std::string codes;
    for (int row = 0; row < m_steps.RowCount(); ++row) codes += " " + std::to_string(m_steps.GetListRowPointer(row)->code());
    Trace("script editor open rows " + std::to_string(m_steps.RowCount()) + " codes" + codes);
    return FALSE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    switch (item) {
      case kAvailableList:
        if (code == LBN_SELCHANGE) {
          ::SendDlgItemMessageA(m_hWnd, kStepsList, LB_SETSEL, FALSE, -1);
          const std::vector<int> chosen = SelectedRows(Item(kAvailableList));
          if (chosen.size() == 1) Trace("script editor chose " + std::to_string(chosen[0]));
          UpdateControls();
        } else if (code == LBN_DBLCLK) {
          MoveSteps();
        }
        return TRUE;
      case kStepsList:
        if (code == LBN_SELCHANGE) StepsSelected();
        return TRUE;
      case kMoveClearButton:
        if (code == BN_CLICKED) m_moveMode ? MoveSteps() : ClearSteps();
        return TRUE;
      case kClearAllButton:
        if (code == BN_CLICKED) ClearAll();
        return TRUE;
      case kDuplicateButton:
        if (code == BN_CLICKED) DuplicateSteps();
        return TRUE;
      case kViewPopup:
        if (code == CBN_SELCHANGE) {
          // The list's row is the menu's item (separators counted).
          const int row = int(::SendDlgItemMessageA(m_hWnd, kViewPopup, CB_GETCURSEL, 0, 0));
          if (row >= 0) DialogHostRef(this).SetPopupItem(kViewPopup, int16_t(row + 1));
          ChooseView(row);
        }
        return TRUE;
      default: break;
    }
    if (OptionControlCommand(m_hWnd, item, code, [this](int control, int value) { OptionChanged(control, value); }))
      return TRUE;
    return CQVDialog::OnCommand(wParam, lParam);
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    // The lists ask for every key: the delete keys clear the chosen steps,
    // any other key does what it does in a list (-1).
    if (message == WM_VKEYTOITEM) {
      const LRESULT answer = AnswerListKey(wParam, [&] {
        if (HWND(lParam) != Item(kStepsList) || m_moveMode) return false;
        ClearSteps();
        return true;
      });
      if (result) *result = answer;
      return TRUE;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, result);
  }

  void OnOK() override {
    const StructureCheck check = m_list.Check();
    if (check.error != StructureError::kNone) {
      ReportStructureError(check);
      return;
    }
    if (!StoreAndConfirm()) return;
    Trace("script editor stored rows " + std::to_string(m_steps.RowCount()));
    EndDialog(IDOK);
  }

  void OnCancel() override {
    m_list.ClearAll();
    Trace("script editor cancelled");
    EndDialog(IDCANCEL);
  }

 private:
  void Trace(const std::string& line) {
    if (m_host.trace) m_host.trace(line);
  }
  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
  StepDialogServices StepServices() {
    StepDialogServices services{[this](const std::string& line) { Trace(line); }, m_host.mailSystem,
                                m_host.addressBook, m_host.openExternalFile};
    if (m_host.chooseStepFile)
      services.chooseStepFile = [this](const StepFileRequest& request, StepFileAnswer* answer) {
        return m_host.chooseStepFile(m_id, request, answer);
      };
    services.defineFields = m_host.defineFields;
    return services;
  }

  // The available steps of the view shown; headers are named in capitals
  // (a list box has no bold rows) and add nothing.
  void FillAvailable() {
    HWND list = Item(kAvailableList);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    m_availableCodes.clear();
    for (const AvailableStepRow& row : StepViewRows(m_view).rows) {
      std::string text = row.text;
      if (row.style & kBoldRow)
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
      else
        text = std::string(size_t(row.indent / 2), ' ') + text;
      ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(WindowsLine(text).c_str()));
      m_availableCodes.push_back(row.code);
    }
  }

  // The View pop-up: the two views of the whole list, a separator, the
  // categories; each item's command counts the items before it.
  void BuildViewMenu() {
    m_viewMenu = XMenu::Create(kViewMenuId, XString(""), nullptr);
    if (m_viewMenu == nullptr) return;
    UINT items = 0;
    for (const StepViewChoice& choice : StepViewChoices()) {
      if (choice.separator) m_viewMenu->AddSeparator();
      else m_viewMenu->AddItem(kFirstViewCommand + items, XString(WindowsLine(choice.name).c_str()), 0);
      if (++items > 255) break;
    }
    DialogHostRef(this).SetPopupMenu(kViewPopup, 0, 1, m_viewMenu, 1, 1, 0);
  }

  // Another view of the available steps; the script's rows stay chosen.
  void ChooseView(int view) {
    if (view < 0 || view == m_view) return;
    m_view = view;
    FillAvailable();
    UpdateControls();
    std::string codes;
    for (uint8_t code : m_availableCodes)
      if (code != 0) codes += " " + std::to_string(code);
    Trace("script editor view " + std::to_string(view) + " rows " + std::to_string(m_availableCodes.size()) +
          " codes" + codes);
  }

  // A new script's default steps are stored at once; a script's own are read.
  void LoadSteps() {
    if (m_newScript) {
      const NewScriptContext context = m_host.newScriptContext ? m_host.newScriptContext() : NewScriptContext();
      m_list.Load(DefaultScriptSteps(context, StepKindFlagsOf));
      // A store refused or declined was answered inside; the editor stays open on the default steps.
      (void)StoreAndConfirm();
      return;
    }
    m_list.Load(ReadScriptSteps(m_document, m_id.data()));
  }

  // The rows again, each indented by its level, `selected` chosen.
  void ShowRows(const std::vector<int>& selected) {
    const std::vector<int> levels = m_list.Levels();
    HWND list = Item(kStepsList);
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int row = 0; row < m_steps.RowCount(); ++row) {
      const std::string indent(size_t(levels[size_t(row)]) * 4, ' ');
      ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM((indent + WindowsLine(m_steps.ItemText(row, 0))).c_str()));
    }
    for (int row : selected) ::SendMessageA(list, LB_SETSEL, TRUE, row);
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
  }

  void StepsSelected() {
    const std::vector<int> rows = SelectedRows(Item(kStepsList));
    m_list.RowsChosen(rows);
    ::SendDlgItemMessageA(m_hWnd, kAvailableList, LB_SETSEL, FALSE, -1);
    UpdateControls();
  }

  void SetMoveMode(bool move) {
    m_moveMode = move;
    // The title keeps its mnemonic (Alt+M moves, Alt+C clears).
    unsigned char title[256] = {};
    XGetIndString(title, kEditorTexts, int16_t(move ? kMoveTitle : kClearTitle));
    ::SetDlgItemTextA(m_hWnd, kMoveClearButton, std::string(reinterpret_cast<char*>(title + 1), title[0]).c_str());
  }

  void UpdateControls() {
    const bool available = !SelectedRows(Item(kAvailableList)).empty();
    const std::vector<int> rows = SelectedRows(Item(kStepsList));
    const bool single = rows.size() == 1, several = rows.size() > 1, any = m_steps.RowCount() > 0;
    ::EnableWindow(Item(kMoveClearButton), available || single || several);
    ::EnableWindow(Item(kClearAllButton), any);
    ::EnableWindow(Item(kDuplicateButton), (single || several) && any);
    if (!single) {
      HideStepOptionControls(m_hWnd);
      m_shownRow = -1;
    }
    if (available) {
      SetMoveMode(true);
    } else if (single || several) {
      if (single && rows[0] != m_shownRow) ShowOptions(rows[0]);
      SetMoveMode(false);
    }
  }

  void ShowOptions(int row) {
    m_shownRow = row;
    ShowStepOptionControls(m_hWnd, ShowStepOptions(*m_steps.GetListRowPointer(row), PanelMode::kEditor, m_context));
  }

  // A change in an option control: the step changed, its line composed
  // again and its options shown anew. A choice whose dialog is cancelled
  // (or not opened from here yet) leaves the step as it was.
  void OptionChanged(int control, int value) {
    const std::vector<int> rows = SelectedRows(Item(kStepsList));
    if (rows.size() != 1) return;
    ScriptStep* step = m_steps.GetListRowPointer(rows[0]);
    const ScriptStep before = *step;
    const PanelAction action = ApplyStepOptionControl(step, control, value, PanelMode::kEditor, m_context);
    if (action != PanelAction::kNone && !RunStepPanelAction(m_document, action, step, this, StepServices()))
      *step = before;
    m_list.RecomposeRow(rows[0]);
    Trace("script editor row " + std::to_string(rows[0]) + " reads " + m_steps.ItemText(rows[0], 0));
    ShowRows(rows);
    ShowOptions(rows[0]);
  }

  void MoveSteps() {
    const std::vector<int> chosen = SelectedRows(Item(kAvailableList));
    std::vector<uint8_t> codes;
    for (int position : chosen) codes.push_back(m_availableCodes[size_t(position)]);
    const std::vector<int> added = m_list.MoveSteps(codes);
    ::SendDlgItemMessageA(m_hWnd, kAvailableList, LB_SETSEL, FALSE, -1);
    ShowRows(added);
    catalog_list::FocusItem(m_hWnd, kStepsList);
    m_shownRow = -1;
    UpdateControls();
    std::string positions;
    for (int position : chosen) positions += " " + std::to_string(position);
    Trace("script editor moved rows " + std::to_string(m_steps.RowCount()) + " chosen" + positions);
  }

  void ClearSteps() {
    const std::vector<int> rows = SelectedRows(Item(kStepsList));
    if (rows.empty()) return;
    const int chosen = m_list.ClearSteps(rows);
    m_shownRow = -1;
    if (chosen >= 0) {
      ShowRows({chosen});
      catalog_list::FocusItem(m_hWnd, kStepsList);
    } else {
      ShowRows({});
      catalog_list::FocusItem(m_hWnd, kAvailableList);
    }
    UpdateControls();
  }

  void ClearAll() {
    m_list.ClearAll();
    m_shownRow = -1;
    ShowRows({});
    catalog_list::FocusItem(m_hWnd, kAvailableList);
    UpdateControls();
    Trace("script editor cleared all");
  }

  void DuplicateSteps() {
    const std::vector<int> rows = SelectedRows(Item(kStepsList));
    if (rows.empty()) return;
    ShowRows(m_list.DuplicateSteps(rows));
    catalog_list::FocusItem(m_hWnd, kStepsList);
    UpdateControls();
  }

  void ReportStructureError(const StructureCheck& check) {
    ::SendDlgItemMessageA(m_hWnd, kAvailableList, LB_SETSEL, FALSE, -1);
    const int row = std::min(check.row, m_steps.RowCount() - 1);
    ShowRows({row});
    const bool misplaced = check.error == StructureError::kMisplaced;
    Trace("script editor structure error " + std::to_string(int(check.error)) + " row " + std::to_string(row));
    // An error alert: its one button needs no answer.
    if (m_host.alert)
      (void)m_host.alert(misplaced ? kMisplacedStepAlert : kUnclosedStepAlert,
                         ListItem(kStructureTexts, misplaced ? kMisplacedText : kUnclosedText));
  }

  // The settings the script keeps decided on, then its steps stored in
  // row order; false when nothing was stored.
  bool StoreAndConfirm() {
    KeptSettingSteps kept;
    for (int row = 0; row < m_steps.RowCount(); ++row) {
      switch (m_steps.GetListRowPointer(row)->code()) {
        case 42: kept.pageSetup = true; break;
        case 39: kept.sort = true; break;
        case 22: case 28: kept.find = true; break;
        case 35: kept.import = true; break;
        case 36: kept.exportOrder = true; break;
        default: break;
      }
    }
    if (m_host.keepSettings && m_host.keepSettings(m_id, m_newScript, kept) != 1) return false;
    const int32_t flags = ScriptFlags(m_document, m_id.data());
    int16_t error = m_steps.SaveSteps(m_id.data(), false);
    if (error == 0 && m_host.storeStepOptions) error = m_host.storeStepOptions(m_id);
    // The change is counted and the script marked changed.
    if (error == 0) error = DefineScript(m_document, m_id.data(), flags > 0 && (flags & 1));
    if (error != 0) {
      // An error alert: its one button needs no answer.
      if (m_host.alert) (void)m_host.alert(error, std::string());
      return false;
    }
    return true;
  }

  core::DocRecord* m_document;
  ScriptKey m_id;
  std::string m_name;
  bool m_newScript;
  ScriptDialogHost& m_host;
  ScriptEditList m_list;
  CStepListDataSpec& m_steps = m_list.rows();
  PanelContext m_context;
  std::vector<uint8_t> m_availableCodes;
  XMenu* m_viewMenu = nullptr;
  int m_view = 0;  // the view of the available steps (0 the whole list)
  int m_shownRow = -1;
  bool m_moveMode = true;
};

}  // namespace

std::vector<int> SelectedListRows(HWND list) {
  const int count = int(::SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  std::vector<int> rows(size_t(std::max(count, 0)));
  if (count > 0) ::SendMessageA(list, LB_GETSELITEMS, WPARAM(count), LPARAM(rows.data()));
  return rows;
}

LRESULT AnswerListKey(WPARAM wParam, const std::function<bool()>& remove) {
  const int key = LOWORD(wParam);
  if ((key == VK_DELETE || key == VK_BACK || key == VK_CLEAR) && remove()) return -2;
  return -1;
}

void SetShownName(ParamTextState* dialog, const std::string& shown) {
  uint8_t texts[4][256] = {};
  texts[0][0] = uint8_t(std::min<size_t>(shown.size(), 255));
  std::memcpy(texts[0] + 1, shown.data(), texts[0][0]);
  dialog->SetParamTexts(texts[0], texts[1], texts[2], texts[3]);
  dialog->SetSubstitution(1);
}

std::string WindowsLine(const std::string& macintosh) {
  std::string mapped = macintosh;
  if (!mapped.empty())
    XMapText(reinterpret_cast<unsigned char*>(mapped.data()), int32_t(mapped.size()), kXMapMacToWin, -1);
  return mapped;
}

std::string MacintoshLine(const std::string& windows) {
  std::string mapped = windows;
  if (!mapped.empty())
    XMapText(reinterpret_cast<unsigned char*>(mapped.data()), int32_t(mapped.size()), kXMapWinToMac, -1);
  return mapped;
}

int RunScriptEditDialog(core::DocRecord* document, const ScriptKey& id, const std::string& name, bool newScript,
                        ScriptDialogHost& host) {
  CScriptEditDlg dialog(document, id, name, newScript, host);
  return dialog.DoModal() == IDOK ? 1 : 2;
}

}  // namespace tabulo::scripts_dialog
