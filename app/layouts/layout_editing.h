// The editing phase of a window's layout: every change to a layout's
// objects, parts or settings first opens it (MayEditLayout), and the
// changes go back to the file when the phase ends (CommitLayoutChanges: on
// leaving layout mode, switching layouts and closing the window).
//
// Opening the phase refuses, with alert 3400, a password without the
// layout privilege, a document that keeps no layouts, a layout the password
// may not see or may only read; alert 3418 a layout closed to changes; then
// the host's object lock on the layout's data is asked for (3401 when
// another user holds it) and the data must still be there (105 when another
// user deleted it). A view change (asked without alerts) of a user who may
// not change the layout is let through but stays in this window's copy: the
// file is never written for it.
//
// The commit writes the field indexes, the settings, the object array and
// the parts (each part's object list made anew), and, under the host's lock,
// publishes the layout: its change counter goes up by one and its list entry
// takes the data's name and hidden mark. A window that edits a copy of the
// layout (a guest's) takes a fresh copy with the lock unless its copy is
// the last publish already, and its commit copies the data back to the file.
#pragma once
#include <cstdint>

#include "layout_arrange.h"
#include "window_layout.h"

namespace tabulo::layout {

// Alerts of the editing phase.
constexpr int16_t kLayoutChangeNotAllowed = 3400, kLayoutBeingChanged = 3401, kPublishLayoutQuestion = 3417,
                  kLayoutClosedToChanges = 3418, kLayoutDeleted = 105;
// The host's requests on a layout's data: object lock and unlock, the
// second lock mode of the write-back.
constexpr int16_t kLockLayoutRequest = 28, kUnlockLayoutRequest = 29, kPublishLockRequest = 35;
// Bit 0 of the view flags: the layout is closed to changes.
constexpr uint16_t kViewClosedToChanges = 0x0001;

// What the window knows of the user's rights to its layout.
struct LayoutEditRights {
  bool mayEditLayouts = true;  // the password's layout privilege
  bool noLayoutStore = false;  // the document keeps no layouts
  bool notViewable = false;    // the password may not see this layout
  bool readOnly = false;       // the password may only read it
};

class LayoutEditHost {
 public:
  virtual ~LayoutEditHost() = default;
  virtual LayoutEditRights Rights() = 0;
  virtual void ShowAlert(int16_t code) = 0;
  // A question alert; true for yes.
  virtual bool Ask(int16_t code) = 0;
  // One of the host's lock requests on the layout's data 4/5/L of the file;
  // 0 when granted.
  virtual int16_t LockRequest(int16_t request, const uint8_t* layoutKey) = 0;
  // Before a commit writes: the selection ended (in layout mode).
  virtual void EndSelection(WindowLayout* layout) = 0;
  // Writes the layout's field indexes; false when they cannot be written.
  virtual bool RebuildFieldIndexes(WindowLayout* layout) = 0;
};

// The selection's end before a commit writes, as every window ends it:
// objects cleared by a command go for good (the file never keeps one), the
// rest are deselected and lose their changed marks. A cleared picture
// object gives up its use of its picture (`pictureReleased`, when given).
void EndEditingSelection(WindowLayout* layout, const PictureUse& pictureReleased = {});

// Opens the editing phase; true when editing may go on (a second call
// returns at once). withAlerts: an editing command (refusals shown);
// without: a view change.
bool MayEditLayout(WindowLayout* layout, LayoutEditHost& host, bool withAlerts);
// Ends (or with keepSession, only writes) the editing phase. 0 when done
// or when nothing was changed, else the engine's error of the write that
// failed (the phase stays open then, so nothing is lost).
[[nodiscard]] int16_t CommitLayoutChanges(WindowLayout* layout, LayoutEditHost& host, bool keepSession);

}  // namespace tabulo::layout
