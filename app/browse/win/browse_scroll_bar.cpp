// The window's vertical scroll bar over the record display's scrolling.
#include "browse_scroll_bar.h"

#include <windows.h>

#include <algorithm>
#include <map>

#include "big_scroll_value.h"
#include "browse_window.h"
#include "event_log.h"
#include "status_area.h"

namespace tabulo::browse {
namespace {

std::map<const shell::DocRecord*, BigScrollValue>& Bars() {
  static std::map<const shell::DocRecord*, BigScrollValue> bars;
  return bars;
}

// The horizontal bars: child scroll bar controls in the bottom bar's row.
std::map<const shell::DocRecord*, HWND>& AcrossBars() {
  static std::map<const shell::DocRecord*, HWND> bars;
  return bars;
}

constexpr int kHorizontalBarId = 1;

bool ShowsRecords(const shell::DocRecord* doc) {
  return doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode;
}

void UpdateHorizontalBar(shell::DocRecord* doc) {
  auto found = AcrossBars().find(doc);
  int32_t position = 0, maximum = 0, page = 0;
  if (found == AcrossBars().end() || !BrowseHorizontalScroll(doc, &position, &maximum, &page)) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nPage = UINT(std::max(page, int32_t(1)));
  info.nMax = int(maximum + int32_t(info.nPage) - 1);
  info.nPos = int(position);
  SCROLLINFO old{};
  old.cbSize = sizeof old;
  old.fMask = SIF_RANGE | SIF_PAGE;
  ::GetScrollInfo(found->second, SB_CTL, &old);
  ::SetScrollInfo(found->second, SB_CTL, &info, TRUE);
  if (old.nMax != info.nMax || old.nPage != info.nPage)
    app::LogEvent("browse across range %d page %d", int(maximum), int(page));
  // Without a range the bar takes no clicks.
  ::EnableScrollBar(found->second, SB_CTL, maximum > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

}  // namespace

void UpdateBrowseScrollBar(shell::DocRecord* doc) {
  int32_t position = 0, maximum = 0, page = 0;
  if (doc == nullptr || doc->window == nullptr || !BrowseVerticalScroll(doc, &position, &maximum, &page)) return;
  BigScrollValue& bar = Bars()[doc];
  int32_t oldNative = bar.NativeValue(), oldMaximum = bar.NativeMaximum();
  int16_t oldDivisor = bar.divisor;
  bar.SetMaximum(maximum);
  bar.SetValue(position);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nPage = UINT(std::max(page / bar.divisor, 1));
  // The bar reaches nMax - nPage + 1: the native maximum.
  info.nMax = int(bar.NativeMaximum() + int32_t(info.nPage) - 1);
  info.nPos = int(bar.NativeValue());
  // The bar is always shown (disabled without a range), so that the window's
  // content keeps its width whatever the record.
  ::SetScrollInfo(static_cast<HWND>(doc->window), SB_VERT, &info, TRUE);
  UpdateHorizontalBar(doc);
  if (oldNative != bar.NativeValue() || oldMaximum != bar.NativeMaximum() || oldDivisor != bar.divisor)
    app::LogEvent("browse scroll bar %d of %d page %d", int(position), int(maximum), int(page));
}

bool BrowseThumbMoved(shell::DocRecord* doc, bool horizontal) {
  if (doc == nullptr || doc->window == nullptr) return false;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS | SIF_RANGE;
  if (horizontal) {
    auto across = AcrossBars().find(doc);
    if (across == AcrossBars().end() || !::GetScrollInfo(across->second, SB_CTL, &info)) return false;
    return BrowseScrollAcrossTo(doc, info.nTrackPos);
  }
  auto found = Bars().find(doc);
  if (found == Bars().end()) return false;
  if (!::GetScrollInfo(static_cast<HWND>(doc->window), SB_VERT, &info)) return false;
  return BrowseScrollTo(doc, found->second.FromNative(info.nTrackPos, info.nMin));
}

bool PlaceBrowseHorizontalBar(shell::DocRecord* doc) {
  if (doc == nullptr || doc->window == nullptr) return false;
  auto found = AcrossBars().find(doc);
  if (!ShowsRecords(doc)) {
    if (found != AcrossBars().end()) ::ShowWindow(found->second, SW_HIDE);
    return false;
  }
  StatusRect place = HorizontalBarPlace(doc);
  HWND parent = static_cast<HWND>(doc->window);
  bool placed = found == AcrossBars().end();
  if (placed) {
    HWND bar = ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_HORZ, place.left, place.top, place.Width(),
                                 place.Height(), parent, reinterpret_cast<HMENU>(INT_PTR(kHorizontalBarId)),
                                 reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
    if (bar == nullptr) return false;
    found = AcrossBars().emplace(doc, bar).first;
    UpdateHorizontalBar(doc);
  }
  RECT now{};
  ::GetWindowRect(found->second, &now);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
  if (now.left != place.left || now.top != place.top || now.right != place.right || now.bottom != place.bottom) {
    ::MoveWindow(found->second, place.left, place.top, place.Width(), place.Height(), TRUE);
    placed = true;
  }
  if (placed) app::LogEvent("browse across bar at %d %d %d %d", place.top, place.left, place.bottom, place.right);
  if (!::IsWindowVisible(found->second)) ::ShowWindow(found->second, SW_SHOWNA);
  return true;
}

void ForgetBrowseScrollBar(const shell::DocRecord* doc) {
  Bars().erase(doc);
  auto across = AcrossBars().find(doc);
  if (across == AcrossBars().end()) return;
  if (::IsWindow(across->second)) ::DestroyWindow(across->second);
  AcrossBars().erase(across);
}

}  // namespace tabulo::browse
