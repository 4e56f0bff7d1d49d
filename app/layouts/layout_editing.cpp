// The editing phase of a window's layout (layout_editing.h).
#include "layout_editing.h"

#include <cstring>

#include "os/engine_errors.h"
#include "layout_arrange.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_parts.h"
#include "layout_publishing.h"
#include "layout_selection.h"
#include "layout_store_writer.h"
#include "layout_view_flags.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "storage_facade.h"

namespace tabulo::layout {
namespace {

bool RefusedByRights(const LayoutEditRights& rights) { return !MayStoreLayoutChanges(rights); }

bool SeparateSlot(const WindowLayout& layout) { return layout.layoutSlot != layout.fileSlot; }

bool DataInFile(const WindowLayout& layout) {
  core::StoreKey dataKey;
  return LayoutDataKey(layout.key, dataKey) && core::NodeCursor(layout.fileSlot, dataKey).open();
}

// Writes what the window holds of the layout to its layout slot.
int16_t WriteLayout(WindowLayout* layout, LayoutEditHost& host) {
  if (!host.RebuildFieldIndexes(layout)) return kErrWriteFailed;
  if (int16_t error = SaveLayoutSettings(layout->layoutSlot, layout->key, layout->settings); error != 0) return error;
  if (!SaveLayoutObjects(layout->id)) return kErrWriteFailed;
  // Objects moved into another part belong to that part's list now.
  RebuildPartObjectLists(&layout->parts, layout->id);
  if (!SaveLayoutParts(&layout->parts, layout->id)) return kErrWriteFailed;
  return kEngineNoErr;
}

void CopyListEntryBack(const WindowLayout& layout) {
  core::StoreKey listKey;
  // An entry not copied back is copied afresh by the next editing phase.
  if (LayoutListEntryKey(layout.key, listKey))
    static_cast<void>(core::StoreCopyTree(layout.fileSlot, listKey, layout.layoutSlot, listKey, false));
}

}  // namespace

void EndEditingSelection(WindowLayout* layout, const PictureUse& pictureReleased) {
  PurgeClearedObjects(layout->id, pictureReleased);
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layout->id, &count);
  DeselectAllObjects(ObjectArray{records, count});
  ClearChangedMarks(ObjectArray{records, count});
}

bool MayEditLayout(WindowLayout* layout, LayoutEditHost& host, bool withAlerts) {
  if (layout->changed) return true;
  if (layout->id < 0 || layout->key[0] == 0) return false;
  if (RefusedByRights(host.Rights())) {
    if (withAlerts) {
      host.ShowAlert(kLayoutChangeNotAllowed);
      return false;
    }
    // A view change the user may not store: kept in this window alone.
    layout->changed = true;
    layout->windowCopyOnly = true;
    return true;
  }
  if (layout->settings.viewFlags & kViewClosedToChanges) {
    host.ShowAlert(kLayoutClosedToChanges);
    return false;
  }
  if (!withAlerts) {
    // A view change is written with the layout; a copy apart from the file
    // is published only when the user says so.
    if (!SeparateSlot(*layout) || !host.Ask(kPublishLayoutQuestion)) {
      layout->changed = true;
      return true;
    }
  }
  if (host.LockRequest(kLockLayoutRequest, layout->key) != 0) {
    host.ShowAlert(kLayoutBeingChanged);
    return false;
  }
  if (!DataInFile(*layout)) {
    // Releasing the lock: one the host could not release ends with this guest's session.
    (void)host.LockRequest(kUnlockLayoutRequest, layout->key);
    host.ShowAlert(kLayoutDeleted);
    return false;
  }
  layout->changed = true;
  layout->lockHeld = true;
  if (SeparateSlot(*layout) && !LayoutCopyIsCurrent(*layout)) {
    // The copy is made afresh under the lock: what another user published
    // before it is what this change starts from. (A copy that is the last
    // publish is kept, with the selection made in it.)
    uint8_t key[8];
    std::memcpy(key, layout->key, layout->key[0] + 1);
    UnloadWindowLayout(layout);
    DropLayoutCopy(layout, key);
    SwitchToLayout(layout, key);
    if (layout->id < 0) {
      // Releasing the lock: one the host could not release ends with this guest's session.
      (void)host.LockRequest(kUnlockLayoutRequest, layout->key);
      layout->changed = layout->lockHeld = false;
      host.ShowAlert(kLayoutDeleted);
      return false;
    }
  }
  return true;
}

int16_t CommitLayoutChanges(WindowLayout* layout, LayoutEditHost& host, bool keepSession) {
  if (!layout->changed) return kEngineNoErr;
  host.EndSelection(layout);
  if (layout->windowCopyOnly) {
    if (!keepSession) {
      layout->changed = false;
      layout->windowCopyOnly = false;
    }
    return kEngineNoErr;
  }
  if (layout->id >= 0)
    if (int16_t error = WriteLayout(layout, host)) return error;
  if (keepSession) return kEngineNoErr;
  if (layout->lockHeld) {
    int16_t error = host.LockRequest(kPublishLockRequest, layout->key);
    if (error == 0) error = PublishLayout(layout->fileSlot, layout->layoutSlot, layout->key);
    // The copy is the publish now: its list entry follows the file's (an
    // entry left behind only has the next editing phase copy afresh).
    if (error == 0 && SeparateSlot(*layout)) CopyListEntryBack(*layout);
    // Releasing the lock: one the host could not release ends with this guest's session.
    (void)host.LockRequest(kUnlockLayoutRequest, layout->key);
    layout->lockHeld = false;
    // Written but not published: the next commit writes again.
    if (error != 0) return error;
  }
  layout->changed = false;
  return kEngineNoErr;
}

}  // namespace tabulo::layout
