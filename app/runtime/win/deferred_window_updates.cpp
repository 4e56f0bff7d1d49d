// The deferred update list over Windows regions and the emulated windows'
// update areas.
#include "deferred_window_updates.h"

#include <memory>

#include "deferred_updates.h"
#include "own_update_area.h"
#include "xml_window.h"

namespace tabulo::app {
namespace {

// The list passes windows and regions as untyped pointers; these two casts turn them back into
// Windows handles.
HWND AsWindow(void* window) { return static_cast<HWND>(window); }
HRGN AsRegion(void* region) { return static_cast<HRGN>(region); }

// Each method does one region step for the deferred update list. Regions cross this interface as
// raw handles, so whoever holds one must end it with FreeRegion.
class WindowsUpdateRegions : public shell::UpdateRegionHost {
 public:
  // Hands over the pending area as a new region the caller then owns, or null when the handle is
  // no longer a window or nothing is pending.
  Region TakeUpdateRegion(Window window) override {
    HWND hwnd = AsWindow(window);
    if (!::IsWindow(hwnd)) return nullptr;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // ERROR is 0 and NULLREGION is 1, so this one test covers both a failed call and an empty
    // area; the unused region is deleted at once.
    if (::GetUpdateRgn(hwnd, region, FALSE) <= NULLREGION) {
      ::DeleteObject(region);
      return nullptr;
    }
    // Put off for the window itself; its controls paint as usual.
    toolbox::ValidateOwnArea(hwnd, nullptr);
    // The emulated window would post its own area again at its next update.
    if (WindowPtr emulated = XMLWindow::GetWindowPtr(hwnd); emulated != nullptr && emulated->port.updateRgn != nullptr)
      ::SetRectRgn(emulated->port.updateRgn, 0, 0, 0, 0);
    return region;
  }
  // Grows `into` in place by `from`, then cuts it to the client area as it is now, so parts
  // outside a window that has shrunk are dropped. `from` is left as it was.
  void UniteClipped(Window window, Region into, Region from) override {
    ::CombineRgn(AsRegion(into), AsRegion(into), AsRegion(from), RGN_OR);
    RECT client{};
    ::GetClientRect(AsWindow(window), &client);
    HRGN port = ::CreateRectRgnIndirect(&client);
    ::CombineRgn(AsRegion(into), AsRegion(into), port, RGN_AND);
    ::DeleteObject(port);
  }
  // InvalidateRgn adds to whatever is already pending, and the region still belongs to the caller.
  // FALSE asks for no background erase.
  void GiveBack(Window window, Region region) override { ::InvalidateRgn(AsWindow(window), AsRegion(region), FALSE); }
  bool WindowExists(Window window) override { return ::IsWindow(AsWindow(window)) != FALSE; }
  void FreeRegion(Region region) override { ::DeleteObject(AsRegion(region)); }
  // Adds the pending area, moved by -dh, -dv, to what is pending. With dh 5, a strip pending from
  // 10 to 20 is also invalidated from 5 to 15, so 5 to 20 is then pending.
  void ExtendByMovedCopy(Window window, int dh, int dv) override {
    HWND hwnd = AsWindow(window);
    HRGN pending = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetUpdateRgn(hwnd, pending, FALSE) > NULLREGION) {
      ::OffsetRgn(pending, -dh, -dv);
      RECT client{};
      ::GetClientRect(hwnd, &client);
      HRGN port = ::CreateRectRgnIndirect(&client);
      ::CombineRgn(pending, pending, port, RGN_AND);
      ::DeleteObject(port);
      ::InvalidateRgn(hwnd, pending, FALSE);
    }
    ::DeleteObject(pending);
  }
};

// Declared before gList, which is built on it, so at program exit it is destroyed after the list.
WindowsUpdateRegions gRegions;
std::unique_ptr<shell::DeferredUpdateList> gList;

// Made at first use, so a call that comes before InitDeferredUpdates or after FreeDeferredUpdates
// works on a new list instead of a null pointer.
shell::DeferredUpdateList& List() {
  if (!gList) gList = std::make_unique<shell::DeferredUpdateList>(gRegions);
  return *gList;
}

}  // namespace

void InitDeferredUpdates() { List().Clear(); }
void FreeDeferredUpdates() { gList.reset(); }
void SuspendWindowUpdate(HWND window) { List().SuspendWindowUpdate(window); }
void RestoreWindowUpdates(HWND window) { List().RestoreWindowUpdates(window); }
void ScrollUpdateRegion(HWND window, int dh, int dv) { List().ScrollUpdateRegion(window, dh, dv); }
void DropWindowUpdates(HWND window) { List().DropWindow(window); }
bool WindowUpdateSuspended(HWND window) { return List().Holds(window); }

}  // namespace tabulo::app
