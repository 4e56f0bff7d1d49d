// The browse-window commands the dispatcher reaches: records and found sets,
// finds, layouts and fields of the window, the Edit menu on the active field
// (Clear and Undo on the selection in layout mode), containers and printing.
#include "browse_command_seams.h"

#include "browse_window.h"
#include "container_commands.h"
#include "container_movie_commands.h"
#include "feature_calls.h"
#include "find_commands.h"
#include "layout_list.h"
#include "layout_popup.h"
#include "print_commands.h"
#include "record_commands.h"
#include "status_area.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

// An Edit command on the active field of the window (the front one without a
// window): 1 when it was done.
int32_t EditField(shell::DocRecord* given, browse::EditCommand command, uint8_t undoKind = 0) {
  // The handlers here answer with a number, so the editor's yes or no becomes 1 or 0. The undo
  // kind stays 0 unless the caller gives one, and in this table only Clear does.
  return browse::BrowseEditCommand(CommandTarget(given), command, undoKind) ? 1 : 0;
}

// This answer runs the other way from the Edit handlers: 0 means the flag was set and 1 that it
// was not. A caller testing for nonzero as success would read it backwards.
int32_t ViewFlag(shell::DocRecord* given, const SeamCall& call) {
  return browse::SetBrowseViewFlag(CommandTarget(given), int(call.a), call.b != 0, call.c != 0) ? 0 : 1;
}
// Without a layout list for the window there is nothing to translate, and the answer is -1. Index
// 0 can't serve for that, as it could be taken for an entry of the list.
int32_t MenuIndexToListIndex(shell::DocRecord* given, const SeamCall& call) {
  const layout::LayoutNameList* list = browse::BrowseLayoutList(CommandTarget(given), browse::DefaultLayoutName());
  return list != nullptr ? layout::LayoutMenuIndexToListIndex(*list, int(call.a), call.b != 0) : -1;
}
// The index comes back just as the browse window gives it, with no mapping to 1 or 0 as the
// neighbouring handlers do.
int32_t CurrentLayout(shell::DocRecord* given, const SeamCall&) {
  return browse::BrowseCurrentLayoutIndex(CommandTarget(given));
}
// `a` is the layout index handed on as it came; a menu position has to go through
// MenuIndexToListIndex separately, since nothing is translated here.
int32_t GoToLayout(shell::DocRecord* given, const SeamCall& call) {
  return browse::BrowseGoToLayout(CommandTarget(given), int(call.a)) ? 1 : 0;
}
// Next Field (b 1) and Previous Field (b 0) of the Records menu.
int32_t FieldTab(shell::DocRecord* given, const SeamCall& call) {
  // The flag passed on means backwards, so `b` is inverted: b 1 gives false and moves to the next
  // field, b 0 gives true and moves to the previous one.
  return browse::BrowseTabToField(CommandTarget(given), call.b == 0) ? 1 : 0;
}

// In layout mode Cut, Copy and Paste take the layout's objects.
shell::DocRecord* LayoutTarget(shell::DocRecord* given) {
  // Null covers both a missing document and one in another mode, so callers need a single test.
  // After null they go on to EditField, which resolves the target again from the same `given`.
  shell::DocRecord* target = CommandTarget(given);
  return target != nullptr && target->mode == shell::kLayoutMode ? target : nullptr;
}

// The layout branch returns even when LayoutCut fails. A failed cut in layout mode therefore
// answers 0 and doesn't fall through to the field editor.
int32_t Cut(shell::DocRecord* given, const SeamCall&) {
  if (shell::DocRecord* target = LayoutTarget(given)) return browse::LayoutCut(target) ? 1 : 0;
  return EditField(given, browse::EditCommand::Cut);
}
// a: Shift held, every record of the found set; b: records as text in any case.
int32_t Copy(shell::DocRecord* given, const SeamCall& call) {
  // In layout mode `a` and `b` are both ignored, because the objects are copied whatever keys were
  // held.
  if (shell::DocRecord* target = LayoutTarget(given)) return browse::LayoutCopy(target) ? 1 : 0;
  // `b` is tested first, so it decides the form and `a` the extent: a 1 b 1 copies all records as
  // text, a 0 b 1 copies records as text, a 1 b 0 copies all records, and a 0 b 0 is the plain
  // Copy.
  if (call.b != 0)
    return EditField(given,
                     call.a != 0 ? browse::EditCommand::CopyAllRecordsAsText : browse::EditCommand::CopyRecordsAsText);
  return EditField(given, call.a != 0 ? browse::EditCommand::CopyAllRecords : browse::EditCommand::Copy);
}
// A nonzero `a` asks for the plain paste, but only on a field; the layout paste has no such
// variant here.
int32_t Paste(shell::DocRecord* given, const SeamCall& call) {
  if (shell::DocRecord* target = LayoutTarget(given)) return browse::LayoutPaste(target) ? 1 : 0;
  return EditField(given, call.a != 0 ? browse::EditCommand::PastePlain : browse::EditCommand::Paste);
}
// Takes the layout's objects in layout mode and otherwise selects within the active field, by the
// same split as Cut and Copy.
int32_t SelectAll(shell::DocRecord* given, const SeamCall&) {
  if (shell::DocRecord* target = LayoutTarget(given)) return browse::LayoutSelectAll(target) ? 1 : 0;
  return EditField(given, browse::EditCommand::SelectAll);
}
// `a` travels as the undo kind of the field edit and is cut to its low 8 bits, so a value such as
// 0x101 would arrive as 1. Layout mode doesn't use it.
int32_t Clear(shell::DocRecord* given, const SeamCall& call) {
  shell::DocRecord* target = CommandTarget(given);
  if (target != nullptr && target->mode == shell::kLayoutMode) return browse::LayoutClear(target) ? 1 : 0;
  return EditField(given, browse::EditCommand::Clear, uint8_t(call.a));
}
// Layout mode and the field editor are undone by separate calls. The mode at the moment of the
// command picks which one is asked, not where the last edit was made.
int32_t Undo(shell::DocRecord* given, const SeamCall&) {
  shell::DocRecord* target = CommandTarget(given);
  if (target != nullptr && target->mode == shell::kLayoutMode) return browse::LayoutUndo(target) ? 1 : 0;
  return EditField(given, browse::EditCommand::Undo);
}

// Both branches return the command's own number unchanged, so its meaning is set by the called
// commands and not by the 1 or 0 rule of Cut and Paste.
int32_t InsertPicture(shell::DocRecord* given, const SeamCall&) {
  if (shell::DocRecord* target = LayoutTarget(given)) return browse::LayoutInsertPicture(target);
  return browse::InsertPictureCommand(CommandTarget(given));
}
// There is no layout branch here: the command gets the target document in whatever mode it is.
int32_t InsertMovie(shell::DocRecord* given, const SeamCall&) {
  return browse::InsertMovieCommand(CommandTarget(given));
}
// A movie's Play or Stop is never enabled, no movie being shown.
int32_t ContainerField(shell::DocRecord* given, const SeamCall& call) {
  // `a` carries the command code. A code other than the two tested reaches the final 0 without
  // touching the window.
  if (call.a == 0xC063) return browse::PlayContainerSound(CommandTarget(given));
  if (call.a == 0xC064) return browse::RecordContainerSound(CommandTarget(given));
  return 0;
}
// `a` is passed through for PrintCommand to interpret, and its number is returned as it is.
int32_t Print(shell::DocRecord* given, const SeamCall& call) {
  return browse::PrintCommand(CommandTarget(given), int(call.a));
}
// As with the view flag, 0 reports success and 1 failure.
int32_t PrintSetup(shell::DocRecord* given, const SeamCall&) {
  return browse::PrintSetupCommand(CommandTarget(given)) ? 0 : 1;
}

// Table view's column commands (width, ascending, descending).
int32_t TableColumns(shell::DocRecord* given, const SeamCall& call) {
  // `a` is the command itself, handed on as an unsigned 32-bit value; the column command tells
  // width and the two sort directions apart.
  return browse::BrowseTableColumnCommand(CommandTarget(given), uint32_t(call.a)) ? 1 : 0;
}

// The record, found-set, find and status area commands of the window.
int32_t RecordCommand(shell::DocRecord* given, const SeamCall& call) {
  // One handler serves many seams, so the whole call is handed on for RecordCommandSeam to tell
  // them apart. `handled` separates a real result from a call it didn't take; the latter always
  // answers 0, whatever number came back.
  bool handled = false;
  const int32_t result = browse::RecordCommandSeam(CommandTarget(given), call, &handled);
  return handled ? result : 0;
}

}  // namespace

// Binds each seam to the handler that answers it. A new record command needs an entry here and a
// case behind RecordCommandSeam, since with the entry alone the call would be unhandled and answer
// 0.
bool RegisterBrowseCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::SetLayoutViewFlag, ViewFlag},
      {Seam::LayoutMenuIndexToListIndex, MenuIndexToListIndex},
      {Seam::TableViewCommand, TableColumns},
      {Seam::CurrentLayoutIndex, CurrentLayout},
      {Seam::GoToLayout, GoToLayout},
      {Seam::FieldTabCommand, FieldTab},
      {Seam::CutCommand, Cut},
      {Seam::CopyCommand, Copy},
      {Seam::PasteCommand, Paste},
      {Seam::SelectAll, SelectAll},
      {Seam::ClearCommand, Clear},
      {Seam::UndoCommand, Undo},
      {Seam::InsertPicture, InsertPicture},
      {Seam::InsertMovie, InsertMovie},
      {Seam::ContainerFieldCommand, ContainerField},
      {Seam::PrintCommand, Print},
      {Seam::PrintSetupCommand, PrintSetup},
      {Seam::NewOrDuplicateRecord, RecordCommand},
      {Seam::DeleteRecordCommand, RecordCommand},
      {Seam::DeleteFoundSet, RecordCommand},
      {Seam::RevertRecord, RecordCommand},
      {Seam::RelationshipFieldCommand, RecordCommand},
      {Seam::OmitRecords, RecordCommand},
      {Seam::ShowAllRecords, RecordCommand},
      {Seam::SwapFoundSet, RecordCommand},
      {Seam::FlipRecord, RecordCommand},
      {Seam::ZoomStep, RecordCommand},
      {Seam::StatusAreaCommand, RecordCommand},
      {Seam::ResetFindRequests, RecordCommand},
      {Seam::GetFieldToActivate, RecordCommand},
      {Seam::GoToRecordAndField, RecordCommand},
      {Seam::PerformFindOrContinue, RecordCommand},
      {Seam::FindSymbolsPopup, RecordCommand},
      {Seam::MarkCurrentRecord, RecordCommand},
  };
  // Success and the `taken` seam come straight from RegisterSeams. The result is marked nodiscard
  // in the header, so callers have to look at it.
  return shell::RegisterSeams(table, kSeams, taken);
}

// Both steps work on the front document. The record number entry is ended first and stays ended
// even when the field then refuses to leave; only the field decides the result.
bool ExitBrowseActiveField(bool commit, bool) {
  browse::EndRecordNumberEntry(FrontDocument());
  return browse::ExitBrowseField(FrontDocument(), commit);
}

}  // namespace tabulo::app
