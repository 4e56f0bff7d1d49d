// Suspending, uniting, giving back and dropping windows' pending updates.
#include "deferred_updates.h"

#include <algorithm>

namespace tabulo::shell {

// Holds at most one region per window, in the order the windows were first suspended, and owns it
// until it is freed. SuspendWindowUpdate moves a pending area in, uniting it with one already
// held; RestoreWindowUpdates moves it back out, while DropWindow and Clear discard it. The host
// must outlive the list, whose destructor frees regions through it.
void DeferredUpdateList::SuspendWindowUpdate(UpdateRegionHost::Window window) {
  if (window == nullptr) return;
  UpdateRegionHost::Region taken = fHost.TakeUpdateRegion(window);
  if (taken == nullptr) return;
  for (Record& record : fRecords) {
    if (record.window != window) continue;
    fHost.UniteClipped(window, record.region, taken);
    fHost.FreeRegion(taken);
    return;
  }
  fRecords.push_back(Record{window, taken});
}

void DeferredUpdateList::RestoreWindowUpdates(UpdateRegionHost::Window window) {
  // Records are taken out before their areas go back, so a paint the
  // give-back starts finds the list in order.
  std::vector<Record> due;
  // A null window makes the test false for every record, so the whole list falls due; the stable
  // partition keeps its order.
  auto keep = std::stable_partition(fRecords.begin(), fRecords.end(), [window](const Record& record) {
    return window != nullptr && record.window != window;
  });
  due.assign(keep, fRecords.end());
  fRecords.erase(keep, fRecords.end());
  for (const Record& record : due) {
    if (fHost.WindowExists(record.window)) fHost.GiveBack(record.window, record.region);
    // Freed after a give-back too, so GiveBack must not keep the region.
    fHost.FreeRegion(record.region);
  }
}

void DeferredUpdateList::ScrollUpdateRegion(UpdateRegionHost::Window window, int dh, int dv) {
  // The held area has to be pending again first, or the moved copy would leave it out.
  RestoreWindowUpdates(window);
  fHost.ExtendByMovedCopy(window, dh, dv);
}

void DeferredUpdateList::DropWindow(UpdateRegionHost::Window window) {
  for (auto it = fRecords.begin(); it != fRecords.end(); ++it) {
    if (it->window != window) continue;
    fHost.FreeRegion(it->region);
    fRecords.erase(it);
    return;
  }
}

bool DeferredUpdateList::Holds(UpdateRegionHost::Window window) const {
  return std::any_of(fRecords.begin(), fRecords.end(), [window](const Record& r) { return r.window == window; });
}

void DeferredUpdateList::Clear() {
  for (const Record& record : fRecords) fHost.FreeRegion(record.region);
  fRecords.clear();
}

}  // namespace tabulo::shell
