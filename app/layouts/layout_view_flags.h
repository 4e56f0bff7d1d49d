// A view flag of a window's layout changed from a command (form, list or
// table view, the text ruler) and kept where the user's rights allow. In
// layout mode the editing phase must open (its alerts shown) and the flag
// goes with the next commit. Elsewhere the editing phase is opened without
// alerts (unless a script runs without them) and the change is committed
// at once; when no phase opened it is written into the window's layout
// slot alone. A user who may not store layout changes (no layout
// privilege, a read-only or hidden layout, no layout store) changes the
// window's copy and nothing else.
#pragma once
#include <cstdint>

#include "layout_editing.h"
#include "window_layout.h"

namespace tabulo::layout {

struct ViewFlagRequest {
  int bit = 9;
  bool toggle = false;
  bool value = false;
  bool layoutMode = false;  // the window is in layout mode
  bool quiet = false;       // a script runs without alerts
};

// Whether layout changes of the user may be written at all.
bool MayStoreLayoutChanges(const LayoutEditRights& rights);

// 0 with *applied set when the flag changed (false: refused in layout
// mode, the alert shown); an engine error when the commit or the settings'
// write failed (the window's copy holds the change).
[[nodiscard]] int16_t SetLayoutViewFlag(WindowLayout* layout, LayoutEditHost& host, const ViewFlagRequest& request,
                                        bool* applied);

}  // namespace tabulo::layout
