/*
 * Carries out the script steps that act on a document's window, such as switching view, scrolling,
 * zooming, inserting text, copying, and moving to portal rows or related records. RunWindowStep
 * picks the handler by the step's code, and its handled flag tells the caller whether the code was
 * one it knows. A handler reads its settings from the step's flags and option block, works on the
 * window through the browse, core and fieldtext calls, and answers with an error code, 0 for
 * success. Handlers that need a field entered, a number chosen or the running script's state take
 * them from the WindowStepContext.
 */
#include "window_step_handlers.h"

#include <afxwin.h>

#include <string>

#include "browse_window.h"
#include "command_wiring.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "ole_links.h"
#include "preview_window.h"
#include "replace_dialogs.h"
#include "operations/record_operations.h"
#include "record_commands.h"
#include "records/related_record_set.h"
#include "relations/relationships.h"
#include "status_area.h"
#include "status_geometry.h"
#include "step_calc.h"
#include "step_choices.h"
#include "record_steps.h"
#include "storage_engine.h"
#include "subsystem_seams.h"
#include "text_inserts.h"
#include "window_steps.h"

namespace tabulo::app {
namespace {

using scripts::ScriptStep;

// The codes RunWindowStep switches on; any other code reaches its default branch and comes back as
// not handled.
constexpr uint8_t kOmitStep = 25, kViewAsStep = 30, kAdjustWindowStep = 31, kInsertTextStep = 61,
                  kHiddenKeyStep = 66, kHiddenPairStep = 67, kGoToRelatedStep = 74, kInsertCalcStep = 77,
                  kFreezeStep = 79, kScrollStep = 81, kUpdateLinkStep = 96, kSetZoomStep = 97,
                  kCopyAllRecordsStep = 98, kGoToPortalRowStep = 99, kCopyRecordStep = 101, kFlushStep = 102,
                  kDeletePortalRowStep = 104;
// Command ids for DoMenuCommand. They form two pairs: omitting outside or inside find mode, and
// deleting with or without the question.
constexpr uint16_t kOmitCommand = 0xC3F3, kOmitRequestCommand = 0xC3F6, kDeleteCommand = 0xC3EE,
                   kDeleteWithoutAskingCommand = 0xC40F;
// Step flag of GoToPortalRow: select the whole row instead of going to a field in it.
constexpr uint32_t kSelectWhole = 0x1000;
// Result codes the handlers share. kNoItem covers both a step whose stored text or calculation
// can't be read and one that finds no active field to work in.
constexpr int16_t kNotAvailable = scripts::kCommandNotEnabled, kNoItem = scripts::kStepDamaged,
                  kOutOfRecords = scripts::kOutOfRecords;

HWND FrameOf(shell::DocRecord* window) { return static_cast<HWND>(window->window); }

// The step's choice byte (byte 1 of its option block); 0 without one.
uint8_t ChoiceOf(ScriptStep& step) {
  // Byte 0 counts the bytes that follow it, so byte 1 may be read only when the count is at least
  // 1.
  const uint8_t* block = step.OptionBlock();
  return block[0] >= 1 ? block[1] : uint8_t(0);
}

// Goes through the menu command path, so a command that path declines to run becomes the step
// error kNotAvailable.
int16_t RunCommand(shell::DocRecord* window, uint16_t command) {
  const bool ran = DoMenuCommand(AfxGetApp(), window, command, false);
  LogEvent("script command %04X %s", command, ran ? "ran" : "not enabled");
  return ran ? 0 : kNotAvailable;
}

// Does nothing when the main window is not an MDI frame, because the cast then gives null.
void Activate(shell::DocRecord* window) {
  if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); main != nullptr)
    main->MDIActivate(CWnd::FromHandle(FrameOf(window)));
}

// The window in front, restored when it is an icon (a related file opens
// minimised).
void BringToFront(shell::DocRecord* window) {
  // Restored before it is activated, since activation alone need not open an icon.
  if (::IsIconic(FrameOf(window))) ::ShowWindow(FrameOf(window), SW_RESTORE);
  Activate(window);
}

// The new view is worked out from the window's present view flags together with the step's flags.
// The step succeeds even when nothing changes; only the log tells the difference.
int16_t ViewAs(shell::DocRecord* window, ScriptStep& step) {
  const browse::BrowseFacts facts = browse::GatherBrowseFacts(window);
  const scripts::LayoutView view = scripts::ViewAfterViewAsStep(facts.viewFlags, step.flags());
  bool changed = false;
  switch (view) {
    // Form and list share number 9 and differ only in the last argument; table has number 14 to
    // itself.
    case scripts::LayoutView::kForm: changed = browse::SetBrowseViewFlag(window, 9, false, false); break;
    case scripts::LayoutView::kList: changed = browse::SetBrowseViewFlag(window, 9, false, true); break;
    case scripts::LayoutView::kTable: changed = browse::SetBrowseViewFlag(window, 14, false, true); break;
    case scripts::LayoutView::kUnchanged: break;
  }
  LogEvent("script view as %d from %04x %s", int(view), unsigned(facts.viewFlags), changed ? "shown" : "unchanged");
  return 0;
}

int16_t AdjustWindow(shell::DocRecord* window, ScriptStep& step) {
  HWND frame = FrameOf(window);
  const scripts::WindowAdjustment adjustment = scripts::AdjustmentOfStep(step.flags());
  switch (adjustment) {
    case scripts::WindowAdjustment::kFitToContent:
      // An icon is opened first, so that the fitting works on a window of normal size.
      if (::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
      FitDocWindowToContent(window);
      break;
    case scripts::WindowAdjustment::kRestore:
      // SW_RESTORE brings the frame back from maximised as well as from minimised.
      Activate(window);
      ::ShowWindow(frame, SW_RESTORE);
      break;
    case scripts::WindowAdjustment::kMaximize:
      // The maximise message goes to the frame's parent, the MDI client, which manages the state
      // of its child windows and expects the child's handle in wParam.
      if (::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
      else Activate(window);
      ::SendMessageA(::GetParent(frame), WM_MDIMAXIMIZE, WPARAM(frame), 0);
      break;
    case scripts::WindowAdjustment::kMinimize: MinimizeDocWindow(window); break;
  }
  // Read after the change, so the log shows the state the window really reached.
  LogEvent("script adjust window %d zoomed %d iconic %d", int(adjustment), ::IsZoomed(frame) ? 1 : 0,
           ::IsIconic(frame) ? 1 : 0);
  return 0;
}

// Insert Text and Insert Calculated Result enter the field they name first.
int16_t EnterNamedField(shell::DocRecord* window, ScriptStep& step, const WindowStepContext& context) {
  // Without the field option the step names no field, and 0 lets the caller go on with whichever
  // field is active.
  if (!(step.flags() & scripts::kStepFieldOption)) return 0;
  return context.goToField(window, step);
}

int16_t InsertText(shell::DocRecord* window, ScriptStep& step, const WindowStepContext& context) {
  if (const int16_t code = EnterNamedField(window, step, context)) return code;
  std::string text;
  const scripts::ScriptRunState& state = context.engine.state();
  // Tested after the named field was entered, since entering it is what may make a field active.
  // The text is looked up by the running script's document and id together with the step's own
  // key, and only once the first two tests have passed.
  if (!(step.flags() & scripts::kStepItem) || !browse::BrowseHasActiveField(window) ||
      !context.steps.FindStepItem(state.scriptDocument, state.id, scripts::StepItemKey(step), &text))
    return kNoItem;
  const int16_t code = fieldtext::InsertTextInActiveText(window, text, fieldtext::kUndoInsert);
  LogEvent("script insert text %zu bytes code %d", text.size(), int(code));
  return code;
}

// Puts the calculation's result into the active field in one of two ways: a container field gets
// the value stored in its record, while any other field gets it as text inserted where the user is
// editing.
int16_t InsertCalculatedResult(shell::DocRecord* window, ScriptStep& step, const WindowStepContext& context) {
  if (const int16_t code = EnterNamedField(window, step, context)) return code;
  layout::LayoutObjectRecord active{};
  int16_t index = -1;
  int repetition = 0;
  scripts::StepCalc calc;
  browse::RecordState* records = browse::BrowseRecords(window);
  // The calculation needs a record set to be evaluated against, and the active object must be a
  // field; if either is missing the step ends with kNoItem before anything is changed.
  if (records == nullptr || records->set() == nullptr ||
      !browse::BrowseActiveField(window, &active, &index, &repetition) ||
      active.objectType != layout::kFieldObject ||
      !scripts::ReadStepCalc(context.steps, context.engine.state(), step, &calc))
    return kNoItem;
  // If no reference to the field can be made, the code falls through to the text insertion below.
  core::FieldRef target{};
  if (core::FieldRefMake(&window->core, active.tail.field.relationKey, active.tail.field.fieldKey, &target) &&
      target.document != nullptr && target.definition.dataType == core::kContainerType) {
    // A container takes the value as Set Field stores it.
    if (!core::FieldRefSetRepetition(&target, int16_t(repetition)) || !ExitActiveField(true, false))
      return scripts::kStepCancelled;
    // The field has been left by now, so the store does not compete with an open edit. The
    // repetition was put into the target before that, while the active one was still known.
    const int16_t code = scripts::StoreCalcInField(records->set(), calc, &target, context.environment);
    // The value was written to the record and not through the view, so the view has to be told;
    // this happens whatever the code is.
    browse::BrowseRecordsChanged(window);
    return code;
  }
  const std::string text = scripts::EvaluateStepCalcText(records->set(), calc, context.environment);
  const int16_t code = fieldtext::InsertTextInActiveText(window, text, fieldtext::kUndoInsert);
  LogEvent("script insert result [%s] code %d", text.c_str(), int(code));
  return code;
}

int16_t ScrollWindow(shell::DocRecord* window, ScriptStep& step) {
  int32_t position = 0, maximum = 0, page = 0;
  switch (scripts::ScrollOfChoice(ChoiceOf(step))) {
    case scripts::ScrollChoice::kHome: browse::BrowseScrollTo(window, 0); break;
    case scripts::ScrollChoice::kEnd:
      // The end is the scroll range's maximum, so nothing moves when the range can't be read.
      if (browse::BrowseVerticalScroll(window, &position, &maximum, &page)) browse::BrowseScrollTo(window, maximum);
      break;
    case scripts::ScrollChoice::kPageUp: browse::BrowseScroll(window, false, 2); break;
    case scripts::ScrollChoice::kPageDown: browse::BrowseScroll(window, false, 3); break;
    case scripts::ScrollChoice::kIntoView: {
      int16_t index = -1;
      std::string text;
      size_t start = 0, end = 0;
      // Selecting the same range again brings the selection into view without changing it. With no
      // field selection, going to the record that is already current does the same for the record.
      if (browse::BrowseFieldSelection(window, &index, &text, &start, &end)) {
        browse::BrowseSelectInActiveField(window, start, end);
      } else if (browse::RecordState* records = browse::BrowseRecords(window); records != nullptr) {
        browse::BrowseGoToRecord(window, records->Current());
      }
      break;
    }
    case scripts::ScrollChoice::kNone: break;
  }
  // Read again after scrolling, so the log gives the position reached and not the one asked for.
  if (browse::BrowseVerticalScroll(window, &position, &maximum, &page))
    LogEvent("script scroll %d now %d of %d", int(ChoiceOf(step)), int(position), int(maximum));
  return 0;
}

// A percentage sets the level outright, while in and out move one step from the present level as
// the zoom commands do.
int16_t SetZoom(shell::DocRecord* window, ScriptStep& step) {
  const scripts::ZoomChoice zoom = scripts::ZoomOfChoice(ChoiceOf(step));
  switch (zoom.kind) {
    case scripts::ZoomChoice::kPercent: browse::SetZoomLevel(window, zoom.percent); break;
    case scripts::ZoomChoice::kIn: browse::StepZoom(window, browse::kZoomInCommand); break;
    case scripts::ZoomChoice::kOut: browse::StepZoom(window, browse::kZoomOutCommand); break;
    case scripts::ZoomChoice::kNone: break;
  }
  LogEvent("script zoom %d", int(window->zoom));
  return 0;
}

int16_t GoToPortalRow(shell::DocRecord* window, ScriptStep& step, const WindowStepContext& context) {
  browse::PortalRowsTarget portal;
  // Portal rows can be reached only in browse mode and when the window yields a portal to work on;
  // otherwise the step is not available.
  if (window->mode != shell::kBrowseMode || !browse::BrowsePortalRows(window, &portal)) return kNotAvailable;
  const bool wholeRow = (step.flags() & kSelectWhole) != 0;
  // With -1 the target names no field, leaving the row itself to be selected.
  if (wholeRow) portal.field = -1;
  scripts::NumberChoice choice;
  // The active row serves as the position and the portal's row count as the limit. A non-zero code
  // here means the number could not be obtained at all.
  if (const int16_t code = ChooseNumberForStep(window, step, context, portal.activeRow, portal.rows, false, &choice))
    return code;
  // A failed move takes precedence over the choice's own error. When the choice asks for no move,
  // its error alone is the step's result.
  if (choice.move && !browse::BrowseGoToPortalRow(window, portal, choice.target, wholeRow)) return kOutOfRecords;
  return choice.error;
}

// The record set of `records` at the record id, or its position 0 when
// the list does not hold it.
int32_t PositionInShownList(shell::DocRecord* window, const uint8_t* id) {
  browse::RecordState* records = browse::BrowseRecords(window);
  if (records == nullptr || records->BrowseList() == nullptr) return 0;
  core::RecordSet* at = nullptr;
  if (!core::OpenRecordSetAt(&window->core, id, records->BrowseList(), false, &at)) return 0;
  // The callers take a position below 1 as not found, so 0 can't be mistaken for a record. It is
  // read before the set is closed.
  const int32_t position = core::RecordSetHasNoRecord(at) ? 0 : core::RecordSetGetPosition(at);
  core::CloseRecordSet(&at);
  return position;
}

// Go to Related Record: the first record related to the current one (the
// active portal row's when the portal shows that relationship) becomes the
// current record of its file's window, in browse mode; with flag 0x40 the
// related records are that window's found set first. A related file no
// window showed was opened (minimised) by the relationship itself. Its
// window is then the one the steps act on (and in front when the script
// ends there), or at once in front when no script runs.
int16_t GoToRelatedRecord(shell::DocRecord* window, ScriptStep& step, scripts::ScriptEngine& engine) {
  // The option block holds the relationship's name with its length in front: with a first byte of
  // 5, the name is bytes 1 to 5. An empty name ends the step.
  const uint8_t* block = step.OptionBlock();
  uint8_t key[core::kRelationKeyBytes] = {};
  if (window->mode != shell::kBrowseMode || block[0] == 0 ||
      !core::FindRelationByName(&window->core, std::string(reinterpret_cast<const char*>(block + 1), block[0]), key))
    return kNotAvailable;
  browse::RecordState* records = browse::BrowseRecords(window);
  if (records == nullptr || records->set() == nullptr || records->Current() < 1) return kOutOfRecords;
  browse::PortalRowTarget row;
  // Found out before the field is left, since leaving it may end the active portal row. 0 stands
  // for no kept row, and the first related record is then used.
  const int32_t keptRow = browse::BrowseActivePortalRow(window, &row) && core::KeyCompare(row.relationKey, key)
                              ? row.row : 0;
  if (!ExitActiveField(true, false)) return kNotAvailable;
  core::RecordSet* related = nullptr;
  const int16_t code = core::OpenRelatedRecordSet(records->set(), key, core::kFirstRelated, &related);
  if (related == nullptr) return code != 0 ? code : kOutOfRecords;
  uint8_t id[core::kStoreKeyBytes] = {};
  // The set can be open even though the code says there are no records, so failures from here on
  // are gathered in found and the function returns only after the set is closed.
  bool found = code != kOutOfRecords && !core::RecordSetHasNoRecord(related) &&
               (keptRow == 0 || core::RecordSetGoToIndex(related, keptRow));
  // The id is copied out because the record is looked up in the target window after this set is
  // closed.
  if (found) core::RecordSetGetCurrentKey(related, id);
  core::DocRecord* relatedDocument = related->document;
  shell::DocRecord* target = DocumentWindowOf(relatedDocument);
  found = found && target != nullptr;
  if (found && (step.flags() & scripts::kStepKeptSettings)) {
    // Copies the related list over the related file's found set list, which ShowFoundList then
    // displays. It needs the related set still open, as the list's key comes from it.
    found = core::CopyRecordList(&window->core, relatedDocument, related->listKey, core::kFoundSetListKey);
    if (found) {
      if (target->mode != shell::kBrowseMode) SetDocWindowMode(target, shell::kBrowseMode);
      found = browse::ShowFoundList(target) == 0;
    }
  }
  core::CloseRecordSet(&related);
  if (!found) return kOutOfRecords;
  // Still needed for a step without the found set option, where the mode has not been touched yet.
  if (target->mode != shell::kBrowseMode && !SetDocWindowMode(target, shell::kBrowseMode)) return kOutOfRecords;
  int32_t position = PositionInShownList(target, id);
  // The record may lie outside the records the window shows. If its found set lacks the record,
  // the first lookup gives 0, all records are shown, and the second lookup finds the position
  // among them.
  if (position < 1 && browse::ShowAllRecords(target) == 0) position = PositionInShownList(target, id);
  if (position < 1 || !browse::BrowseGoToRecord(target, position)) return kOutOfRecords;
  if (engine.running()) engine.MakeTargetDocument(relatedDocument);
  else BringToFront(target);
  LogEvent("script related record %d of %d", int(position), browse::BrowseRecords(target)->Count());
  return 0;
}

int16_t DeletePortalRow(shell::DocRecord* window, ScriptStep& step) {
  // Holding Shift while the step runs skips the question too; the high bit of GetKeyState means
  // the key is down.
  const bool ask = !(step.flags() & scripts::kStepWithoutDialog) && !(::GetKeyState(VK_SHIFT) & 0x8000);
  return RunCommand(window, ask ? kDeleteCommand : kDeleteWithoutAskingCommand);
}

}  // namespace

bool AskRecordNumber(shell::DocRecord* window, bool preview, int32_t count, int32_t* number) {
  // Preview is tested first, so a window in find mode still gets the dialog's mode 3 when the
  // number is for a preview.
  const int mode = preview ? 3 : window->mode == shell::kFindMode ? 2 : 1;
  // A preview's page count counts as known only once its end has been reached; outside preview the
  // count is taken as known.
  const bool pagesCounted = !preview || (browse::PreviewFlags(window) & browse::kPreviewEndKnown) != 0;
  replace::CGoToRecordDlg dialog(mode, pagesCounted, number, count);
  const bool chosen = dialog.DoModal() == IDOK;
  LogEvent("script record number dialog %s %d", chosen ? "ok" : "cancelled", int(*number));
  return chosen;
}

// Two results must be kept apart: the return value is non-zero only when the number's field can't
// be read, and choice is then left untouched. Errors of the choice itself are in choice->error,
// with a return of 0.
int16_t ChooseNumberForStep(shell::DocRecord* window, ScriptStep& step, const WindowStepContext& context,
                            int32_t position, int32_t count, bool preview, scripts::NumberChoice* choice) {
  scripts::NumberRequest request;
  const uint8_t* block = step.OptionBlock();
  request.choice = block[0] >= 1 ? block[1] : uint8_t(0);
  // The number is stored high byte first after the choice byte, so the block needs at least 5
  // bytes. For example, 00 00 01 2C gives 300. The bytes are widened to unsigned before shifting,
  // so a high first byte does not overflow a signed shift.
  if (block[0] >= 5)
    request.number = int32_t(uint32_t(block[2]) << 24 | uint32_t(block[3]) << 16 | uint32_t(block[4]) << 8 | block[5]);
  if (step.flags() & scripts::kStepFieldOption) {
    browse::RecordState* records = browse::BrowseRecords(window);
    std::string text;
    const int16_t code =
        scripts::FieldTextOfRecord(records != nullptr ? records->set() : nullptr, step.record.data() + 6, &text);
    if (code != 0) return code;
    // A number taken from a field replaces the one stored in the step.
    request.number = scripts::StepNumberFromText(text);
  }
  request.position = position;
  request.count = count;
  request.preview = preview;
  request.exitAfterLast = (step.flags() & scripts::kStepExitAfterLast) != 0;
  // Left empty when the step runs without a dialog, so ChooseStepNumber has no way to ask the
  // user.
  std::function<bool(int32_t*)> ask;
  if (!(step.flags() & scripts::kStepWithoutDialog)) ask = [&](int32_t* number) {
    return AskRecordNumber(window, preview, count, number);
  };
  *choice = scripts::ChooseStepNumber(request, ask);
  // The engine is told here, but the function still returns 0, so the caller goes on to read
  // choice->move and choice->error.
  if (choice->leaveLoop) context.engine.ExitCurrentScript(false);
  LogEvent("script number choice %d at %d of %d: %d error %d", int(request.choice), int(position), int(count),
           int(choice->target), int(choice->error));
  return 0;
}

int16_t RunWindowStep(shell::DocRecord* window, ScriptStep& step, const WindowStepContext& context, bool* handled) {
  *handled = true;
  switch (step.code()) {
    case kOmitStep: return RunCommand(window, window->mode == shell::kFindMode ? kOmitRequestCommand : kOmitCommand);
    case kViewAsStep: return ViewAs(window, step);
    case kAdjustWindowStep: return AdjustWindow(window, step);
    case kInsertTextStep: return InsertText(window, step, context);
    // These two codes count as handled but do nothing except report that they are not available.
    case kHiddenKeyStep:
    case kHiddenPairStep: return kNotAvailable;
    case kGoToRelatedStep: return GoToRelatedRecord(window, step, context.engine);
    case kInsertCalcStep: return InsertCalculatedResult(window, step, context);
    case kFreezeStep:
      // Marks the content and the current record for redrawing, then queues a paint without
      // erasing the background.
      window->contentInvalid = 1;
      window->deferredRedraw |= shell::kRedrawCurrentRecord;
      ::InvalidateRect(FrameOf(window), nullptr, FALSE);
      return 0;
    case kScrollStep: return ScrollWindow(window, step);
    case kUpdateLinkStep:
      // The link to update is the one selected in the window, so a named field must be entered
      // before the call.
      if (const int16_t code = EnterNamedField(window, step, context)) return code;
      return UpdateSelectedOleLink(window);
    case kSetZoomStep: return SetZoom(window, step);
    case kCopyAllRecordsStep:
    case kCopyRecordStep: {
      const bool all = step.code() == kCopyAllRecordsStep;
      const bool copied = browse::BrowseEditCommand(
          window, all ? browse::EditCommand::CopyAllRecordsAsText : browse::EditCommand::CopyRecordsAsText, 0);
      // A refused copy is only logged; the script goes on as after a successful one.
      LogEvent("script copy %s %s", all ? "all records" : "record", copied ? "done" : "refused");
      return 0;
    }
    case kGoToPortalRowStep: return GoToPortalRow(window, step, context);
    case kFlushStep: {
      // Takes no window, so the flush is not limited to this document. Its code goes to the log
      // and not to the script.
      const int16_t code = core::StoreFlushAll();
      LogEvent("script flush code %d", int(code));
      return 0;
    }
    case kDeletePortalRowStep: return DeletePortalRow(window, step);
    default: break;
  }
  *handled = false;
  // This 0 is no success: the caller must look at handled before it uses the code.
  return 0;
}

}  // namespace tabulo::app
