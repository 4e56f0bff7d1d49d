// The mode and the order the assistant's layout is first seen in (assistant_finish_view.h).
#include "assistant_finish_view.h"

#include "alert_wiring.h"
#include "browse_window.h"
#include "event_log.h"
#include "shown_records_order.h"
#include "sort_order_editor.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

// The mode a generation kind is seen in when its finish page asks to see
// it; 0 when it stays in layout mode (forms and blank layouts).
uint8_t ViewingMode(int32_t generation) {
  if (generation == assistant::kTableForm) return shell::kBrowseMode;
  if (generation >= assistant::kColumnarReport && generation <= assistant::kGroupedTotals) return shell::kPreviewMode;
  return 0;
}

}  // namespace

void ShowAssistantLayout(shell::DocRecord* doc, const assistant::LayoutAssistantModel& choices) {
  const uint8_t mode = ViewingMode(choices.generationKind());
  if (mode == 0 || choices.finishChoice() != 0) return;
  if (!SetDocWindowMode(doc, mode)) {
    LogEvent("assistant layout left in layout mode");
    return;
  }
  // The report generations made the chosen sort the file's own sort order.
  if (mode != shell::kPreviewMode || choices.generationKind() == assistant::kLabels ||
      choices.generationKind() == assistant::kEnvelope || choices.report().Work().sort.empty())
    return;
  int16_t code = 0;
  const bool sorted = browse::BrowseReorderRecords(doc, [doc, &code](core::RecordSet* shown) {
    code = sort_dialog::ApplySortResult(&doc->core, shown, sort_dialog::kResultSort);
    return code == 0;
  });
  LogEvent("assistant records sorted %d code %d", sorted && code == 0 ? 1 : 0, int(code));
  // A negative code is the engine's error of a write the disk refused.
  if (code != 0) ShowErrorAlert(code < 0 ? shell::OSErrorToMessage(code) : code);
}

}  // namespace tabulo::app
