// A window's layout list kept current: made when first asked for or after a
// change notice marked it stale, and patched item by item after one layout
// was added, renamed, hidden or deleted. A list whose size disagrees with
// the window's layout count is never patched: it is made anew.
#pragma once
#include <cstdint>
#include <string>

#include "layout_list.h"
#include "window_layout.h"

namespace tabulo::layout {

struct WindowLayoutList {
  LayoutNameList list;
  bool built = false;
  bool stale = false;
};

// Makes the list anew from the window's file; the window's position and its
// layout count follow the file. A window reading copies of the layouts (a
// guest's) reads copies of the file's names and order taken under the
// host's lock of the names; while the lock is refused the list stays as it
// was, still stale.
void RebuildWindowLayoutList(WindowLayoutList* owner, WindowLayout* layout, const std::string& defaultName);
// The list, made first when missing or stale.
const LayoutNameList& CurrentLayoutList(WindowLayoutList* owner, WindowLayout* layout, const std::string& defaultName);

// Refreshes (or, with remove, deletes) item number (1-based) for the layout
// key. A layout just added (one more than the list holds) is listed first as
// "?", until its name can be read. While the window holds the layout's lock
// its own data and unpublished hidden flag are the source, else the file's
// list entry, read under the host's lock of the names (refused: the item
// stays as it is).
void UpdateLayoutListItem(WindowLayoutList* owner, WindowLayout* layout, const uint8_t* key, int number, bool remove,
                          const std::string& defaultName);
// The name of a layout by its key (when not null) or its number; empty for
// a layout that does not exist.
std::string GetLayoutNameInList(WindowLayoutList* owner, WindowLayout* layout, const uint8_t* key, int number,
                                const std::string& defaultName);
// Whether layout number (1-based) is listed in the layouts menu; false for a
// number outside the file's layouts.
bool IsLayoutShownInMenu(WindowLayoutList* owner, WindowLayout* layout, int number, const std::string& defaultName);

}  // namespace tabulo::layout
