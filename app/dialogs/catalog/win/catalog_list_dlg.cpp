// The catalog list dialog over its model.
#include "catalog_list_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "xresource.h"

namespace tabulo::catalog_list {

namespace {

// Item `item` (counted from 1) of a string list of the resource library.
std::string ListItemText(int16_t list, int item) {
  // The item comes as a length byte followed by up to 255 characters, so 256 bytes hold the
  // longest one. The buffer starts zeroed, so a list or item that writes nothing yields an empty
  // string.
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(item));
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string WithCount(std::string text, int count) {
  // Only the first "^0" is replaced, and a text without it comes back unchanged: "^0 shown" with a
  // count of 12 becomes "12 shown".
  const size_t at = text.find("^0");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

}  // namespace

std::string ItemText(HWND dialog, int item) {
  HWND control = ::GetDlgItem(dialog, item);
  int length = ::GetWindowTextLengthA(control);
  // One byte more than the length, because GetWindowTextA counts the terminating null in the size
  // it is given. For 5 characters the buffer is 6 bytes, and the resize below drops the null
  // again.
  std::string text(size_t(length) + 1, '\0');
  ::GetWindowTextA(control, text.data(), length + 1);
  text.resize(size_t(length));
  return text;
}

// TRUE marks the WPARAM as a control handle instead of a direction. Going through the dialog
// manager also moves the default button's border, which a bare SetFocus would leave behind.
void FocusItem(HWND dialog, int item) { ::SendMessageA(dialog, WM_NEXTDLGCTL, WPARAM(::GetDlgItem(dialog, item)), TRUE); }

bool DragListRows::Attach(HWND list) {
  if (!::MakeDragList(list)) return false;
  // The drag list's message number is known only at run time. Until this succeeds m_message stays
  // 0 and Handle turns every message away.
  m_message = ::RegisterWindowMessageA("commctrl_DragListMsg");
  return true;
}

bool DragListRows::Handle(HWND dialog, UINT message, LPARAM lParam, int rowCount,
                          const std::function<void(int from, int to)>& moved, LRESULT* result) {
  if (m_message == 0 || message != m_message) return false;
  const auto* info = reinterpret_cast<const DRAGLISTINFO*>(lParam);
  LRESULT answer = 0;
  switch (info->uNotification) {
    case DL_BEGINDRAG:
      // The start row is kept across the later notifications of the same drag. A press outside the
      // rows gives -1, and the FALSE answered for it keeps the drag from starting.
      m_from = ::LBItemFromPt(info->hWnd, info->ptCursor, FALSE);
      answer = m_from >= 0 ? TRUE : FALSE;
      break;
    case DL_DRAGGING:
      ::DrawInsert(dialog, info->hWnd, ::LBItemFromPt(info->hWnd, info->ptCursor, TRUE));
      answer = DL_MOVECURSOR;
      break;
    case DL_DROPPED: {
      ::DrawInsert(dialog, info->hWnd, -1);
      int to = ::LBItemFromPt(info->hWnd, info->ptCursor, TRUE);
      // A drop that hits no row goes to the end: with 5 rows `to` becomes 4. With no rows it stays
      // -1 and the next test drops it, as it does a row let go on itself.
      if (to < 0 && m_from >= 0) to = rowCount - 1;
      if (m_from >= 0 && to >= 0 && to != m_from) moved(m_from, to);
      m_from = -1;
      break;
    }
    default: m_from = -1; break;
  }
  ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, answer);
  // A dialog procedure's return value normally says only that the message was handled, so the list
  // box reads its answer from DWLP_MSGRESULT. The same value goes to a caller that asks for it.
  if (result) *result = answer;
  return true;
}

void EnableItem(HWND dialog, int item, bool on) { ::EnableWindow(::GetDlgItem(dialog, item), on ? TRUE : FALSE); }

std::string TrimTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string FileNameOfPath(const std::string& path) {
  // The colon counts as a separator too, so "C:report" gives "report". A path that ends in a
  // separator gives an empty name.
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void TakeActivationBack(HWND dialog) {
  ::SetForegroundWindow(dialog);
  ::SetActiveWindow(dialog);
}

CCatalogListDlg::CCatalogListDlg(UINT templateId, core::DocRecord* document, CatalogListModel* model,
                                 const std::string& fileName, int16_t viewTexts, int16_t countList, int countItem)
    : CQVDialog(templateId, nullptr, nullptr, 1),
      m_document(document),
      m_model(model),
      m_viewTexts(viewTexts),
      m_countList(countList),
      m_countItem(countItem) {
  uint8_t texts[4][256] = {};
  // The parameter texts are length-prefixed, so the name is cut to the 255 bytes that one length
  // byte can count. Index 2 is what "^2" in the title stands for.
  texts[2][0] = uint8_t(std::min<size_t>(fileName.size(), 255));
  std::memcpy(texts[2] + 1, fileName.data(), texts[2][0]);
  SetParamTexts(texts[0], texts[1], texts[2], texts[3]);
  SetSubstitution(1);
}

// The model is loaded before any window exists, so a refusal shows at most an alert; a code of 0
// ends silently. Closing the dialog returns IDCANCEL as well, so a caller learns of changes from
// IsModified and not from this result.
INT_PTR CCatalogListDlg::DoModal() {
  int16_t alert = 0;
  if (!m_model->Load(&alert)) {
    if (alert != 0) LoadRefused(alert);
    return IDCANCEL;
  }
  return CQVDialog::DoModal();
}

BOOL CCatalogListDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  const int stops[2] = {116, 200};
  ::SendDlgItemMessageA(m_hWnd, kObjectList, LB_SETTABSTOPS, 2, LPARAM(stops));
  // The custom view is the last one and is included: if its number is 3, items 4 to 7 are added.
  // The position in the drop list is thus the view's number, which ViewChosen relies on.
  for (int view = 0; view <= m_model->customView(); ++view)
    ::SendDlgItemMessageA(m_hWnd, kViewPopup, CB_ADDSTRING, 0, LPARAM(ListItemText(m_viewTexts, 4 + view).c_str()));
  ::SendDlgItemMessageA(m_hWnd, kViewPopup, CB_SETCURSEL, WPARAM(m_model->view()), 0);
  // Rows are dragged to a new place.
  m_drag.Attach(::GetDlgItem(m_hWnd, kObjectList));
  // This default lasts only until the Fill below, whose UpdateButtons makes Edit or New the
  // default.
  SetDialogDefaultAndCancel(this, IDCANCEL, IDCANCEL);
  Fill(m_model->RowCount() > 0 ? 0 : -1);
  FocusItem(m_hWnd, kObjectList);
  // FALSE tells the dialog manager that the focus is already set; TRUE would move it away from the
  // list.
  return FALSE;
}

void CCatalogListDlg::Fill(int select) {
  HWND list = ::GetDlgItem(m_hWnd, kObjectList);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // Rows are added in the model's order, so an index in the list box is also a row of the model,
  // as CurrentRow assumes.
  for (int row = 0; row < m_model->RowCount(); ++row) ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(RowText(row).c_str()));
  // After the last of 5 rows is deleted, a request for row 4 becomes row 3. An empty model gives
  // -1, which clears the selection. Setting the selection by message sends no LBN_SELCHANGE, hence
  // the explicit UpdateButtons at the end.
  if (select >= m_model->RowCount()) select = m_model->RowCount() - 1;
  ::SendMessageA(list, LB_SETCURSEL, WPARAM(select), 0);
  ::SetDlgItemTextA(m_hWnd, kCountText, WithCount(ListItemText(m_countList, m_countItem), m_model->RowCount()).c_str());
  UpdateButtons();
}

int CCatalogListDlg::CurrentRow() const {
  int row = int(::SendDlgItemMessageA(m_hWnd, kObjectList, LB_GETCURSEL, 0, 0));
  return row >= 0 && row < m_model->RowCount() ? row : -1;
}

void CCatalogListDlg::UpdateButtons() {
  const bool current = CurrentRow() >= 0;
  for (int item : {int(kEditButton), int(kDuplicateButton), int(kDeleteButton)}) EnableItem(m_hWnd, item, current);
  SetDialogDefaultAndCancel(this, current ? kEditButton : kNewButton, IDCANCEL);
}

// Works on the model and the drop list only, so the caller must refill the list with the row
// returned. In view 0 that is the row passed in; after a switch to the custom order it is the last
// row.
int CCatalogListDlg::ShowAdded(int row) {
  m_modified = true;
  // New rows stay where they were put: the view becomes the custom order.
  if (m_model->view() != 0) {
    m_model->SetView(m_model->customView(), true);
    ::SendDlgItemMessageA(m_hWnd, kViewPopup, CB_SETCURSEL, WPARAM(m_model->customView()), 0);
    row = m_model->RowCount() - 1;
  }
  return row;
}

void CCatalogListDlg::DuplicateRows() {
  const int row = CurrentRow();
  if (row < 0) return;
  const int added = DuplicateObject(row);
  if (added < 0) return;
  Fill(ShowAdded(added));
  // Fill has to come first: it selects the copy and so enables Edit, which could not take the
  // focus while disabled.
  FocusItem(m_hWnd, kEditButton);
}

void CCatalogListDlg::DeleteRows() {
  const int row = CurrentRow();
  if (row < 0 || !ConfirmDelete()) return;
  DeleteObject(row);
  m_modified = true;
  // The same index now holds the row that followed the deleted one, or the new last row after
  // clamping. When no row is left, Edit is disabled and the focus goes to New instead.
  Fill(row);
  FocusItem(m_hWnd, CurrentRow() >= 0 ? kEditButton : kNewButton);
}

void CCatalogListDlg::ViewChosen() {
  const int choice = int(::SendDlgItemMessageA(m_hWnd, kViewPopup, CB_GETCURSEL, 0, 0));
  if (choice < 0 || choice > m_model->customView()) return;
  uint8_t key[6] = {};
  // The current object is remembered by key, because SetView can change its row number. A length
  // byte still 0 afterwards means that nothing was selected, and then nothing is selected in the
  // new view either.
  if (CurrentRow() >= 0) std::memcpy(key, m_model->KeyAt(CurrentRow()), sizeof key);
  // View 0 and the custom order are always ascending; the other views keep the direction in use.
  const bool ascending = choice == 0 || choice == m_model->customView() ? true : m_model->ascending();
  m_model->SetView(choice, ascending);
  m_modified = true;
  Fill(key[0] != 0 ? m_model->FindRow(key) : -1);
}

BOOL CCatalogListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam), code = HIWORD(wParam);
  switch (item) {
    case kNewButton: if (code == BN_CLICKED) NewObject(); return TRUE;
    case kEditButton: if (code == BN_CLICKED && CurrentRow() >= 0) EditObject(CurrentRow()); return TRUE;
    case kDuplicateButton: if (code == BN_CLICKED) DuplicateRows(); return TRUE;
    case kDeleteButton: if (code == BN_CLICKED) DeleteRows(); return TRUE;
    case kObjectList:
      if (code == LBN_SELCHANGE) UpdateButtons();
      if (code == LBN_DBLCLK && CurrentRow() >= 0) EditObject(CurrentRow());
      return TRUE;
    case kViewPopup: if (code == CBN_SELCHANGE) ViewChosen(); return TRUE;
    default: break;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

BOOL CCatalogListDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The callback runs inside Handle, before it returns. The model is changed first, then the drop
  // list shows the custom order, and the refill keeps the moved row selected at its new place.
  const bool dragged = m_drag.Handle(m_hWnd, message, lParam, m_model->RowCount(), [this](int from, int to) {
    m_model->MoveRow(from, to);
    m_modified = true;
    ::SendDlgItemMessageA(m_hWnd, kViewPopup, CB_SETCURSEL, WPARAM(m_model->customView()), 0);
    Fill(to);
  }, result);
  if (dragged) return TRUE;
  if (message == WM_VKEYTOITEM && LOWORD(wParam) != 0 &&
      (LOWORD(wParam) == VK_DELETE || LOWORD(wParam) == VK_BACK || LOWORD(wParam) == VK_CLEAR)) {
    DeleteRows();
    // -2 tells the list box that the key has been dealt with completely, so it does nothing more
    // with it.
    if (result) *result = -2;
    return TRUE;
  }
  return CQVDialog::OnWndMsg(message, wParam, lParam, result);
}

void CCatalogListDlg::OnCancel() {
  m_closingKey = CatalogId();
  // The key is read before the model closes, while the selection still matches its rows. A failed
  // Close is reported, but the dialog ends all the same.
  if (CurrentRow() >= 0) std::memcpy(m_closingKey.key, m_model->KeyAt(CurrentRow()), sizeof m_closingKey.key);
  if (int16_t error = m_model->Close()) LoadRefused(error);
  EndDialog(IDCANCEL);
}

}  // namespace tabulo::catalog_list
