// The layout order dialog (layout_order_dialog.h). Controls: 100 the list
// (a row's mark "[x]" when listed in the layouts menu), 101 the check box
// of the selected row, 102 Move Up, 103 Move Down, 1 OK, 2 Cancel.
#include "layout_order_dialog.h"

#include <windows.h>

#include <string>

#include "alert_wiring.h"
#include "browse_window.h"
#include "document_windows_face.h"
#include "event_log.h"
#include "layout_mode.h"
#include "layout_order_model.h"
#include "layout_popup.h"
#include "qv_dialog.h"

namespace tabulo::app {
namespace {

// Lets the user reorder a document's layouts and mark which ones the layouts menu lists. The
// command first commits the window's own layout changes and takes the document from its guests,
// then reads the order into a model. The dialog edits only that model, so Cancel drops the edits
// with it. After OK with a change, the model is applied, the window's layout list is rebuilt and
// the window is redrawn. Sharing is restored on each path that tried to take the document.
constexpr UINT kTemplate = 5020;
constexpr int kRows = 100, kListedBox = 101, kMoveUp = 102, kMoveDown = 103;

class CLayoutOrderDlg : public CQVDialog {
 public:
  explicit CLayoutOrderDlg(layout::LayoutOrderModel* model) : CQVDialog(kTemplate, nullptr, nullptr, 1), m_model(model) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    Fill(m_model->selected);
    ::SetFocus(::GetDlgItem(m_hWnd, kRows));
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // default control.
    return FALSE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    // LB_GETCURSEL gives -1 when no row is selected, hence the row >= 0 tests below.
    const int row = Selected();
    if (item == kRows && code == LBN_SELCHANGE) {
      Follow();
      return TRUE;
    }
    if (item == kListedBox && code == BN_CLICKED && row >= 0) {
      layout::SetLayoutRowListed(m_model, row, ::IsDlgButtonChecked(m_hWnd, kListedBox) == BST_CHECKED);
      Fill(row);
      return TRUE;
    }
    if ((item == kMoveUp || item == kMoveDown) && code == BN_CLICKED && row >= 0) {
      const int to = item == kMoveUp ? row - 1 : row + 1;
      // The sign is tested before the cast, since -1 as size_t would be huge. With 3 rows, moving
      // row 0 up gives -1 and moving row 2 down gives 3; both leave the model alone.
      if (to >= 0 && size_t(to) < m_model->rows.size()) {
        layout::MoveLayoutRow(m_model, row, to);
        Fill(to);
      }
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

 private:
  int Selected() const { return int(::SendDlgItemMessageA(m_hWnd, kRows, LB_GETCURSEL, 0, 0)); }

  // Refills the whole list from the model, because the mark is part of each row's text.
  // LB_SETCURSEL sends no LBN_SELCHANGE, so Follow is called directly.
  void Fill(int selected) {
    HWND list = ::GetDlgItem(m_hWnd, kRows);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const layout::LayoutOrderRow& row : m_model->rows) {
      const std::string text = (row.listed ? "[x]  " : "[  ]  ") + browse::LayoutNameForScreen(row.name);
      ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    }
    ::SendMessageA(list, LB_SETCURSEL, WPARAM(selected), 0);
    Follow();
  }

  // The check box and the buttons follow the selected row.
  void Follow() {
    const int row = Selected();
    const bool any = row >= 0 && size_t(row) < m_model->rows.size();
    ::EnableWindow(::GetDlgItem(m_hWnd, kListedBox), any);
    ::CheckDlgButton(m_hWnd, kListedBox, any && m_model->rows[size_t(row)].listed ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(m_hWnd, kMoveUp), any && row > 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, kMoveDown), any && size_t(row) + 1 < m_model->rows.size());
  }

  layout::LayoutOrderModel* m_model;
};

}  // namespace

int32_t LayoutOrderMenuCommand(shell::DocRecord* doc) {
  layout::WindowLayout* layout = browse::OpenedBrowseLayout(doc);
  layout::WindowLayoutList* list = browse::BrowseLayoutListOwner(doc);
  if (layout == nullptr || list == nullptr) return 0;
  // What the window changed of its layout goes to the file before the order is read.
  CommitLayoutChanges(doc);
  bool exclusive = true;
  if (!TakeDocumentFromGuests(*doc, &exclusive)) {
    RestoreDocumentSharing(*doc, exclusive);
    return 0;
  }
  int32_t written = 0;
  layout::LayoutOrderModel model;
  // Layout numbers count from 1: number 3 takes items[2]. A number of 0 or past the end gives an
  // empty name.
  const std::string current = layout->number > 0 && size_t(layout->number) <= list->list.items.size()
                                  ? list->list.items[size_t(layout->number - 1)].name
                                  : std::string();
  if (!layout::ReadLayoutOrder(&model, layout, current)) {
    ShowErrorAlert(kErrBadParameter);
  } else {
    CLayoutOrderDlg dialog(&model);
    if (dialog.DoModal() == IDOK && model.changed) {
      if (int16_t error = layout::ApplyLayoutOrder(model, layout)) {
        ShowErrorAlert(error);
      } else {
        written = 1;
      }
      // Runs after a failed apply too; the return value is 1 only when the apply succeeded.
      layout::RebuildWindowLayoutList(list, layout, browse::DefaultLayoutName());
      if (doc->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, TRUE);
    }
  }
  RestoreDocumentSharing(*doc, exclusive);
  LogEvent("layout order written %d now %d of %d flags %04X", written, int(layout->number), int(layout->layoutCount),
           layout->settings.viewFlags);
  return written;
}

}  // namespace tabulo::app
