// A view flag of a window's layout (layout_view_flags.h).
#include "layout_view_flags.h"

#include "layout_store_writer.h"

namespace tabulo::layout {

bool MayStoreLayoutChanges(const LayoutEditRights& rights) {
  return rights.mayEditLayouts && !rights.noLayoutStore && !rights.notViewable && !rights.readOnly;
}

int16_t SetLayoutViewFlag(WindowLayout* layout, LayoutEditHost& host, const ViewFlagRequest& request, bool* applied) {
  *applied = false;
  if (request.layoutMode) {
    // Saved with the layout when layout mode commits it.
    if (!MayEditLayout(layout, host, true)) return 0;
    ApplyViewFlagBit(&layout->settings.viewFlags, request.bit, request.toggle, request.value);
    *applied = true;
    return 0;
  }
  // Its answer is not needed: the phase it opens (or not) decides where the change goes.
  if (!request.quiet) static_cast<void>(MayEditLayout(layout, host, false));
  ApplyViewFlagBit(&layout->settings.viewFlags, request.bit, request.toggle, request.value);
  *applied = true;
  if (layout->changed) return CommitLayoutChanges(layout, host, false);
  // Without a phase the user's rights are asked here: the file never takes
  // a change the user may not store.
  if (!MayStoreLayoutChanges(host.Rights())) return 0;
  return SaveLayoutSettings(layout->layoutSlot, layout->key, layout->settings);
}

}  // namespace tabulo::layout
