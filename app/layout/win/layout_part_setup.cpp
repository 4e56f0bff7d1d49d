// Layouts > Part Setup (template 5036): the layout's parts listed from the
// top by their labels; Create opens the part definition for a new part
// (placed by its kind, the objects below it moved down), Change the
// selected part's definition, Delete deletes it with its objects; the
// body's or a sub-summary's row dragged to another row moves the part
// there (part_setup_model.h says which drags may be tried). Each is a part
// action of its own: the next commits the one before, and after the dialog
// Undo takes the last one back.
#include <windows.h>

#include <string>
#include <vector>

#include "event_log.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "part_actions.h"
#include "part_setup_model.h"
#include "part_tool_drop.h"
#include "qv_dialog.h"

namespace tabulo::app {
namespace layout_mode {
namespace {

constexpr UINT kTemplate = 5036;
constexpr int kRows = 100, kCreate = 101, kChange = 102, kDelete = 103;
// Posted by the list when a press on one row was released over another.
constexpr UINT kRowDropped = WM_APP + 36;
constexpr char kOldProcProp[] = "TabuloPartRowsProc", kPressedProp[] = "TabuloPartRowsPressed";

int RowAt(HWND list, LPARAM point) {
  const LRESULT hit = ::SendMessageA(list, LB_ITEMFROMPOINT, 0, point);
  return HIWORD(hit) != 0 ? -1 : int(LOWORD(hit));
}

// The list's own procedure, watching for a press released on another row.
LRESULT CALLBACK RowsProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto old = reinterpret_cast<WNDPROC>(::GetPropA(list, kOldProcProp));
  if (message == WM_LBUTTONDOWN) {
    ::SetPropA(list, kPressedProp, reinterpret_cast<HANDLE>(intptr_t(RowAt(list, lParam) + 1)));
  } else if (message == WM_LBUTTONUP) {
    const int pressed = int(reinterpret_cast<intptr_t>(::GetPropA(list, kPressedProp))) - 1;
    const int released = RowAt(list, lParam);
    ::SetPropA(list, kPressedProp, nullptr);
    const LRESULT result = ::CallWindowProcA(old, list, message, wParam, lParam);
    if (pressed >= 0 && released >= 0 && released != pressed)
      ::PostMessageA(::GetParent(list), kRowDropped, WPARAM(pressed), LPARAM(released));
    return result;
  } else if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    ::RemovePropA(list, kOldProcProp);
    ::RemovePropA(list, kPressedProp);
  }
  return ::CallWindowProcA(old, list, message, wParam, lParam);
}

class CPartSetupDlg : public CQVDialog {
 public:
  CPartSetupDlg(shell::DocRecord* doc, layout::WindowLayout* layout)
      : CQVDialog(kTemplate, nullptr, nullptr, 1), m_doc(doc), m_layout(layout) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, kRows);
    ::SetPropA(list, kOldProcProp,
               reinterpret_cast<HANDLE>(::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RowsProc))));
    Fill(-1);
    ::SetFocus(list);
    return FALSE;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == kRowDropped) {
      Move(int(wParam), int(lParam));
      *pResult = 0;
      return TRUE;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    if (item == kRows && code == LBN_SELCHANGE) {
      Follow();
      return TRUE;
    }
    if (code == BN_CLICKED && (item == kCreate || item == kChange || item == kDelete)) {
      if (item == kCreate) Create();
      else if (item == kChange) Change();
      else Delete();
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

 private:
  int Selected() const { return int(::SendDlgItemMessageA(m_hWnd, kRows, LB_GETCURSEL, 0, 0)); }

  // The part action before the next one is done for good: the rows are
  // the parts as they stay.
  bool Begin() {
    if (!BeginPartAction(m_doc, m_layout)) return false;
    layout::CommitPartDeletion(m_layout, &WindowState(m_doc).partAction);
    m_rows = layout::PartSetupRows(m_layout->parts);
    return true;
  }

  void Fill(int selected) {
    m_rows = layout::PartSetupRows(m_layout->parts);
    HWND list = ::GetDlgItem(m_hWnd, kRows);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::string traced;
    for (const layout::PartSetupRow& row : m_rows) {
      const std::string text = PartLabelTextOf(m_doc, m_layout->parts[size_t(row.index)]);
      ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
      traced += " " + std::to_string(m_layout->parts[size_t(row.index)].type);
    }
    ::SendMessageA(list, LB_SETCURSEL, WPARAM(selected), 0);
    LogEvent("part setup rows%s selected %d", traced.c_str(), selected);
    // Where each row shows on the screen, for a drag from one to another.
    for (size_t i = 0; i < m_rows.size(); ++i) {
      RECT r{};
      if (::SendMessageA(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&r)) == LB_ERR) continue;
      POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ::ClientToScreen(list, &centre);
      LogEvent("part setup row %zu at %ld %ld", i, centre.x, centre.y);
    }
    Follow();
  }

  // Change and Delete follow the selection; with one, Change is the default.
  void Follow() {
    const int row = Selected();
    const bool any = row >= 0 && size_t(row) < m_rows.size();
    ::EnableWindow(::GetDlgItem(m_hWnd, kChange), any);
    ::EnableWindow(::GetDlgItem(m_hWnd, kDelete), any);
    SetDialogDefaultAndCancel(this, any ? kChange : IDOK, IDCANCEL);
  }

  // Create and Change leave the last action to Undo when their dialog is cancelled.
  void Create() {
    if (!MayEditWindowLayout(m_doc, true)) return;
    layout::PartRecord descriptor;
    layout::InitPartRecord(&descriptor, layout::kUnreadablePart);
    if (!RunPartDefinitionDialog(m_doc, m_layout, layout::kNewPartMode, -1, &descriptor) || !Begin()) return;
    const int16_t index = layout::CreatePart(m_layout, &WindowState(m_doc).partAction, descriptor);
    if (index < 0) return;
    EndPartAction(m_doc, m_layout, "created");
    LogPartKinds(m_layout, "created");
    Fill(-1);
  }

  void Change() {
    const int row = Selected();
    if (row < 0 || size_t(row) >= m_rows.size()) return;
    ChangePartViaDialog(m_doc, m_layout, m_rows[size_t(row)].index);
    Fill(row);
  }

  void Delete() {
    const int row = Selected();
    if (row < 0 || size_t(row) >= m_rows.size() || !Begin()) return;
    PartHost host;
    if (layout::DeletePart(m_layout, &WindowState(m_doc).partAction, host, m_rows[size_t(row)].index, false)) {
      EndPartAction(m_doc, m_layout, "deleted");
      LogPartKinds(m_layout, "deleted");
    }
    Fill(-1);
  }

  void Move(int from, int to) {
    LogEvent("part setup row %d dropped on %d", from, to);
    if (!Begin()) return;
    bool refused = false;
    const int16_t places = layout::PartSetupMovePlaces(m_rows, from, to, &refused);
    PartHost host;
    if (refused) host.ShowAlert(layout::kPartPlaceRefused);
    const bool moved = places != 0 && layout::MovePart(m_layout, &WindowState(m_doc).partAction, host,
                                                       m_rows[size_t(from)].index, places);
    if (moved) {
      EndPartAction(m_doc, m_layout, "moved");
      LogPartKinds(m_layout, "moved");
    }
    Fill(moved ? to : -1);
  }

  shell::DocRecord* m_doc;
  layout::WindowLayout* m_layout;
  std::vector<layout::PartSetupRow> m_rows;
};

}  // namespace
}  // namespace layout_mode

int32_t PartSetupCommand(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return 0;
  layout_mode::LayoutModeWindow& window = layout_mode::WindowState(doc);
  window.selectedPart = -1;
  RefreshLayoutSizePalette(doc);
  LogEvent("part setup open");
  layout_mode::CPartSetupDlg dialog(doc, layout);
  dialog.DoModal();
  LogEvent("part setup closed");
  ::SetFocus(static_cast<HWND>(doc->window));
  ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, TRUE);
  return 1;
}

}  // namespace tabulo::app
