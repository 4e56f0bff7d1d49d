// The pen and fill format commands of layout mode (layout_mode.h): a
// choice from a palette becomes the current format, taken from the
// document's stored defaults with the selection's own pen and fill over
// them, and is applied to the selected, unlocked objects (alert 3406 once
// when locked ones are left alone); with nothing selected, or while the
// selection is the object just drawn, it becomes the document's default
// for the next objects. With a part selected the fill choices fill the
// part (one Undo step) and change no default. The Font, Size and Style
// menus' single codes reach the objects here too, measured in the window.
#include <windows.h>

#include "alert_wiring.h"
#include "apply_formats.h"
#include "char_style_code.h"
#include "default_formats.h"
#include "event_log.h"
#include "format_command.h"
#include "format_dialog_caption.h"
#include "layout_arrange.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "part_actions.h"
#include "portal_setup.h"
#include "object_rotation.h"
#include "paragraph_code.h"
#include "doc_window_drawing.h"
#include "port_canvas.h"
#include "layout_generation.h"
#include "status_area.h"
#include "text_style_codes.h"
#include "window_style_measure.h"

namespace tabulo::app {
namespace layout_mode {

layout::DefaultFormats StoredDefaults(shell::DocRecord* doc) {
  layout::DefaultFormats formats;
  const int16_t error = layout::LoadDefaultFormats(doc->ownSlot, doc->fileSlot, &formats);
  // A file that cannot take the record (read-only) still gets the built-in defaults.
  if (error != 0) LogEvent("layout defaults not stored %d", error);
  return formats;
}

PaletteFormats SelectionFormats(shell::DocRecord* doc) {
  PaletteFormats formats;
  const layout::DefaultFormats defaults = StoredDefaults(doc);
  formats.pen = defaults.pen;
  formats.fill = defaults.fill;
  layout::WindowLayout* layout = LayoutOf(doc);
  if (layout == nullptr) return formats;
  const layout::GraphicSummary summary = layout::SummarizeSelectionGraphics(layout->id);
  if (summary.any) {
    formats.pen = summary.pen;
    formats.fill = summary.fill;
    formats.mixed = summary.mixed;
  }
  formats.locked = summary.locked;
  return formats;
}

namespace {
constexpr int16_t kFieldPenNotice = 3412;

}  // namespace

namespace {

// A fill code with a part selected changes that part, with Undo, and no default.
int32_t FillSelectedPart(shell::DocRecord* doc, layout::WindowLayout* layout, int code,
                         const layout::DefaultFormats& formats) {
  LayoutModeWindow& window = WindowState(doc);
  const int16_t index = window.selectedPart;
  if (index >= int16_t(layout->parts.size())) return 0;
  layout::PartRecord part = layout->parts[size_t(index)];
  // The marks of a pending action are no part of the definition.
  part.flags &= uint16_t(~(layout::kPartInAction | layout::kPartDeleted));
  if (!layout::ApplyPartFillCode(code, formats, &part.fill)) return 0;
  if (!BeginPartAction(doc, layout)) return 0;
  if (!layout::ChangePartDefinition(layout, &window.partAction, index, part)) return 0;
  EndPartAction(doc, layout, "filled");
  // The part stays selected for the next fill choice.
  window.selectedPart = index;
  LogEvent("layout part %d fill %d %06X", int(index), int(part.fill.pattern), layout::ColourOf(part.fill.colour));
  browse::InvalStatusArea(doc);
  return 1;
}

}  // namespace

int32_t ApplyFormats(shell::DocRecord* doc, int code, layout::DefaultFormats formats, bool undo) {
  layout::WindowLayout* layout = LayoutOf(doc);
  if (layout == nullptr) return 0;
  LayoutModeWindow& window = WindowState(doc);
  if (window.selectedPart >= 0) return FillSelectedPart(doc, layout, code, formats);
  WindowStyleMeasure measure(doc);
  layout::FormatCommandHooks hooks;
  hooks.alert = [](int16_t alert) {
    LogEvent("layout alert %d", alert);
    ShowErrorAlert(alert);
  };
  hooks.begin = [doc, layout, undo] {
    return undo ? BeginUndoable(doc, layout, layout::kUndoFormat) : MayEditWindowLayout(doc, true);
  };
  hooks.limit = [doc](const auto& record) { return FieldObjectRepetitionLimit(doc, record); };
  hooks.measure = &measure;
  const layout::FormatCommandOutcome outcome =
      layout::RunFormatCode(layout->id, doc->ownSlot, doc->fileSlot, code, formats, window.newObjectPending, hooks);
  if (outcome.stopped) return 0;
  if (outcome.appliedToObjects) {
    LogEvent("layout format %d objects %d", code, int(outcome.changed));
    Redraw(doc);
    // A notice only: the pens were changed all the same.
    if (outcome.changed > 0 && layout::FieldsShowPenOnlyThroughBorders(layout->id, code)) {
      LogEvent("layout alert %d", kFieldPenNotice);
      ShowErrorAlert(kFieldPenNotice);
    }
  }
  if (outcome.loadStatus != 0) LogEvent("layout defaults not stored %d", outcome.loadStatus);
  if (outcome.defaults.has_value()) {
    const layout::DefaultFormats& saved = *outcome.defaults;
    LogEvent("layout defaults %d saved %d fill %d %06X pen %d %d %06X", code, outcome.defaultsSaved ? 1 : 0,
             saved.fill.pattern, layout::ColourOf(saved.fill.colour), saved.pen.pattern, saved.pen.width,
             layout::ColourOf(saved.pen.colour));
  }
  browse::InvalStatusArea(doc);
  return 1;
}

layout::DefaultFormats CurrentFormats(shell::DocRecord* doc) {
  layout::DefaultFormats formats = StoredDefaults(doc);
  const PaletteFormats selection = SelectionFormats(doc);
  formats.pen = selection.pen;
  formats.fill = selection.fill;
  return formats;
}

int32_t ApplyGraphicFormatCommand(shell::DocRecord* doc, int code) { return ApplyFormats(doc, code, CurrentFormats(doc)); }

}  // namespace layout_mode

namespace {
constexpr int kTextColourCode = 21;
}  // namespace

void ApplyPaletteCommand(shell::DocRecord* doc, int code, int32_t value) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode || !MayEditWindowLayout(doc, true)) return;
  layout::DefaultFormats formats = layout_mode::CurrentFormats(doc);
  LogEvent("layout palette code %d value %06X", code, unsigned(value));
  if (code == kTextColourCode) {
    // The text colour menu's path: the selection's texts, fields and
    // pictures take it, or the default text style with nothing selected.
    layout::SetColour(formats.text.colour, uint32_t(value));
    layout_mode::ApplyFormats(doc, code, formats);
    return;
  }
  if (!layout::ApplyPaletteChoice(&formats, code, value)) return;
  layout_mode::ApplyFormats(doc, code, formats);
}

}  // namespace tabulo::app
