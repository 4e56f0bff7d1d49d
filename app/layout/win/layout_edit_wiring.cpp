// The editing phase of a window's layout as the program runs it: the
// rights come from the window's password and access flags, alerts from the
// resource library, and the field indexes (the usage index, the table-view
// variant made anew when the layout has one, and the tab order index when
// the layout keeps one) are written with the layout.
//
// The object lock of a shared file's layout is the host's: a guest asks its
// host for it, the host's own window takes it in its own lock table (a
// guest holding the layout refuses it with 3401); the commit's release
// tells the other users. A guest's window edits its copy of the layout and
// its commit publishes the copy to the host's file.
#include <cstring>

#include "browse/win/feature_calls.h"
#include "alert_wiring.h"
#include "browse_window.h"
#include "event_log.h"
#include "hosted_layouts.h"
#include "layout_arrange.h"
#include "layout_editing.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_publishing.h"
#include "layout_selection.h"
#include "layout_view_flags.h"
#include "loaded_layouts.h"
#include "password_check_wiring.h"
#include "password_document.h"
#include "tab_order_index.h"
#include "layout_indexes.h"

namespace tabulo::app {
namespace {

// Access bits of the window's flags: the current layout may not be seen,
// or only read.
constexpr uint32_t kLayoutNotViewable = 0x00004000, kLayoutReadOnly = 0x00080000;

class ProgramLayoutEditHost : public layout::LayoutEditHost {
 public:
  explicit ProgramLayoutEditHost(shell::DocRecord* doc) : doc_(doc) {}
  layout::LayoutEditRights Rights() override {
    layout::LayoutEditRights rights;
    const passwords::PasswordDocument* passwords = WindowPasswords(doc_);
    rights.mayEditLayouts =
        passwords == nullptr || (passwords->current.privileges & passwords::kChangeLayoutsPrivilege) != 0;
    rights.noLayoutStore = doc_->openState.readOnly;
    rights.notViewable = (doc_->docFlags & kLayoutNotViewable) != 0;
    rights.readOnly = (doc_->docFlags & kLayoutReadOnly) != 0;
    return rights;
  }
  void ShowAlert(int16_t code) override {
    LogEvent("layout alert %d", code);
    ShowErrorAlert(code);
  }
  bool Ask(int16_t code) override { return Alerts().AskErrorAlert(code); }
  int16_t LockRequest(int16_t request, const uint8_t* key) override {
    // A guest asks its host; a file this program shares is locked in its
    // own table, where a guest may hold the layout; a file it alone holds
    // needs no lock.
    return layout::RequestLayoutLock(doc_->fileSlot, request, key);
  }
  void EndSelection(layout::WindowLayout* layout) override {
    layout::EndEditingSelection(layout, layout_mode::ReleasedPictureUse(doc_));
  }
  bool RebuildFieldIndexes(layout::WindowLayout* layout) override {
    // The table-view variant is made anew from the layout as it stands.
    int16_t variantError = 0;
    if (!browse::WriteLayoutIndexes(layout, true, &variantError)) {
      LogEvent("layout indexes not written %d", variantError);
      return false;
    }
    // A stored tab order follows the objects' stored words.
    if (!layout::ReadTabOrderIndex(layout->layoutSlot, layout->key).empty())
      return layout::RebuildTabOrderIndex(layout->layoutSlot, layout->key, layout->id);
    return true;
  }

 private:
  shell::DocRecord* doc_;
};

layout::WindowLayout* LayoutOf(shell::DocRecord* doc) {
  browse::BrowseSources sources;
  return doc != nullptr && browse::BrowseSourcesOf(doc, &sources) ? sources.layout : nullptr;
}

}  // namespace

bool MayEditWindowLayout(shell::DocRecord* doc, bool withAlerts) {
  layout::WindowLayout* layout = LayoutOf(doc);
  if (layout == nullptr) return false;
  ProgramLayoutEditHost host(doc);
  return layout::MayEditLayout(layout, host, withAlerts);
}

bool MayStoreTableChanges(shell::DocRecord* doc) {
  layout::WindowLayout* layout = LayoutOf(doc);
  if (layout == nullptr || doc->fileSlot != doc->ownSlot) return false;
  const layout::LayoutEditRights rights = ProgramLayoutEditHost(doc).Rights();
  return rights.mayEditLayouts && !rights.noLayoutStore && !rights.notViewable && !rights.readOnly &&
         !(layout->settings.viewFlags & layout::kViewClosedToChanges);
}

void CommitLayoutChanges(shell::DocRecord* doc) {
  // Called while the window closes: a window whose file failed to open has
  // no layout to commit, and its state must not be made now.
  layout::WindowLayout* layout = browse::OpenedBrowseLayout(doc);
  if (layout == nullptr) return;
  // A text being typed ends first: an empty one is not kept.
  EndLayoutTextEditing(doc);
  // So does an embedded object open in layout mode: its changes are stored
  // (a container's object of browse mode stays, through a print run too).
  if (doc->mode == shell::kLayoutMode) browse::EndFieldOleObject(doc);
  // A part action still pending is done: the file never keeps its marks.
  layout_mode::CommitPartChange(doc, layout);
  if (!layout->changed) return;
  ProgramLayoutEditHost host(doc);
  const int16_t error = layout::CommitLayoutChanges(layout, host, false);
  // What Undo kept belongs to the phase that ended: no layout command is
  // offered any more.
  ForgetLayoutModeWindow(doc);
  if (doc->undoKind >= layout::kUndoNewObject && doc->undoKind <= layout::kUndoLock) doc->undoKind = 0;
  LogEvent("layout committed %d counter %04X", error, layout::GetLayoutChangeCounter(layout->fileSlot, layout->key));
  if (error != 0) ShowErrorAlert(error);
}

bool ChangeWindowViewFlag(shell::DocRecord* doc, int bit, bool toggle, bool value) {
  layout::WindowLayout* layout = LayoutOf(doc);
  if (layout == nullptr) return false;
  ProgramLayoutEditHost host(doc);
  layout::ViewFlagRequest request;
  request.bit = bit;
  request.toggle = toggle;
  request.value = value;
  request.layoutMode = doc->mode == shell::kLayoutMode;
  const shell::ScriptErrorState& script = ScriptErrors();
  request.quiet = script.scriptRunning && script.errorCapture;
  bool applied = false;
  const int16_t error = layout::SetLayoutViewFlag(layout, host, request, &applied);
  LogEvent("layout view flag %d applied %d flags %04X error %d", bit, int(applied), layout->settings.viewFlags,
           int(error));
  if (error != 0) ShowErrorAlert(error);
  return applied;
}

}  // namespace tabulo::app
