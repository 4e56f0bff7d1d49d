// The window's vertical scroll bar over the record display's scrolling.
#include "browse_scroll_bar.h"

#include <windows.h>

#include <algorithm>
#include <map>

#include "big_scroll_value.h"
#include "browse_window.h"
#include "event_log.h"

namespace tabulo::browse {
namespace {

std::map<const shell::DocRecord*, BigScrollValue>& Bars() {
  static std::map<const shell::DocRecord*, BigScrollValue> bars;
  return bars;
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
  if (oldNative != bar.NativeValue() || oldMaximum != bar.NativeMaximum() || oldDivisor != bar.divisor)
    app::LogEvent("browse scroll bar %d of %d page %d", int(position), int(maximum), int(page));
}

bool BrowseThumbMoved(shell::DocRecord* doc) {
  auto found = Bars().find(doc);
  if (doc == nullptr || doc->window == nullptr || found == Bars().end()) return false;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS | SIF_RANGE;
  if (!::GetScrollInfo(static_cast<HWND>(doc->window), SB_VERT, &info)) return false;
  return BrowseScrollTo(doc, found->second.FromNative(info.nTrackPos, info.nMin));
}

void ForgetBrowseScrollBar(const shell::DocRecord* doc) { Bars().erase(doc); }

}  // namespace tabulo::browse
