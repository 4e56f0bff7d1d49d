// The Define Fields dialog over the field list model and the core calls.
#include "define_fields_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "field_editor_host.h"
#include "field_options_sheet.h"
#include "fields/field_area.h"
#include "values/field_ref.h"
#include "xresource.h"

namespace tabulo::fields_dialog {
namespace {

// The row images (bitmap 1511, 16 pixels a picture, the top left pixel's
// colour transparent), made with the first dialog and shared by all.
HIMAGELIST FieldRowImages() {
  static bool made = false;
  static HIMAGELIST images = nullptr;
  if (!made) {
    made = true;
    constexpr int kImageWidth = 16, kBitmap = 1511;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(kBitmap), reinterpret_cast<LPCSTR>(RT_BITMAP));
    if (module != nullptr)
      images = ::ImageList_LoadImageA(module, MAKEINTRESOURCEA(kBitmap), kImageWidth, 1, CLR_DEFAULT, IMAGE_BITMAP,
                                      LR_CREATEDIBSECTION);
  }
  return images;
}

constexpr int16_t kColumnTitles = 6005;  // 1 to 3 the columns, 4 to 7 the view items
constexpr int kNameColumnWidth = 118, kTypeColumnWidth = 76;

bool KeyHeld(int key) { return ::GetKeyState(key) < 0; }

// The run whose alerts the core's callback shows: one modal run at a time.
struct AlertScope {
  const DefineFieldsHost* host = nullptr;
  HWND dialog = nullptr;
  std::string typedName;  // the name of a field not created yet
};
AlertScope gAlertScope;


std::string PascalText(const uint8_t* text) {
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// The core's alert callback: a stop alert keeps its code (the change is
// refused), a confirmation answered OK clears it.
void FieldAlert(core::FieldDocument* fields, const uint8_t* fieldKey, int16_t* code, const uint8_t* text) {
  if (gAlertScope.host == nullptr || !gAlertScope.host->alert) return;
  uint8_t name[256] = {};
  std::string field = gAlertScope.typedName;
  if (fieldKey != nullptr && fieldKey[0] > 0 && core::GetFieldName(fields, fieldKey, name)) field = PascalText(name);
  std::string other = PascalText(text);
  // The uses name the using field by its key.
  if ((*code == 3050 || *code == 3057) && text != nullptr && text[0] > 0 && core::GetFieldName(fields, text, name))
    other = PascalText(name);
  int16_t shown = *code;
  bool confirmation = *code >= 3200 && *code <= 3250;
  if (gAlertScope.host->trace) gAlertScope.host->trace("define fields alert " + std::to_string(*code));
  gAlertScope.host->alert(field, &shown, other);
  BackToFront(gAlertScope.dialog);
  if (confirmation) *code = shown;
}

}  // namespace

CDefineFieldsDlg::CDefineFieldsDlg(core::DocRecord* document, const std::string& displayName,
                                   const DefineFieldsHost& host)
    : CQVDialog(6005, nullptr, nullptr, 1), m_document(document), m_displayName(displayName), m_host(host) {}

void CDefineFieldsDlg::Trace(const std::string& line) const {
  if (m_host.trace) m_host.trace(line);
}

BOOL CDefineFieldsDlg::OnInitDialog() {
  std::string name = Counted(m_displayName), empty = Counted("");
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  const auto* none = reinterpret_cast<const unsigned char*>(empty.data());
  SetParamTexts(none, bytes, none, none);
  SetSubstitution(1);
  CQVDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  SetRadio(0);
  ::SendDlgItemMessageA(dialog, kNameEdit, EM_LIMITTEXT, core::kMaxFieldNameLength, 0);
  char text[256] = {};
  ::GetDlgItemTextA(dialog, kCountText, text, sizeof text);
  m_countTemplate = text;

  HWND list = List();
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  if (HIMAGELIST images = FieldRowImages()) ListView_SetImageList(list, images, LVSIL_SMALL);
  RECT client{};
  ::GetClientRect(list, &client);
  int widths[3] = {kNameColumnWidth, kTypeColumnWidth,
                   std::max(40, int(client.right) - kNameColumnWidth - kTypeColumnWidth - ::GetSystemMetrics(SM_CXVSCROLL))};
  for (int column = 0; column < 3; ++column) {
    std::string title = ListText(kColumnTitles, column + 1);
    LVCOLUMNA entry{};
    entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    entry.cx = widths[column];
    entry.pszText = const_cast<char*>(title.c_str());
    entry.iSubItem = column;
    ::SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(column), LPARAM(&entry));
  }
  for (int item = 0; item < 4; ++item)
    ::SendDlgItemMessageA(dialog, kViewPopup, CB_ADDSTRING, 0, LPARAM(ListText(kColumnTitles, item + 4).c_str()));

  m_model = std::make_unique<CFieldListDataSpec>(m_document);
  m_model->onSortChanged = [this](int, bool) { ShowView(); };
  ShowRows();
  ShowView();
  UpdateCount();
  UpdateButtons();
  ::SetFocus(::GetDlgItem(dialog, kNameEdit));
  Trace("define fields opened rows " + std::to_string(m_model->RowCount()));
  // Where the rows are, from the window's corner, for whoever drives the
  // dialog with the mouse.
  RECT window{}, rows{}, first{};
  ::GetWindowRect(dialog, &window);
  ::GetWindowRect(list, &rows);
  first.left = LVIR_BOUNDS;
  if (m_model->RowCount() > 0 && ::SendMessageA(list, LVM_GETITEMRECT, 0, LPARAM(&first)))
    Trace("define fields rows at " + std::to_string(rows.left - window.left) + " " +
          std::to_string(rows.top - window.top + first.top) + " height " + std::to_string(first.bottom - first.top));
  return FALSE;
}

void CDefineFieldsDlg::ShowRows() {
  ++m_busy;
  ::SendMessageA(List(), LVM_SETITEMCOUNT, WPARAM(m_model->RowCount()), LVSICF_NOSCROLL);
  ::InvalidateRect(List(), nullptr, TRUE);
  --m_busy;
}

void CDefineFieldsDlg::ShowView() {
  ::SendDlgItemMessageA(m_hWnd, kViewPopup, CB_SETCURSEL, WPARAM(ColumnViewItem(m_model->sortColumn())), 0);
}

void CDefineFieldsDlg::SelectRows(int first, int count) {
  ++m_busy;
  HWND list = List();
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (int row = first; row >= 0 && row < first + count && row < m_model->RowCount(); ++row)
    ListView_SetItemState(list, row, LVIS_SELECTED | (row == first ? LVIS_FOCUSED : 0), LVIS_SELECTED | LVIS_FOCUSED);
  if (first >= 0 && first < m_model->RowCount()) ListView_EnsureVisible(list, first, FALSE);
  --m_busy;
}

int CDefineFieldsDlg::ListSelection() const {
  HWND list = List();
  int count = int(::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0));
  if (count > 1) return kSeveralRows;
  if (count == 0) return kNoRow;
  int row = int(::SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  return row >= 0 && row < m_model->RowCount() ? row : kNoRow;
}

int CDefineFieldsDlg::Radio() const {
  for (int item = kFirstTypeRadio; item <= kLastTypeRadio; ++item)
    if (::IsDlgButtonChecked(m_hWnd, item) == BST_CHECKED) return item - kFirstTypeRadio;
  return -1;
}

void CDefineFieldsDlg::SetRadio(int radio) {
  ::CheckRadioButton(m_hWnd, kFirstTypeRadio, kLastTypeRadio, radio >= 0 ? kFirstTypeRadio + radio : 0);
}

std::string CDefineFieldsDlg::EditedName() const {
  char text[256] = {};
  ::GetDlgItemTextA(m_hWnd, kNameEdit, text, sizeof text);
  return text;
}

void CDefineFieldsDlg::UpdateButtons() {
  if (m_busy > 0) return;
  int rowRadio = -1;
  std::string rowName;
  if (m_current >= 0) {
    rowRadio = FieldRadioOf(m_document, m_currentKey.data());
    rowName = FieldNameOf(m_document, m_currentKey.data());
  }
  ButtonState state = ComputeButtons(m_current, rowRadio, rowName, Radio(), EditedName(), [this](const std::string& name) {
    return FieldNameIsFree(m_document, name);
  });
  ::EnableWindow(::GetDlgItem(m_hWnd, kOptionsButton), state.options);
  ::EnableWindow(::GetDlgItem(m_hWnd, kSaveButton), state.save);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDeleteButton), state.remove);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDuplicateButton), state.duplicate);
  SetDialogDefaultAndCancel(this, state.defaultButton, 0);
}

void CDefineFieldsDlg::UpdateCount() {
  ::SetDlgItemTextA(m_hWnd, kCountText, CountText(m_countTemplate, m_model->RowCount()).c_str());
}

void CDefineFieldsDlg::LoadCurrent(int row) {
  m_current = row;
  ++m_busy;
  if (row >= 0) {
    m_currentKey = m_model->RowKey(row);
    SetRadio(FieldRadioOf(m_document, m_currentKey.data()));
    ::SetDlgItemTextA(m_hWnd, kNameEdit, FieldNameOf(m_document, m_currentKey.data()).c_str());
    ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_SETSEL, 0, -1);
    Trace("define fields current " + std::to_string(row) + " " + FieldNameOf(m_document, m_currentKey.data()));
  } else {
    m_currentKey = FieldKey{};
    if (row == kNoRow) ::SetDlgItemTextA(m_hWnd, kNameEdit, "");
  }
  --m_busy;
  UpdateButtons();
}

void CDefineFieldsDlg::SelectionChanged() {
  if (m_busy > 0) return;
  if (m_current >= 0) m_current = m_model->FindRowByKey(m_currentKey.data());
  int selected = ListSelection();
  if (selected == m_current) return;
  int previous = m_current;
  if (!ConfirmPending()) {
    SelectRows(previous, 1);
    return;
  }
  LoadCurrent(selected);
}

bool CDefineFieldsDlg::ConfirmPending() {
  if (m_current < 0) return true;
  std::string rowName = FieldNameOf(m_document, m_currentKey.data());
  if (!EditsPending(m_current, KeyHeld(VK_CONTROL), FieldRadioOf(m_document, m_currentKey.data()), rowName, Radio(),
                    EditedName()))
    return true;
  int answer = KeyHeld(VK_SHIFT) ? 1 : m_host.confirmPending ? m_host.confirmPending(rowName) : 3;
  BackToFront(m_hWnd);
  Trace("define fields pending " + rowName + " answer " + std::to_string(answer));
  if (answer == 1) return Save();
  return answer != 2;
}

bool CDefineFieldsDlg::Save() {
  if (m_current < 0) return false;
  std::string name = EditedName();
  gAlertScope.typedName = name;
  SavedEdits saved = SaveFieldEdits(m_document, m_currentKey.data(), name, Radio(), m_lastDataType, FieldAlert,
                                    [this](FieldEditRecord& record) {
                                      bool confirmed = RunFieldOptions(record, false, &m_lastDataType);
                                      BackToFront(m_hWnd);
                                      return confirmed;
                                    });
  if (saved.code != 0) {
    Trace("define fields save refused " + std::to_string(saved.code));
    return false;
  }
  uint8_t view = m_model->viewBy();
  if ((view == kByType && saved.typeChanged) || (view == kByName && saved.renamed)) {
    m_model->Sort(m_model->sortColumn(), m_model->ascending());
    m_current = m_model->FindRowByKey(m_currentKey.data());
    SelectRows(m_current, 1);
  }
  ShowRows();
  UpdateButtons();
  ::SetFocus(::GetDlgItem(m_hWnd, kNameEdit));
  Trace("define fields saved " + name + " radio " + std::to_string(Radio()));
  return true;
}

void CDefineFieldsDlg::Create() {
  std::string name = EditedName();
  int radio = Radio();
  gAlertScope.typedName = name;
  FieldKey key{};
  int16_t code = CheckNewFieldName(m_document, name, FieldAlert);
  if (code == 0) {
    // Calculation, summary and global fields are made in their options
    // editors: the field exists only when the editor ends with OK.
    uint8_t kind = 0, type = 0;
    KindAndTypeOfRadio(radio, m_lastDataType, &kind, &type);
    FieldEditRecord record = NewFieldEdit(m_document, name, kind, type);
    bool confirmed = RunFieldOptions(record, false, &m_lastDataType);
    BackToFront(m_hWnd);
    if (!confirmed) {
      Trace("define fields create cancelled " + name);
      code = -2;
    } else {
      int16_t stored = 0;
      key = StoreFieldEdit(record, &stored);
      if (stored != 0) {
        // A field made whose options the disk refused is listed all the same.
        core::FieldDocument fields = core::FieldDocumentOf(m_document);
        FieldAlert(&fields, key[0] > 0 ? key.data() : nullptr, &stored, nullptr);
      }
      if (key[0] == 0) code = -1;
    }
  }
  if (code != 0) {
    Trace("define fields create refused " + std::to_string(code));
  } else {
    m_model->InsertRow(m_model->RowCount(), key.data());
    ShowRows();
    int row = m_model->FindRowByKey(key.data());
    SelectRows(row, 1);
    LoadCurrent(row);
    Trace("define fields created " + name + " rows " + std::to_string(m_model->RowCount()));
  }
  UpdateCount();
  UpdateButtons();
  ::SetFocus(::GetDlgItem(m_hWnd, kNameEdit));
}

void CDefineFieldsDlg::Options() {
  if (m_current < 0) return;
  std::string name = FieldNameOf(m_document, m_currentKey.data());
  Trace("define fields options " + name);
  FieldEditRecord record = LoadFieldEdit(m_document, m_currentKey.data());
  bool confirmed = RunFieldOptions(record, true, &m_lastDataType);
  BackToFront(m_hWnd);
  if (confirmed) {
    int16_t stored = 0;
    StoreFieldEdit(record, &stored);
    if (stored != 0) {
      core::FieldDocument fields = core::FieldDocumentOf(m_document);
      FieldAlert(&fields, m_currentKey.data(), &stored, nullptr);
      Trace("define fields options not stored " + std::to_string(stored));
    } else {
      Trace("define fields options stored " + name);
    }
  }
  ShowRows();
  ::SetFocus(::GetDlgItem(m_hWnd, kNameEdit));
}

void CDefineFieldsDlg::Delete() {
  std::vector<int> rows;
  for (int row = -1; (row = int(::SendMessageA(List(), LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0;)
    rows.push_back(row);
  if (rows.empty()) return;
  ++m_busy;
  gAlertScope.typedName.clear();
  int16_t code = m_model->DeleteRows(rows, FieldAlert);
  --m_busy;
  if (code != 0) {
    Trace("define fields delete refused " + std::to_string(code));
    SelectRows(m_current >= 0 ? m_model->FindRowByKey(m_currentKey.data()) : rows.front(), 1);
    UpdateButtons();
    return;
  }
  ShowRows();
  int next = std::min(rows.front(), m_model->RowCount() - 1);
  SelectRows(next, 1);
  LoadCurrent(next >= 0 ? next : kNoRow);
  UpdateCount();
  Trace("define fields deleted " + std::to_string(rows.size()) + " rows " + std::to_string(m_model->RowCount()));
  if (m_current < 0) ::SetFocus(::GetDlgItem(m_hWnd, kNameEdit));
}

void CDefineFieldsDlg::Duplicate() {
  std::vector<int> rows;
  for (int row = -1; (row = int(::SendMessageA(List(), LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0;)
    rows.push_back(row);
  core::FieldDocument fields = core::FieldDocumentOf(m_document);
  int first = m_model->RowCount(), added = 0;
  for (int row : rows) {
    core::StoreKey key{};
    if (row >= first || core::DuplicateField(&fields, m_model->RowKey(row).data(), key) != 0) break;
    m_model->InsertRow(m_model->RowCount(), key);
    ++added;
  }
  ShowRows();
  if (added > 0) {
    int start = m_model->RowCount() - added;
    SelectRows(start, added);
    LoadCurrent(added == 1 ? start : kSeveralRows);
  }
  UpdateCount();
  Trace("define fields duplicated " + std::to_string(added) + " rows " + std::to_string(m_model->RowCount()));
  if (m_current < 0) ::SetFocus(::GetDlgItem(m_hWnd, kNameEdit));
}

void CDefineFieldsDlg::ViewChosen() {
  int item = int(::SendDlgItemMessageA(m_hWnd, kViewPopup, CB_GETCURSEL, 0, 0));
  if (item < 0) return;
  bool forcesAscending = false;
  int column = ViewItemColumn(item, &forcesAscending);
  m_model->Sort(column, forcesAscending || m_model->ascending());
  ShowRows();
  if (m_current >= 0) {
    m_current = m_model->FindRowByKey(m_currentKey.data());
    SelectRows(m_current, 1);
  }
  Trace("define fields view " + std::to_string(m_model->viewBy()));
}

void CDefineFieldsDlg::Close(int result) {
  if (!ConfirmPending()) return;
  Trace("define fields closed");
  EndDialog(result);
}

void CDefineFieldsDlg::GetDisplayInfo(NMLVDISPINFOA* info) {
  if (info->item.mask & LVIF_IMAGE) info->item.iImage = m_model->GetItemImage(info->item.iItem, info->item.iSubItem);
  if (!(info->item.mask & LVIF_TEXT) || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  m_cellText = m_model->ItemText(info->item.iItem, info->item.iSubItem);
  ::lstrcpynA(info->item.pszText, m_cellText.c_str(), info->item.cchTextMax);
}

void CDefineFieldsDlg::EndDrag(bool drop) {
  int from = m_dragRow;
  m_dragRow = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (!drop || from < 0) return;
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(List(), &point);
  LVHITTESTINFO hit{};
  hit.pt = point;
  int to = int(::SendMessageA(List(), LVM_HITTEST, 0, LPARAM(&hit)));
  if (to < 0) to = m_model->RowCount() - 1;
  if (to == from) return;
  m_model->MoveItem(from, to);
  ShowRows();
  if (m_current >= 0) m_current = m_model->FindRowByKey(m_currentKey.data());
  SelectRows(to, 1);
  LoadCurrent(to);
  Trace("define fields moved " + std::to_string(from) + " to " + std::to_string(to) + " view " +
        std::to_string(m_model->viewBy()) + " " + m_model->ItemText(to, 0));
}

BOOL CDefineFieldsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int item = LOWORD(wParam), code = HIWORD(wParam);
  gAlertScope.host = &m_host;
  gAlertScope.dialog = m_hWnd;
  switch (item) {
    case kCreateButton: Create(); return TRUE;
    case kSaveButton: Save(); return TRUE;
    case kOptionsButton: Options(); return TRUE;
    case kDeleteButton: Delete(); return TRUE;
    case kDuplicateButton: Duplicate(); return TRUE;
    case kNameEdit:
      if (code == EN_CHANGE && m_busy == 0) {
        if (m_current >= 0 && EditedName().empty()) {
          SelectRows(-1, 0);
          m_current = kNoRow;
        }
        UpdateButtons();
      }
      return TRUE;
    case kViewPopup:
      if (code == CBN_SELCHANGE) ViewChosen();
      return TRUE;
    default:
      if (item >= kFirstTypeRadio && item <= kLastTypeRadio) {
        UpdateButtons();
        return TRUE;
      }
      break;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

BOOL CDefineFieldsDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->idFrom == UINT_PTR(kFieldList)) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    gAlertScope.host = &m_host;
    gAlertScope.dialog = m_hWnd;
    switch (header->code) {
      case LVN_GETDISPINFOA: GetDisplayInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam)); break;
      case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
        if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED))
          SelectionChanged();
        break;
      }
      case LVN_ODSTATECHANGED: SelectionChanged(); break;
      case NM_DBLCLK:
        SelectionChanged();
        if (m_current >= 0) Options();
        break;
      case LVN_KEYDOWN: {
        WORD key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
        if (key == VK_BACK || key == VK_CLEAR || key == VK_DELETE) Delete();
        break;
      }
      case LVN_COLUMNCLICK: {
        int column = reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem;
        if (column == 0 || column == 1) {
          m_model->Sort(column, column == m_model->sortColumn() ? !m_model->ascending() : true);
          ShowRows();
          if (m_current >= 0) SelectRows(m_current = m_model->FindRowByKey(m_currentKey.data()), 1);
        }
        break;
      }
      case LVN_BEGINDRAG:
        m_dragRow = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
        ::SetCapture(m_hWnd);
        break;
      default: break;
    }
    if (result) *result = 0;
    return TRUE;
  }
  if (m_dragRow >= 0 && message == WM_LBUTTONUP) {
    EndDrag(true);
    return TRUE;
  }
  if (m_dragRow >= 0 && message == WM_CAPTURECHANGED && HWND(lParam) != m_hWnd) m_dragRow = -1;
  return CQVDialog::OnWndMsg(message, wParam, lParam, result);
}

bool RunDefineFields(core::DocRecord* document, const std::string& displayName, const DefineFieldsHost& host) {
  if (document == nullptr) return false;
  if (host.beforeRun && !host.beforeRun()) return false;
  if (!BeginDefiningFields(document)) {
    if (host.afterRun) host.afterRun();
    return false;
  }
  AlertScope saved = gAlertScope;
  gAlertScope.host = &host;
  FieldEditorHost editors = FieldEditors();
  SetFieldEditorHost(FieldEditorHost{host.alert, host.trace, host.defineRelationships, host.plugInFunctions,
                                     host.mayDefineValueLists, host.defineValueLists});
  {
    CDefineFieldsDlg dialog(document, displayName, host);
    dialog.DoModal();
  }
  gAlertScope = saved;
  SetFieldEditorHost(editors);
  int16_t code = EndDefiningFields(document);
  if (host.trace) host.trace("define fields applied " + std::to_string(code));
  if (host.afterRun) host.afterRun();
  return true;
}

}  // namespace tabulo::fields_dialog
