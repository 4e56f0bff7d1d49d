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
//
// Then a pickers dialog: a list picker (source 1001, destination list 1002,
// Move/Clear 1003, Move All 1004, Clear All 1005) and an edit picker (source
// 1011, edit 1012, Move/Clear 1013, no Move All, Clear All 1015) over lists of
// font names. It writes "item <id> l t r b" (screen rectangles), "rowheight
// <n>", "ready pickers"; "moved <names>" and "cleared <names>" for each move
// of the application's data; "state <text> <on|off> <on|off> <on|off> |
// <text> <on|off> <on|off>" (the Move/Clear text and enabled state, Move All,
// Clear All of each picker, "-" for a missing button) whenever it changed
// after a message; and at the end "pickers result <n>".

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "demo_startup.h"
#include "xapp.h"
#include "xdialog.h"
#include "xlistctrl.h"
#include "xlistpicker.h"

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

// The rows of one picker list: font names.
class NameRows : public XListDataSpec {
 public:
  std::vector<std::string> names;

  long GetItemText(long row, long, char* buffer, long size) override {
    if (row < 0 || row >= static_cast<long>(names.size()) || size <= 0) return 0;
    lstrcpynA(buffer, names[size_t(row)].c_str(), static_cast<int>(size));
    return static_cast<long>(std::strlen(buffer));
  }
  void Append(const std::string& name) {
    names.push_back(name);
    InsertItem(static_cast<long>(names.size()) - 1, nullptr, -1, CWinListCtrlStyle(), 0);
  }
  std::string Take(long row) {
    std::string name = names[size_t(row)];
    names.erase(names.begin() + row);
    DeleteItem(row, 1);
    return name;
  }
};

// Moves the rows chosen in one list (all rows with `all`) to the end of another.
std::string MoveRows(CWinListCtrl* from, NameRows& fromRows, NameRows& toRows, bool all) {
  std::vector<long> rows;
  for (int row = all ? 0 : from->GetNextSelection(-1); row >= 0 && row < static_cast<int>(fromRows.names.size());
       row = all ? row + 1 : from->GetNextSelection(row))
    rows.push_back(row);
  std::string moved;
  std::vector<std::string> names;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) names.insert(names.begin(), fromRows.Take(*row));
  for (const std::string& name : names) {
    toRows.Append(name);
    moved += name + " ";
  }
  return moved;
}

class DemoStdPicker : public XStdListPicker {
 public:
  DemoStdPicker(NameRows& source, NameRows& destination)
      : XStdListPicker(1001, 1002, 1003, 1004, 1005), fSource(source), fDestination(destination) {}
  void OnMove() override {
    Say("moved %s", MoveRows(GetSrcList(), fSource, fDestination, false).c_str());
    XStdListPicker::OnMove();
  }
  void OnMoveAll() override {
    Say("moved %s", MoveRows(GetSrcList(), fSource, fDestination, true).c_str());
    XStdListPicker::OnMoveAll();
  }
  void OnClear() override {
    Say("cleared %s", MoveRows(GetDstList(), fDestination, fSource, false).c_str());
    XStdListPicker::OnClear();
  }
  void OnClearAll() override {
    Say("cleared %s", MoveRows(GetDstList(), fDestination, fSource, true).c_str());
    XStdListPicker::OnClearAll();
  }

 private:
  NameRows& fSource;
  NameRows& fDestination;
};

// Collects the chosen names into the edit, separated by commas.
class DemoEditPicker : public XEditListPicker {
 public:
  explicit DemoEditPicker(NameRows& source) : XEditListPicker(1011, 1012, 1013, -1, 1015), fSource(source) {}
  void OnMove() override {
    HWND edit = ::GetDlgItem(GetOwnerWnd()->m_hWnd, 1012);
    char text[256] = {};
    ::GetWindowTextA(edit, text, sizeof text);
    std::string collected = text;
    std::string moved;
    for (int row = GetSrcList()->GetNextSelection(-1); row >= 0; row = GetSrcList()->GetNextSelection(row)) {
      collected += (collected.empty() ? "" : ",") + fSource.names[size_t(row)];
      moved += fSource.names[size_t(row)] + " ";
    }
    ::SetWindowTextA(edit, collected.c_str());
    Say("moved %s", moved.c_str());
    XEditListPicker::OnMove();
  }
  void OnMoveAll() override { XEditListPicker::OnMoveAll(); }
  void OnClearAll() override {
    Say("cleared all");
    XEditListPicker::OnClearAll();
  }

 private:
  NameRows& fSource;
};

class PickerDemoDialog : public XDialog {
 public:
  PickerDemoDialog() : XDialog(701u, nullptr, nullptr), stdPicker(source, destination), editPicker(editSource) {}
  NameRows source;
  NameRows destination;
  NameRows editSource;
  DemoStdPicker stdPicker;
  DemoEditPicker editPicker;

  BOOL OnInitDialog() override {
    if (!stdPicker.Initialize(this) || !editPicker.Initialize(this)) return FALSE;
    XDialog::OnInitDialog();
    for (CWinListCtrl* list : {stdPicker.GetSrcList(), stdPicker.GetDstList(), editPicker.GetSrcList()}) {
      if (list == nullptr) return FALSE;
      list->SingleColumn("Font", LVCFMT_LEFT, 120, 0, 0);
    }
    source.names = {"Arial", "Courier", "Symbol", "Times"};
    editSource.names = {"Arial", "Courier", "Symbol"};
    source.SetItemCount(static_cast<long>(source.names.size()));
    editSource.SetItemCount(static_cast<long>(editSource.names.size()));
    stdPicker.OnInitDialog(&source, &destination);  // the lists take the rows, the buttons are set
    editPicker.OnInitDialog(&editSource);
    for (int id : {1001, 1002, 1003, 1004, 1005, 1011, 1012, 1013, 1015}) {
      RECT rect{};
      ::GetWindowRect(::GetDlgItem(m_hWnd, id), &rect);
      Say("item %d %ld %ld %ld %ld", id, rect.left, rect.top, rect.right, rect.bottom);
    }
    RECT row{};
    stdPicker.GetSrcList()->GetItemRect(0, &row, LVIR_BOUNDS);
    RECT list{};
    ::GetWindowRect(stdPicker.GetSrcList()->m_hWnd, &list);
    POINT first{row.left, row.top};
    ::ClientToScreen(stdPicker.GetSrcList()->m_hWnd, &first);
    Say("firstrow %ld rowheight %ld", first.y - list.top, row.bottom - row.top);
    SayState();
    Say("ready pickers");
    return TRUE;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    ++fDepth;
    const BOOL handled = XDialog::OnWndMsg(message, wParam, lParam, pResult);
    if (--fDepth == 0 && m_hWnd != nullptr && ::IsWindow(m_hWnd) && !fState.empty()) SayState();
    return handled;
  }

 private:
  std::string Button(int id, bool withText) const {
    HWND button = ::GetDlgItem(m_hWnd, id);
    if (button == nullptr) return "-";
    char text[64] = {};
    ::GetWindowTextA(button, text, sizeof text);
    const std::string state = ::IsWindowEnabled(button) ? "on" : "off";
    return withText ? std::string(text) + " " + state : state;
  }
  void SayState() {
    const std::string state = Button(1003, true) + " " + Button(1004, false) + " " + Button(1005, false) + " | " +
                              Button(1013, true) + " " + Button(1015, false);
    if (state == fState) return;
    fState = state;
    Say("state %s", state.c_str());
  }
  int fDepth = 0;
  std::string fState;
};

class ListDemoApp : public XApp {
 public:
  BOOL InitInstance() override {
    if (!XApp::InitInstance()) return FALSE;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    {
      ListDemoDialog dialog;
      Say("result %d", static_cast<int>(dialog.DoModal()));
    }
    PickerDemoDialog pickers;
    Say("pickers result %d", static_cast<int>(pickers.DoModal()));
    return FALSE;
  }
};

ListDemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-list-demo"); }
