// The sliding and printing command of layout mode (layout_mode.h): the
// dialog over the selected objects' flags, its word applied as code 43.
#include "apply_formats.h"
#include "event_log.h"
#include "format_dialog_launch.h"
#include "layout_display_dlg.h"
#include "layout_mode.h"
#include "layout_mode_window.h"

namespace tabulo::app {

int32_t SlidingPrintingCommand(shell::DocRecord* doc) {
  if (!MayRunFormatDialog(doc)) return 0;
  const LayoutSelectionSummary summary = SummarizeLayoutSelection(doc);
  if (summary.count == 0) return 0;
  // The dialog keeps only the lock bit of the word it is given.
  const std::optional<uint16_t> chosen = shell::RunLayoutDisplayOptions(summary.objectFlags);
  LogEvent("layout sliding %s 0x%04X", chosen ? "ok" : "cancel", unsigned(chosen.value_or(0)));
  if (!chosen) return 0;
  layout::DefaultFormats formats = layout_mode::CurrentFormats(doc);
  formats.slidingFlags = *chosen;
  return layout_mode::ApplyFormats(doc, layout::kSlidingCode, formats);
}

}  // namespace tabulo::app
