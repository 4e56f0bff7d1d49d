// The layout-mode commands the dispatcher reaches: committing a layout's
// changes, whether it may be edited, format commands, the palettes' menu
// items, the current tool and the commands on whole layouts, Arrange >
// Align, the measurement unit.
#include "layout_command_seams.h"

#include "layout_buttons.h"
#include "layout_mode.h"
#include "layout_portal_setup.h"
#include "layout_rulers.h"
#include "date_format_dialog.h"
#include "field_borders_dialog.h"
#include "field_format_dialog.h"
#include "graphic_format_dialog.h"
#include "layout_text_format.h"
#include "number_format_dialog.h"
#include "time_format_dialog.h"
#include "layout_order_dialog.h"
#include "layout_setup_sheet.h"
#include "layout_tab_order.h"
#include "layout_whole_commands.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

int32_t CommitChanges(shell::DocRecord* given, const SeamCall&) {
  CommitLayoutChanges(given);
  return 0;
}
int32_t MayEdit(shell::DocRecord* given, const SeamCall&) {
  return MayEditWindowLayout(CommandTarget(given), true) ? 1 : 0;
}
int32_t FormatCommand(shell::DocRecord* given, const SeamCall& call) {
  return ApplyLayoutFormatCommand(CommandTarget(given), call.a);
}
// The format dialogs by their command numbers; those without a dialog yet
// do nothing.
int32_t FormatDialog(shell::DocRecord* given, const SeamCall& call) {
  if (call.a == 0xC7E2) return NumberFormatCommand(CommandTarget(given));
  if (call.a == 0xC7E0) return DateFormatCommand(CommandTarget(given));
  if (call.a == 0xC7E7) return TimeFormatCommand(CommandTarget(given));
  if (call.a == 0xC7E1) return FieldFormatCommand(CommandTarget(given));
  if (call.a == 0xC7E3) return GraphicFormatCommand(CommandTarget(given));
  if (call.a == 0xC7DE) return FieldBordersCommand(CommandTarget(given));
  if (call.a == 0xC7DF) return LayoutButtonCommand(CommandTarget(given));
  if (call.a == 0xC7E4) return PortalSetupCommand(CommandTarget(given));
  if (call.a == 0xC804) return LayoutTextFormatCommand(CommandTarget(given));
  if (call.a == 0xC045) return LayoutParagraphCommand(CommandTarget(given));
  if (call.a == 0xC7F6) return SlidingPrintingCommand(CommandTarget(given));
  return 0;
}
// The palettes' menus by their item numbers, from any menu holding them.
int32_t FormatMenu(shell::DocRecord* given, const SeamCall& call) {
  return ApplyPaletteMenuCommand(CommandTarget(given), uint16_t(call.a));
}
// The field choice of a field object, other pen and fill colours.
int32_t LayoutColour(shell::DocRecord* given, const SeamCall& call) {
  if (call.a == 0xC814) return FieldChoiceCommand(CommandTarget(given));
  return ApplyPaletteMenuCommand(CommandTarget(given), uint16_t(call.a));
}
int32_t Align(shell::DocRecord* given, const SeamCall&) { return LayoutAlignCommand(CommandTarget(given)); }
int32_t RulerUnit(shell::DocRecord* given, const SeamCall& call) {
  SetLayoutMeasureUnit(CommandTarget(given), uint8_t(call.a));
  return 0;
}
int32_t CurrentTool(shell::DocRecord* given, const SeamCall& call) {
  SetCurrentTool(CommandTarget(given), uint8_t(call.a), false);
  return 0;
}

int32_t NewLayout(shell::DocRecord* given, const SeamCall&) { return NewLayoutMenuCommand(CommandTarget(given)); }
int32_t DuplicateLayout(shell::DocRecord* given, const SeamCall&) {
  return DuplicateLayoutMenuCommand(CommandTarget(given));
}
int32_t DeleteLayout(shell::DocRecord* given, const SeamCall&) { return DeleteLayoutMenuCommand(CommandTarget(given)); }
int32_t LayoutSetup(shell::DocRecord* given, const SeamCall&) { return LayoutSetupMenuCommand(CommandTarget(given)); }
int32_t LayoutOrder(shell::DocRecord* given, const SeamCall&) { return LayoutOrderMenuCommand(CommandTarget(given)); }
int32_t PartDefinition(shell::DocRecord* given, const SeamCall&) { return LayoutPartCommand(CommandTarget(given)); }
int32_t PartSetup(shell::DocRecord* given, const SeamCall&) { return PartSetupCommand(CommandTarget(given)); }
int32_t TabOrder(shell::DocRecord* given, const SeamCall&) { return TabOrderCommand(CommandTarget(given)); }
int32_t LayoutOptions(shell::DocRecord* given, const SeamCall&) { return LayoutOptionsCommand(CommandTarget(given)); }

}  // namespace

bool RegisterLayoutCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::CommitLayoutChanges, CommitChanges}, {Seam::MayEditLayout, MayEdit},
      {Seam::LayoutFormatCommand, FormatCommand}, {Seam::ApplyFormatCommand, FormatCommand},
      {Seam::SetCurrentTool, CurrentTool}, {Seam::LayoutFormatDialog, FormatDialog},
      {Seam::NewLayout, NewLayout}, {Seam::LayoutCommand3, DuplicateLayout}, {Seam::DeleteLayout, DeleteLayout},
      {Seam::LayoutCommand4, LayoutSetup}, {Seam::LayoutDialog, LayoutOrder},
      {Seam::ArrangeCommand, Align}, {Seam::SetRulerUnit, RulerUnit}, {Seam::PartDialog, PartDefinition},
      {Seam::PartSetup, PartSetup}, {Seam::TabOrderEditor, TabOrder},
      {Seam::LayoutOptionsDialog, LayoutOptions}, {Seam::LayoutFormatMenu, FormatMenu},
      {Seam::LayoutColourCommand, LayoutColour},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

void LayoutMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts) {
  // The selection's count and summary, the window's alignment choice and
  // unit, the selected part; text editing and the baseline setting are not
  // kept yet and keep their defaults.
  const LayoutSelectionSummary selection = SummarizeLayoutSelection(doc);
  facts.layoutSelection = selection.count > 0;
  facts.selectionCount = selection.count;
  facts.selectionFieldCount = selection.fieldCount;
  facts.selectionSummary = selection.objectTypes;
  facts.selectionSummary2 = selection.objectFlags;
  facts.selectionFormatFlags = selection.fieldDataTypes;
  facts.currentTool = LayoutCurrentTool(doc);
  facts.partSelected = LayoutPartSelected(doc);
  facts.tabOrderEditorOpen = TabOrderEditorUp();
  // Set Alignment applies the window's last alignment choice; the Units
  // items show the window's unit in layout mode.
  facts.selectionWindowFlag = selection.alignChosen;
  if (doc != nullptr && doc->mode == shell::kLayoutMode) facts.rulerUnit = selection.measureUnit;
}

}  // namespace tabulo::app
