// Buttons in layout mode (layout_buttons.h).
#include "layout_buttons.h"

#include <windows.h>

#include <cstring>

#include "alert_wiring.h"
#include "button_definition.h"
#include "event_log.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "subsystem_seams.h"

namespace tabulo::app::layout_mode {
namespace {

// The key's first byte is its length, and the loop prints it along with the bytes it counts,
// stopping at six in all. A key of 02 0A 1F gives "020A1F"; an empty key gives "00".
std::string KeyText(const uint8_t* key) {
  std::string text;
  for (int n = 0; n <= key[0] && n < 6; ++n) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", key[n]);
    text += hex;
  }
  return text;
}

// The dialog on the selection's button; the target, the step and the shape chosen.
bool AskForStep(shell::DocRecord* doc, const layout::ButtonTarget& target, layout::ButtonStep* step, bool* square) {
  // A nested target is refused before the dialog opens, so the caller sees the same false as for a
  // cancel.
  if (target.nested) {
    LogEvent("layout alert %d", layout::kButtonInButtonAlert);
    ShowErrorAlert(layout::kButtonInButtonAlert);
    return false;
  }
  // The dialog works on an object record, so a temporary group start carries the present step in
  // and the chosen one out. Zeroing it leaves no stray values in the fields not set here.
  layout::LayoutObjectRecord marker;
  std::memset(&marker, 0, sizeof marker);
  marker.objectType = layout::kGroupStart;
  marker.tail.group.buttonStep = target.step.step;
  marker.tail.group.buttonOptions = target.step.options;
  std::memcpy(marker.styleKey, target.step.key, sizeof marker.styleKey);
  *square = target.square;
  // On a cancel `step` stays unfilled, though `square` already holds the target's shape, so
  // callers use neither after false.
  if (!DefineButtonStep(doc, &marker, target.body >= 0, square)) return false;
  step->step = marker.tail.group.buttonStep;
  step->options = marker.tail.group.buttonOptions;
  std::memcpy(step->key, marker.styleKey, sizeof step->key);
  return true;
}

// `start` is the button's group start after it is stored.
bool Store(shell::DocRecord* doc, layout::WindowLayout* layout, const layout::ButtonStep& step, bool square,
           int16_t* startOut = nullptr) {
  // The target is summarized again from the current records, not taken from the one the dialog was
  // opened on.
  const layout::ButtonTarget target = layout::SummarizeButtonSelection(ObjectsOf(layout));
  int16_t start = -1;
  const int16_t result = layout::StoreButtonDefinition(layout->id, target, step, square, &start);
  // Handed out before the result is checked, so it is meaningful only when Store returns true.
  if (startOut != nullptr) *startOut = start;
  if (result == layout::kButtonLockedAlert) {
    LogEvent("layout alert %d", int(result));
    ShowErrorAlert(result);
    return false;
  }
  // Other failures are only logged; the locked case alone shows an alert here.
  if (result != 0) {
    LogEvent("layout button not stored %d", int(result));
    return false;
  }
  LogEvent("layout button defined start %d step %d options %08X key %s square %d", int(start), int(step.step),
           unsigned(step.options), KeyText(step.key).c_str(), square ? 1 : 0);
  LogSelection(doc, layout, "button");
  Redraw(doc);
  return true;
}

}  // namespace

bool DefineButtonOnSelection(shell::DocRecord* doc, layout::WindowLayout* layout) {
  if (!MayEditWindowLayout(doc, true)) return false;
  const layout::ButtonTarget target = layout::SummarizeButtonSelection(ObjectsOf(layout));
  // Either an existing button group or one selected object is enough to go on.
  if (target.groupEnd < 0 && layout::CountSelectedObjects(ObjectsOf(layout)) == 0) return false;
  layout::ButtonStep step;
  bool square = false;
  if (!AskForStep(doc, target, &step, &square)) return false;
  // One step for Undo: the array as it was before the dialog's OK.
  if (!BeginUndoable(doc, layout, layout::kUndoFormat)) return false;
  return Store(doc, layout, step, square);
}

void FinishNewButton(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index) {
  layout::ButtonStep step;
  bool square = false;
  int16_t start = -1;
  // No undo step is begun here, unlike in DefineButtonOnSelection, because the caller has begun
  // the new object's.
  if (AskForStep(doc, layout::SummarizeButtonSelection(ObjectsOf(layout)), &step, &square) &&
      Store(doc, layout, step, square, &start)) {
    // The new button's label is typed in place: its text follows the group start.
    int16_t count = 0;
    // Looked up after Store, since `start` is an index into the records as they are then. With
    // start 4, a count of at least 6 is needed before record 5 is read.
    const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout->id, &count);
    if (start >= 0 && start + 1 < count && records[start + 1].objectType == layout::kTextObject) {
      LayoutModeWindow& window = WindowState(doc);
      // Set before the editor opens and taken back if it fails; the button itself stays defined.
      window.editingButtonText = true;
      if (!BeginTextEditor(doc, layout, int16_t(start + 1), false, 0, 0)) {
        window.editingButtonText = false;
        LogEvent("layout button label %d not taken up", int(start + 1));
        return;
      }
      LogEvent("layout button label %d typed in place", int(start + 1));
      Redraw(doc);
    }
    return;
  }
  // Reached on a cancel, a nested target or a failed store, so no undefined button object is left
  // behind.
  DropNewObject(doc, layout, index, "button");
}

}  // namespace tabulo::app::layout_mode

namespace tabulo::app {

int32_t LayoutButtonCommand(shell::DocRecord* doc) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode) return 0;
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr) return 0;
  // Text editing ends before the selection is read for the button.
  EndLayoutTextEditing(doc);
  return layout_mode::DefineButtonOnSelection(doc, layout) ? 1 : 0;
}

}  // namespace tabulo::app
