// The host's layout change notices at a window (layout_change_notices.h).
#include "layout_change_notices.h"

#include <cstring>

#include "layout_keys.h"
#include "store_key.h"

namespace tabulo::layout {

LayoutNoticeEffect HandleLayoutChangeNotice(WindowLayout* layout, uint8_t code, const uint8_t* key, bool layoutMode) {
  LayoutNoticeEffect effect;
  // The notice came from another copy: a key no layout can have is no
  // layout of this window's.
  const bool usable = key != nullptr && key[0] > 0 && IsShortKey(key);
  if (code == kLayoutAddedNotice) {
    ++layout->layoutCount;
    effect.listStale = true;
    effect.redrawContent = layoutMode;
    return effect;
  }
  if (code == kLayoutDeletedNotice) {
    if (layout->layoutCount > 0) --layout->layoutCount;
    if (layout->number > layout->layoutCount) layout->number = layout->layoutCount;
    effect.listStale = true;
  }
  if (!usable) return effect;
  if (core::KeyCompare(key, layout->key)) {
    layout->reloadPending = true;
  } else {
    // A copy of another layout is made anew at its next use.
    DropLayoutCopy(layout, key);
    effect.redrawContent = effect.redrawContent || layoutMode;
  }
  return effect;
}

bool ReloadNoticedLayout(WindowLayout* layout) {
  // A window that is changing the layout holds it: what it has is the
  // newest, and its own commit comes first.
  if (!layout->reloadPending || layout->changed) return false;
  layout->reloadPending = false;
  uint8_t key[8] = {};
  std::memcpy(key, layout->key, layout->key[0] + 1u);
  UnloadWindowLayout(layout);
  DropLayoutCopy(layout, key);
  // A deleted layout gives way to its neighbour, as the file answers.
  SwitchToLayout(layout, key);
  return layout->id >= 0;
}

}  // namespace tabulo::layout
