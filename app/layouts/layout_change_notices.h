// What a window does with the host's notice that a layout of its file
// changed (each user of a shared file gets one for every other user's
// change): 8, a layout was added, and 10, one was deleted, change the
// window's count of layouts and make its list of layouts stale; any code
// but 8 naming the window's current layout marks it to be loaded again,
// which the window's periodic work does once no editing phase of its own
// is open. Notices arrive while the network is served, in the middle of
// whatever the window was doing, so nothing is loaded then.
#pragma once
#include <cstdint>

#include "window_layout.h"

namespace tabulo::layout {

constexpr uint8_t kLayoutAddedNotice = 8, kLayoutDeletedNotice = 10;

// What the notice asks of the window's drawing.
struct LayoutNoticeEffect {
  bool listStale = false;     // the layout pop-up and menus list again
  bool redrawContent = false; // layout mode shows another count or layout
};

// Applies the notice to the window's state; key is the changed layout's
// (length-prefixed, as the notice carried it).
LayoutNoticeEffect HandleLayoutChangeNotice(WindowLayout* layout, uint8_t code, const uint8_t* key, bool layoutMode);
// The periodic work's part: the current layout loaded again when a notice
// marked it and the window is not changing it itself. True when loaded.
bool ReloadNoticedLayout(WindowLayout* layout);

}  // namespace tabulo::layout
