// tqdb guest's move step (tqdb_layout_edit.h).
#include "tqdb_layout_edit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosted_layouts.h"
#include "layout_editing.h"
#include "layout_indexes.h"
#include "layout_publishing.h"
#include "layout_selection.h"
#include "loaded_layouts.h"
#include "tqdb_engine.h"
#include "window_layout.h"

namespace {

namespace layout = tabulo::layout;
using tqdb::ErrorText;
using tqdb::Fail;
using tqdb::PathFromHex;

// What a guest's window asks while it edits: the host's locks, the indexes
// written with the layout, alerts printed.
class GuestEditHost : public layout::LayoutEditHost {
 public:
  explicit GuestEditHost(int16_t slot) : slot_(slot) {}
  layout::LayoutEditRights Rights() override { return {}; }
  // The code is kept instead of shown, so that GuestMoveLayout can print it after a refusal. A
  // later alert replaces an earlier one.
  void ShowAlert(int16_t code) override { alert = code; }
  // Nobody is there to answer during a command, so each question counts as answered with yes.
  bool Ask(int16_t) override { return true; }
  int16_t LockRequest(int16_t request, const uint8_t* key) override {
    return layout::RequestLayoutLock(slot_, request, key);
  }
  void EndSelection(layout::WindowLayout* window) override { layout::EndEditingSelection(window); }
  bool RebuildFieldIndexes(layout::WindowLayout* window) override {
    int16_t error = 0;
    return tabulo::browse::WriteLayoutIndexes(window, true, &error);
  }
  int16_t alert = 0;

 private:
  int16_t slot_;
};

bool ParseMove(const std::string& argument, uint8_t* key, int16_t* dh, int16_t* dv) {
  const size_t first = argument.find(':'), second = argument.find(':', first == std::string::npos ? 0 : first + 1);
  if (first == std::string::npos || second == std::string::npos) return false;
  std::string bytes;
  // One to six bytes are taken, which leaves room in the caller's zeroed 8-byte buffer. For
  // "0105:10:-4" the key is 01 05, dh is 10 and dv is -4.
  if (!PathFromHex(argument.substr(0, first), &bytes) || bytes.empty() || bytes.size() > 6) return false;
  std::memcpy(key, bytes.data(), bytes.size());
  *dh = int16_t(std::atoi(argument.substr(first + 1, second - first - 1).c_str()));
  *dv = int16_t(std::atoi(argument.substr(second + 1).c_str()));
  return true;
}

}  // namespace

// The steps follow an editing session: load a copy, get leave to edit, select, move, commit,
// unload. Once the layout is open, each outcome passes the unload at the end.
int GuestMoveLayout(int16_t slot, int16_t copySlot, const std::string& argument) {
  uint8_t key[8] = {};
  int16_t dh = 0, dv = 0;
  if (!ParseMove(argument, key, &dh, &dv)) return Fail("bad step move:" + argument);
  layout::WindowLayout window;
  if (!layout::OpenWindowLayoutCopy(&window, slot, copySlot, key) || window.id < 0)
    return Fail("no layout " + argument.substr(0, argument.find(':')));
  GuestEditHost host(slot);
  int status = 0;
  // A refused edit prints the alert and leaves the status at 0.
  if (!layout::MayEditLayout(&window, host, true)) {
    std::printf("alert %d\n", int(host.alert));
  } else {
    int16_t count = 0;
    layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(window.id, &count);
    const layout::ObjectArray objects{records, count};
    // The rectangle spans nearly the whole 16-bit coordinate range, so it serves as a selection of
    // everything.
    layout::SelectObjectsInRect(objects, {-32000, -32000, 32000, 32000}, true);
    const int16_t moved = layout::MoveSelectedObjects(objects, dh, dv);
    if (int16_t error = layout::CommitLayoutChanges(&window, host, false)) {
      status = Fail("the commit failed: " + ErrorText(error));
    } else {
      // The counter is read from the host's slot after the commit, so it shows the published
      // layout and not the guest's copy.
      std::printf("moved %d counter %04X\n", int(moved), unsigned(layout::GetLayoutChangeCounter(slot, key)));
    }
  }
  std::fflush(stdout);
  layout::UnloadWindowLayout(&window);
  return status;
}
