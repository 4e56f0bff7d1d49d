// A demonstration of the owner-drawn list control for list_demo_test.sh. A
// dialog shows six rows (Alpha, Beta, a separator, Gamma, Delta, a
// separator) in three columns, the first with check boxes, the third with
// every movable row's drag handle, drawn from the program's own list data.
// It writes, one line each:
//   "list l t r b", "row <n> l t r b" and "header <n> l t r b" (screen
//   rectangles), "checkbox <x>" (screen x inside the first column's check
//   boxes), "handle <x>" (screen x inside the handles), "ready";
//   "dragging <row>" each time a dragged row reaches another row;
//   "selchange focus <row> selected <rows>" for each message 1529,
//   "checks <names>" for each WM_COMMAND with code 40 (the checked rows),
//   "move <from> <to>" and "order <names>" for each MoveItem of the list data,
//   "sort <sub-item> <ascending>" and "order <names>" for each sort,
//   and at the end "result <n>".

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "demo_startup.h"
#include "xapp.h"
#include "xlistctrl.h"

namespace {

struct Row {
  std::string name;
  std::string size;
  int checked;
};

class DemoListData : public XListDataSpec {
 public:
  std::vector<Row> rows = {{"Alpha", "3", 0}, {"Beta", "1", 1},  {"\r\r\r", "", 0},
                           {"Gamma", "2", 1}, {"Delta", "5", 0}, {"\r\r\r", "", 0}};

  long GetItemText(long row, long column, char* buffer, long size) override {
    if (row < 0 || row >= static_cast<long>(rows.size()) || size <= 0) return 0;
    const std::string& text = column == 0 ? rows[size_t(row)].name : column == 1 ? rows[size_t(row)].size : std::string();
    lstrcpynA(buffer, text.c_str(), static_cast<int>(size));
    return static_cast<long>(std::strlen(buffer));
  }
  long GetItemImage(long row, long column) override { return column == 2 && IsItemMoveable(row) != 0 ? 0 : -1; }
  int GetCheck(long row, long column) override { return column == 0 ? rows[size_t(row)].checked : 0; }
  void SetCheck(long row, long column, int check, int redraw) override {
    if (column == 0) rows[size_t(row)].checked = check;
    XListDataSpec::SetCheck(row, column, check, redraw);
  }
  int IsItemSeparator(long row) override { return rows[size_t(row)].name == "\r\r\r" ? 1 : 0; }
  int IsItemMoveable(long row) override { return IsItemSeparator(row) == 0 ? 1 : 0; }
  void MoveItem(long from, long to) override {
    Row moved = rows[size_t(from)];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, moved);
    Say("move %ld %ld", from, to);
    SayOrder();
    XListDataSpec::MoveItem(from, to);
  }
  int Sort(long column, int ascending) override {
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const Row& a, const Row& b) {
      const std::string& x = column == 0 ? a.name : a.size;
      const std::string& y = column == 0 ? b.name : b.size;
      return ascending != 0 ? x < y : y < x;
    });
    Say("sort %ld %d", column, ascending);
    SayOrder();
    return 1;
  }
  void SayOrder() const {
    std::string order;
    for (const Row& row : rows) order += (row.name == "\r\r\r" ? std::string("-") : row.name) + " ";
    Say("order %s", order.c_str());
  }
  std::string Checked() const {
    std::string names;
    for (const Row& row : rows) {
      if (row.checked != 0) names += row.name + " ";
    }
    return names;
  }
};

void SayRect(const char* what, int index, RECT rect, HWND from) {
  ::MapWindowPoints(from, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  if (index < 0) {
    Say("%s %ld %ld %ld %ld", what, rect.left, rect.top, rect.right, rect.bottom);
  } else {
    Say("%s %d %ld %ld %ld %ld", what, index, rect.left, rect.top, rect.right, rect.bottom);
  }
}

// Tells where a dragged row is each time it reaches another row.
class DemoList : public CWinListCtrl {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT result = CWinListCtrl::WindowProc(message, wParam, lParam);
    // After the mouse's and the timer's messages, not the list view's own.
    if (message != WM_LBUTTONDOWN && message != WM_MOUSEMOVE && message != WM_TIMER) return result;
    const int row = IsDragging() != 0 ? GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row != fSaid) {
      fSaid = row;
      if (row >= 0) Say("dragging %d", row);
    }
    return result;
  }

 private:
  int fSaid = -1;
};

// The drag handle: three dark bars on the list's white.
HIMAGELIST MakeHandleImages() {
  HIMAGELIST images = ::ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, 16, 16};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  for (int bar = 0; bar < 3; ++bar) {
    RECT line{2, 3 + bar * 4, 14, 5 + bar * 4};
    ::FillRect(dc, &line, static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH)));
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ImageList_Add(images, bitmap, nullptr);
  ::DeleteObject(bitmap);
  return images;
}

class ListDemoDialog : public CDialog {
 public:
  ListDemoDialog() : CDialog(700u) {}
  ~ListDemoDialog() override {
    if (images != nullptr) ::ImageList_Destroy(images);
  }
  DemoList list;
  DemoListData data;
  HIMAGELIST images = nullptr;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (!list.SubclassDlgItem(1000, this)) return FALSE;
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 140, 0, 1);
    list.InsertColumn(1, "Size", LVCFMT_RIGHT, 60, 1, 0);
    list.InsertColumn(2, "", LVCFMT_LEFT, 30, 2, 0);
    images = MakeHandleImages();
    list.SetImageList(images, LVSIL_SMALL);
    list.EnableReorder(1, 2);
    list.SetDragCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32645)));  // north-south arrows
    data.AddListCtrl(&list);
    data.SetItemCount(static_cast<long>(data.rows.size()));
    RECT rect{};
    ::GetWindowRect(list.m_hWnd, &rect);
    Say("list %ld %ld %ld %ld", rect.left, rect.top, rect.right, rect.bottom);
    for (int row = 0; row < list.GetItemCount(); ++row) {
      list.GetItemRect(row, &rect, LVIR_BOUNDS);
      SayRect("row", row, rect, list.m_hWnd);
    }
    HWND header = list.GetHeaderCtrl();
    for (int column = 0; column < list.GetColumnCount(); ++column) {
      ::SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
      SayRect("header", column, rect, header);
    }
    list.GetItemRect(0, &rect, LVIR_BOUNDS);
    POINT box{rect.left + 2 + 6, rect.top};
    ::ClientToScreen(list.m_hWnd, &box);
    Say("checkbox %ld", box.x);
    POINT handle{rect.left + 140 + 60 + 2 + 8, rect.top};
    ::ClientToScreen(list.m_hWnd, &handle);
    Say("handle %ld", handle.x);
    ::SetFocus(list.m_hWnd);
    Say("ready");
    return FALSE;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kWinListSelChangeMessage) {
      const auto* change = reinterpret_cast<const CWinListSelChange*>(lParam);
      std::string selected;
      for (int row = change->control->GetNextSelection(-1); row >= 0; row = change->control->GetNextSelection(row))
        selected += std::to_string(row) + " ";
      Say("selchange focus %d selected %s", change->control->GetFocusItem(), selected.c_str());
      return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == kWinListChecksChanged && LOWORD(wParam) == 1000) {
      Say("checks %s", data.Checked().c_str());
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

class ListDemoApp : public XApp {
 public:
  BOOL InitInstance() override {
    if (!XApp::InitInstance()) return FALSE;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    ListDemoDialog dialog;
    Say("result %d", static_cast<int>(dialog.DoModal()));
    return FALSE;
  }
};

ListDemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-list-demo"); }
