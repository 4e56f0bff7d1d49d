// The pop-up list window: its geometry from the items, the field and the
// room on the screen, the window pair, the list manager's list filled with
// the items (busy cursor, Escape stops a long fill), and the list window's
// input.
#include "popup_list_window.h"

#include <algorithm>

#include "alert_wiring.h"
#include "key_events.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "progress.h"

namespace tabulo::browse {
namespace {

// Lists over items that are each a row's own text: rows stored, separators
// drawn for "-" rows, and those rows dimmed so that none is chosen.
constexpr uint32_t kStoredItemRows = kLMSeparators | kLMStoredRows | kLMDimmable;
constexpr int kListChild = 1;

LMList ListOf(HWND rows) { return reinterpret_cast<LMList>(::GetWindowLongPtrA(rows, GWLP_USERDATA)); }

uint32_t Ticks() { return ::GetTickCount() * 60 / 1000; }

// The window's rectangle on the screen: under the field, cut to the larger
// of the rooms below and above it, moved left and up into the usable area
// (above the field when it would cover the field).
RECT PlaceList(const RECT& field, const RECT& usable, int width, int lineHeight, int* rows) {
  const int below = usable.bottom - (field.bottom + 3) - 5, above = field.top - 3 - 5 - usable.top;
  const int room = std::max(below, above);
  if (room < *rows * lineHeight) *rows = std::max(1, room / lineHeight);
  RECT r{field.left, field.bottom + 3, field.left + width, field.bottom + 3 + *rows * lineHeight + 5};
  if (r.right > usable.right) ::OffsetRect(&r, -std::min<LONG>(r.right - usable.right, r.left - usable.left), 0);
  if (r.bottom > usable.bottom) {
    ::OffsetRect(&r, 0, usable.bottom - r.bottom);
    if (r.top < field.bottom) ::OffsetRect(&r, 0, (field.top - 3) - r.bottom);
  }
  return r;
}

// Adds one row per item; false when a row cannot be added or the user
// pressed Escape meanwhile.
bool FillList(LMList list, const std::vector<std::string>& items) {
  shell::Progress& progress = app::ProgressWindows();
  shell::ProgressRecord* busy = nullptr;
  progress.BeginBusy(&busy, true);
  bool filled = true;
  for (size_t i = 0; i < items.size() && filled; ++i) {
    unsigned char cell[256] = {uint8_t(std::min<size_t>(items[i].size(), 255))};
    std::copy_n(items[i].data(), cell[0], cell + 1);
    const int32_t row = int32_t(i);
    filled = LMAddRows(list, row, 1) && LMSetCell(list, row, cell) &&
             (items[i] != "-" || LMSetCellFlag(list, row, kLMCodeDimmed, 1)) &&
             progress.CheckUserAbort(busy, int32_t(i));
  }
  progress.DisposeProgress(&busy);
  return filled;
}

}  // namespace

RECT GetScreenArea() {
  if (::GetSystemMetrics(SM_CMONITORS) > 1) {
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN), top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  }
  return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

bool ShowPopupListWindow(const PopupListRequest& request, PopupListWindow* out) {
  *out = PopupListWindow();
  if (request.items.empty()) return false;
  RECT client, screen = GetScreenArea(), usable;
  ::GetClientRect(request.frame, &client);
  ::MapWindowPoints(request.frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
  if (!::IntersectRect(&usable, &client, &screen)) return false;
  HFONT font = ::CreateFontIndirectA(&request.font);
  if (font == nullptr) return false;
  // Rows as tall as the list manager makes them in this font; the widest
  // of as many items as a tall screen could show.
  HDC dc = ::GetDC(request.frame);
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  const int lineHeight = std::max<int>((metrics.tmAscent + metrics.tmDescent + 1) & ~1, 2);
  const size_t measured =
      std::min(request.items.size(), size_t(std::max<LONG>((usable.bottom - usable.top) / 60, 1)));
  int widest = 0;
  SIZE extent{};
  for (size_t i = 0; i < measured; ++i) {
    ::GetTextExtentPoint32A(dc, request.items[i].c_str(), int(request.items[i].size()), &extent);
    widest = std::max<int>(widest, extent.cx);
  }
  ::GetTextExtentPoint32A(dc, "$", 1, &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(request.frame, dc);
  int width = std::max<int>(widest + extent.cx + ::GetSystemMetrics(SM_CXVSCROLL), request.field.right - request.field.left);
  width = std::min<int>(width, usable.right - usable.left);
  int rows = std::max<int>(int(measured), 5);
  const RECT place = PlaceList(request.field, usable, width, lineHeight, &rows);
  // The window (owned by the frame, above the document windows) gives the
  // list its font when the list manager asks for it.
  PopupListWindow open;
  open.font = font;
  open.lineHeight = lineHeight;
  open.window = ::CreateWindowExA(WS_EX_TOOLWINDOW, "QVPRO5POPUPLIST", "", WS_POPUP | WS_BORDER, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top + 2, request.frame, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
  if (open.window != nullptr) {
    ::SetWindowLongPtrA(open.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(font));
    RECT inside;
    ::GetClientRect(open.window, &inside);
    open.rows = ::CreateWindowExA(0, kPopupListRowsClass, "", WS_CHILD | WS_VISIBLE, 0, 0, inside.right, inside.bottom,
                                  open.window, HMENU(kListChild), ::GetModuleHandleA(nullptr), nullptr);
  }
  if (open.rows != nullptr) open.list = LMNewList(open.window, nullptr, kListChild, 0, 0, 0, 0x4, true);
  if (open.list != nullptr) {
    (**open.list).flags |= kStoredItemRows;
    ::SetWindowLongPtrA(open.rows, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(open.list));
  }
  if (open.list == nullptr || !FillList(open.list, request.items)) {
    DisposePopupListWindow(&open);
    return false;
  }
  if (request.selected >= 0) {
    LMSelectRow(open.list, request.selected, true);
    LMScrollToSelection(open.list);
  }
  ::SetWindowPos(open.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  ::SetFocus(open.rows);
  *out = open;
  return true;
}

void DisposePopupListWindow(PopupListWindow* open) {
  if (open->rows != nullptr) ::SetWindowLongPtrA(open->rows, GWLP_USERDATA, 0);
  if (open->list != nullptr) LMDisposeList(&open->list, false);
  if (open->window != nullptr) ::DestroyWindow(open->window);
  if (open->font != nullptr) ::DeleteObject(open->font);
  *open = PopupListWindow();
}

int PopupListSelection(const PopupListWindow& open) {
  int32_t row = -1;
  return open.list != nullptr && LMGetSelection(open.list, &row) && LMIsRowHighlightable(open.list, row) ? row : -1;
}

LRESULT CALLBACK PopupListRowsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LMList list = ListOf(window);
  if (list == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      ::BeginPaint(window, &paint);
      ::EndPaint(window, &paint);
      LMUpdate(list);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      LMDrawFocus(list);
      return 0;
    case WM_KEYDOWN: {
      // The keys that end the list end it after this message.
      shell::PopupListKey key;
      if (shell::TranslatePopupListKey(int(wParam), int32_t(lParam), ::GetKeyState(VK_SHIFT) < 0,
                                       ::GetKeyState(VK_CONTROL) < 0, &key)) {
        ::PostMessageA(::GetParent(window), message, wParam, lParam);
        return 0;
      }
      uint8_t character = 0, code = 0;
      if (LMNavigationKey(wParam, &character, &code)) LMKey(list, LMKeyEvent{character, code, 0, Ticks()});
      return 0;
    }
    case WM_CHAR:
      if (wParam >= 32 && wParam != 127) LMKey(list, LMKeyEvent{uint8_t(wParam), 0, 0, Ticks()});
      return 0;
    case WM_VSCROLL: {
      const int16_t part = LMScrollPartOf(LOWORD(wParam), true);
      if (part != 0) LMScrollAction(list, part, HIWORD(wParam), 2);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ::SetFocus(window);
      const int32_t point = int32_t(uint32_t(LOWORD(lParam)) << 16 | HIWORD(lParam));
      LMClick(list, point, message == WM_LBUTTONDBLCLK);
      // A row chosen (not a separator) ends the list with it.
      int32_t row = -1;
      if (LMLastAction != kLMActionScrollBar && LMGetSelection(list, &row) && LMIsRowHighlightable(list, row))
        ::PostMessageA(::GetParent(window), WM_COMMAND, MAKEWPARAM(kListChild, LBN_DBLCLK), LPARAM(window));
      return 0;
    }
    default: return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace tabulo::browse
