// The deferred update list: a window whose paint may not run now (a script
// is running, a paint is already under way, the window's painting is
// suppressed) has its pending update area taken out of the system and kept
// here, one record per window, until it may be painted; then the area is
// given back and the system asks for the paint again. Regions and windows
// are the host's; the list only decides what is taken, united, given back
// and dropped, so the rules can be checked without a screen.
#pragma once
#include <cstddef>
#include <vector>

namespace tabulo::shell {

class UpdateRegionHost {
 public:
  using Window = void*;
  using Region = void*;
  virtual ~UpdateRegionHost() = default;
  // The window's pending update area in its client coordinates, the window
  // then validated; null when nothing is pending.
  virtual Region TakeUpdateRegion(Window window) = 0;
  // into := (into united with from) cut to the window's port rectangle.
  virtual void UniteClipped(Window window, Region into, Region from) = 0;
  virtual void GiveBack(Window window, Region region) = 0;  // the area becomes pending again
  virtual bool WindowExists(Window window) = 0;
  virtual void FreeRegion(Region region) = 0;
  // After a scroll by (dh, dv): the pending update area grows by a copy of
  // itself moved by (-dh, -dv), cut to the port rectangle.
  virtual void ExtendByMovedCopy(Window window, int dh, int dv) = 0;
};

class DeferredUpdateList {
 public:
  explicit DeferredUpdateList(UpdateRegionHost& host) : fHost(host) {}
  ~DeferredUpdateList() { Clear(); }

  void SuspendWindowUpdate(UpdateRegionHost::Window window);
  // Gives one window's area back, or (with null) every listed window's that
  // still exists; records of closed windows are dropped.
  void RestoreWindowUpdates(UpdateRegionHost::Window window);
  void ScrollUpdateRegion(UpdateRegionHost::Window window, int dh, int dv);
  // A closing window's record goes without giving anything back.
  void DropWindow(UpdateRegionHost::Window window);
  bool Holds(UpdateRegionHost::Window window) const;
  size_t Count() const { return fRecords.size(); }
  void Clear();

 private:
  struct Record {
    UpdateRegionHost::Window window;
    UpdateRegionHost::Region region;
  };
  UpdateRegionHost& fHost;
  std::vector<Record> fRecords;
};

}  // namespace tabulo::shell
