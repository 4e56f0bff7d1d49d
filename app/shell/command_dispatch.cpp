// Routing of command numbers: indexed menus by their high byte, the fixed
// numbers by group (each group first ends or checks the editing as its
// commands need), aliases translated before anything else.
#include "command_dispatch.h"

namespace tabulo::shell {
namespace {

using S = Seam;

// Indexed by the numeric value of a `Seam`, so the names must stay in the order of the
// enumerators. The list macro expands here to one string per entry, which means a seam is added to
// that list and not to this array.
const char* const kSeamNames[] = {
#define TABULO_SEAM_NAME(name) #name,
    TABULO_COMMAND_SEAMS(TABULO_SEAM_NAME)
#undef TABULO_SEAM_NAME
};

// Groups of fixed numbers, by what runs before their handler.
enum class Group : uint8_t {
  // `Prepare` asks `MayEditLayout` only when the document is in layout mode. In the other modes
  // commands of this group go straight to their handler.
  Edit,      // a layout-mode window must pass MayEditLayout
  View,      // nothing first
  // The only preparation besides `Define` that can be refused by the field being edited: if
  // `ExitActiveField` returns 0, the command is dropped.
  File,      // editing ended with commit, the changed layout saved
  // `Prepare` does nothing for this group. The confirm flag is computed in `Fixed` for whichever
  // row matched and reaches a handler only where the row holds `kConfirm`.
  Record,    // the confirm flag is worked out
  Layout,    // editing ended without commit
  Format,    // format dialogs: ended without commit and MayEditLayout
  Define,    // definition dialogs: ended with commit, layout saved
  // Prepared like `View`, that is not at all, so the text being edited keeps its focus while the
  // format is applied.
  Text,      // text format commands
};

// A fixed number (or run of numbers) and its handler with fixed arguments.
// An argument of kNumber is the command number itself, kOffset its offset
// from the first number of the run.
constexpr int32_t kNumber = -1000, kOffset = -1001, kShift = -1002, kConfirm = -1003;
// Both ends of the run are inclusive, and a single number has `first` equal to `last`. The three
// arguments are either literal values or one of the negative placeholders above, so a handler that
// needs one of those exact negative numbers as a literal cannot be served by a row.
struct Route {
  uint16_t first, last;
  Group group;
  Seam seam;
  int32_t a, b, c;
};

// `Fixed` searches this from the top and stops at the first row containing the number. The runs do
// not overlap now, so their order carries no meaning; an overlapping row would make it matter.
// Numbers that `Special` consumes do not get this far, and a number in no row does nothing.
const Route kRoutes[] = {
    // edit
    {0xC000, 0xC000, Group::Edit, S::PasteSpecialCommand, 0, 0, 0},
    {0xC010, 0xC010, Group::Edit, S::SelectAll, 1, 0, 0},
    {0xC01E, 0xC01E, Group::Edit, S::ApplyFormatCommand, 40, 1, 0},
    {0xC05D, 0xC05D, Group::Edit, S::PasteCommand, 1, 0, 0},
    {0xC3EC, 0xC3EC, Group::Edit, S::CopyCommand, 1, 0, 0},
    {0xC424, 0xC424, Group::Edit, S::CopyCommand, kShift, 1, 0},
    {0xE120, 0xE120, Group::Edit, S::ClearCommand, 8, 0, 0},
    {0xE122, 0xE122, Group::Edit, S::CopyCommand, kShift, 0, 0},
    {0xE123, 0xE123, Group::Edit, S::CutCommand, 0, 0, 0},
    {0xE12A, 0xE12A, Group::Edit, S::SelectAll, kShift, 0, 0},
    {0xE12B, 0xE12B, Group::Edit, S::UndoCommand, 0, 0, 0},
    // window mode and view
    {0xC001, 0xC001, Group::View, S::AppPreferencesSheet, 0, 0, 0},
    {0xC002, 0xC002, Group::View, S::DocPreferencesSheet, 0, 0, 0},
    {0xC007, 0xC007, Group::View, S::CancelPausedScript, 1, 0, 0},
    {0xC016, 0xC016, Group::View, S::MaximizeOrRestore, 0, 0, 0},
    {0xC017, 0xC01A, Group::Text, S::TextFormatCommand, kNumber, 0, 0},
    {0xC01F, 0xC01F, Group::View, S::SolutionHelpScript, 0, 0, 0},
    {0xC054, 0xC054, Group::View, S::FindSymbolsPopup, 0, 0, 0},
    {0xC061, 0xC061, Group::View, S::FlipRecord, 1, 0, 0},
    {0xC062, 0xC062, Group::View, S::FlipRecord, 0, 0, 0},
    {0xC063, 0xC065, Group::View, S::ContainerFieldCommand, kNumber, 0, 0},
    {0xC066, 0xC066, Group::View, S::ZoomStep, 1, 0, 0},
    {0xC067, 0xC067, Group::View, S::ZoomStep, 0, 0, 0},
    {0xC3EB, 0xC3EB, Group::View, S::SendCharToField, 27, 0, 0},
    {0xC3F6, 0xC3F6, Group::View, S::MarkCurrentRecord, 1, 0, 0},
    {0xC3FD, 0xC3FD, Group::View, S::FieldTabCommand, 1, 1, 0},
    {0xC3FF, 0xC3FF, Group::View, S::FieldTabCommand, 1, 0, 0},
    {0xC41B, 0xC41C, Group::View, S::ToggleToolBar, kNumber, 0, 0},
    {0xC817, 0xC817, Group::View, S::ToggleToolBar, kNumber, 0, 0},
    {0xC81A, 0xC81A, Group::View, S::ToggleToolBar, kNumber, 0, 0},
    {0xC81C, 0xC81C, Group::View, S::ToggleToolBar, kNumber, 0, 0},
    {0xC45C, 0xC45C, Group::View, S::OpenLocalPage, 1, 0, 0},
    {0xD400, 0xD400, Group::View, S::FontMenuDialog, kNumber, 0, 0},
    // file and document
    {0xC047, 0xC047, Group::File, S::RecoverFileCommand, 0, 0, 0},
    {0xC3F7, 0xC3F7, Group::File, S::ExportRecordsCommand, 0, 0, 0},
    {0xC3F8, 0xC3F8, Group::File, S::InsertMovie, 0, 0, 0},
    {0xC3FA, 0xC3FA, Group::File, S::ImportRecordsCommand, 0, 0, 0},
    // records and found set
    {0xC3ED, 0xC3ED, Group::Record, S::NewOrDuplicateRecord, kConfirm, 0, 0},
    {0xC421, 0xC421, Group::Record, S::NewOrDuplicateRecord, kConfirm, 0, 0},
    {0xC3EE, 0xC3EE, Group::Record, S::DeleteRecordCommand, kConfirm, 0, 0},
    {0xC423, 0xC423, Group::Record, S::DeleteRecordCommand, kConfirm, 0, 0},
    {0xC40F, 0xC40F, Group::Record, S::DeleteRecordCommand, 0, 0, 0},
    {0xC3EF, 0xC3EF, Group::Record, S::DeleteFoundSet, kConfirm, 0, 0},
    {0xC3F0, 0xC3F0, Group::Record, S::RevertRecord, kConfirm, 0, 0},
    {0xC3F1, 0xC3F1, Group::Record, S::NewOrDuplicateRecord, 0, 1, 0},
    {0xC422, 0xC422, Group::Record, S::NewOrDuplicateRecord, 0, 1, 0},
    {0xC410, 0xC410, Group::Record, S::NewOrDuplicateRecord, 0, 0, 0},
    {0xC40E, 0xC40E, Group::Record, S::ReplaceFieldContents, 0, 0, 0},
    {0xC413, 0xC413, Group::Record, S::RelationshipFieldCommand, kConfirm, 0, 0},
    {0xC414, 0xC414, Group::Record, S::DoSortRecords, 0, 0, 0},
    {0xC3F2, 0xC3F2, Group::Record, S::OmitRecords, 1, 0, 0},
    {0xC3F3, 0xC3F3, Group::Record, S::OmitRecords, 0, 0, 0},
    {0xC3F4, 0xC3F4, Group::Record, S::ShowAllRecords, 0, 0, 0},
    {0xC3F5, 0xC3F5, Group::Record, S::SwapFoundSet, 0, 0, 0},
    {0xC3FC, 0xC3FC, Group::Record, S::PerformFindOrContinue, 0, 0, 0},
    {0xC415, 0xC415, Group::Record, S::SetLayoutViewFlag, 9, 0, 0},
    {0xC416, 0xC416, Group::Record, S::SetLayoutViewFlag, 9, 0, 1},
    {0xC417, 0xC417, Group::Record, S::SetLayoutViewFlag, 14, 0, 1},
    {0xC41A, 0xC41A, Group::Record, S::LayoutFormatDialog, 0xC41A, 0, 0},
    {0xC41E, 0xC420, Group::Record, S::TableViewCommand, kNumber, 0, 0},
    {0xC458, 0xC458, Group::Text, S::ReapplyTextColour, 0, 0, 0},
    // layouts
    {0xC7D0, 0xC7D0, Group::Layout, S::LayoutFormatCommand, 41, 0, 0},
    {0xC7D2, 0xC7D2, Group::Define, S::DefineFieldsDialog, 0, 0, 0},
    {0xC7D3, 0xC7D3, Group::Define, S::AccessPrivilegesEditor, 2, 0, 0},
    {0xC7D4, 0xC7D4, Group::Define, S::AccessPrivilegesEditor, 1, 0, 0},
    {0xC7D5, 0xC7D5, Group::Define, S::AccessOverviewDialog, 0, 0, 0},
    {0xC7D6, 0xC7D6, Group::Define, S::RelationshipsDialog, 0, 0, 0},
    {0xC7D7, 0xC7D7, Group::View, S::ScriptsDialog, 0, 0, 0},
    {0xC7D8, 0xC7D8, Group::Define, S::ValueListsDialog, 0, 0, 0},
    {0xC7D9, 0xC7D9, Group::Layout, S::NewLayout, 0, 0, 0},
    {0xC7DA, 0xC7DA, Group::Layout, S::DeleteLayout, 0, 0, 0},
    {0xC7DB, 0xC7DB, Group::Layout, S::LayoutCommand3, 0, 0, 0},
    {0xC7DC, 0xC7DC, Group::Layout, S::LayoutCommand4, 0, 0, 0},
    {0xC7DD, 0xC7DD, Group::Layout, S::PartSetup, 0, 0, 0},
    {0xC7DE, 0xC7E4, Group::Format, S::LayoutFormatDialog, kNumber, 0, 0},
    {0xC7E7, 0xC7E7, Group::Format, S::LayoutFormatDialog, kNumber, 0, 0},
    {0xC7F6, 0xC7F6, Group::Format, S::LayoutFormatDialog, kNumber, 0, 0},
    {0xC804, 0xC804, Group::Format, S::LayoutFormatDialog, kNumber, 0, 0},
    {0xC7E8, 0xC7EB, Group::Layout, S::LayoutFormatCommand, kOffset, 0, 0},  // 1-4 below
    {0xC7ED, 0xC7ED, Group::Layout, S::LayoutFormatCommand, 30, 0, 0},
    {0xC7EE, 0xC7EE, Group::Layout, S::LayoutFormatCommand, 39, 0, 0},
    {0xC7EF, 0xC7EF, Group::Layout, S::LayoutFormatCommand, 38, 0, 0},
    {0xC7F0, 0xC7F0, Group::Layout, S::LayoutFormatCommand, 37, 0, 0},
    {0xC7F1, 0xC7F1, Group::Layout, S::LayoutFormatCommand, 36, 0, 0},
    {0xC7F2, 0xC7F2, Group::Layout, S::ArrangeCommand, 0, 0, 0},
    {0xC7F3, 0xC7F3, Group::Layout, S::LayoutDialog, 0, 0, 0},
    {0xC7F4, 0xC7F4, Group::Layout, S::TabOrderEditor, 0, 0, 0},
    {0xC7F5, 0xC7F5, Group::Layout, S::LayoutOptionsDialog, 0, 0, 0},
    {0xC805, 0xC807, Group::View, S::LayoutFormatCommand, kOffset, 0, 0},  // 30-32 below
    {0xC814, 0xC814, Group::View, S::LayoutColourCommand, kNumber, 0, 0},
    {0xD40A, 0xD40B, Group::View, S::LayoutColourCommand, kNumber, 0, 0},
    {0xC828, 0xC82F, Group::View, S::SetCurrentTool, kOffset, 0, 0},  // tools 1-8 below
    {0xC834, 0xC837, Group::Text, S::TextFormatCommand, kNumber, 0, 0},
    {0xD40C, 0xD40C, Group::Text, S::OtherColourDialog, 0, 0, 0},
    // text formats
    {0xC020, 0xC045, Group::Text, S::TextFormatCommand, kNumber, 0, 0},
    {0xC049, 0xC04A, Group::Text, S::TextFormatCommand, kNumber, 0, 0},
    {0xC05A, 0xC05C, Group::Text, S::TextFormatCommand, kNumber, 0, 0},
    {0xC05E, 0xC060, Group::Text, S::TextFormatCommand, kNumber, 0, 0},
    {0xC81D, 0xC824, Group::Text, S::TextFormatCommand, kNumber, 0, 0},
    // other
    {0xC00A, 0xC00A, Group::View, S::SpellCheckText, 0, 0, 0},
    {0xC00B, 0xC00B, Group::View, S::SpellCheckText, 1, 0, 0},
    {0xC00D, 0xC00D, Group::View, S::SpellCheckRecords, 1, 0, 0},
    {0xC00E, 0xC00E, Group::View, S::EditUserDictionary, 0, 0, 0},
    {0xC00F, 0xC00F, Group::View, S::ChooseDictionaries, 0, 0, 0},
    {0xC012, 0xC012, Group::View, S::OpenLinkAtSelection, 0, 0, 0},
    {0xE140, 0xE140, Group::View, S::AboutCommand, 0, 0, 0},
    {0xE200, 0xE200, Group::View, S::InsertOleObject, 0, 0, 0},
    {0xE201, 0xE201, Group::View, S::OleLinksDialog, 0, 0, 0},
    {0xE202, 0xE202, Group::View, S::OleConvertDialog, 0, 0, 0},
};

// Resolves one placeholder for the command at hand; any other value passes through unchanged. For
// 0xC7EA in the run starting at 0xC7E8, `kNumber` gives 0xC7EA and `kOffset` gives 2.
int32_t Argument(int32_t value, uint16_t command, const Route& route, bool shift, bool confirm) {
  switch (value) {
    case kNumber: return command;
    case kOffset: return command - route.first;
    case kShift: return shift ? 1 : 0;
    case kConfirm: return confirm ? 1 : 0;
    default: return value;
  }
}

// Offsets of runs whose handlers take numbers of their own.
int32_t MapOffset(const Route& route, int32_t offset) {
  // The key is the first number of the run, so moving the start of one of these rows in the table
  // means changing it here too. 0xC7EA has offset 2 and becomes 3; 0xC806 has offset 1 and becomes
  // 31.
  if (route.first == 0xC7E8) return offset + 1;          // stacking order 1-4
  if (route.first == 0xC805) return offset + 30;         // format commands 30-32
  if (route.first == 0xC828) return offset + 1;          // tools 1-8
  return offset;
}

// Carries one command through its routing and is built anew for each dispatch. `Indexed` calls
// seams straight from the high byte; `Fixed` tries `Special` first, then the table, with `Prepare`
// deciding whether a handler may run. All effects go out through `Call`, apart from the status
// area lock, which is written to the document directly.
class Router {
 public:
  // Keeps references to the context and the seams, so both must outlive the router.
  // `DispatchCommand` meets this by using it only as a local.
  Router(DocRecord* doc, const CommandContext& context, CommandSeams& seams)
      : fDoc(doc), fContext(context), fSeams(seams) {}

  // Passes `fDoc` along even when it is null; having a document is checked here only where this
  // class reads or changes its fields.
  int32_t Call(Seam seam, int32_t a = 0, int32_t b = 0, int32_t c = 0) { return fSeams.Call(fDoc, {seam, a, b, c}); }
  void ShowCode(int32_t code) {
    if (code != 0) Call(S::ShowErrorAlert, code);
  }
  // True when at least one bit of `bit` is set, not necessarily all. The callers that pass two
  // toggle bits together rely on this.
  bool Option(uint32_t bit) const { return (fContext.stepOptions & bit) != 0; }
  // Without a document the mode counts as browse, so the layout-mode checks let the command
  // through without asking `MayEditLayout`.
  uint8_t Mode() const { return fDoc != nullptr ? fDoc->mode : uint8_t(kBrowseMode); }

  void Indexed(uint16_t command);
  void Fixed(uint16_t command);

 private:
  // Returns true when the number has been dealt with, which includes being refused or ignored.
  // False sends it on to the table.
  bool Special(uint16_t command);
  bool Prepare(Group group, uint16_t command);

  // May be null when there is neither a given nor a front document.
  DocRecord* fDoc;
  const CommandContext& fContext;
  CommandSeams& fSeams;
};

void Router::Indexed(uint16_t command) {
  // The low byte is the position in the menu, 0 to 255.
  int32_t n = command & 0xFF;
  switch (command >> 8) {
    case 0x80: ShowCode(Call(S::PerformScriptByMenuIndex, n)); break;
    // Continues the script menu beyond the 256 entries one high byte can hold: 0x80FF is index
    // 255, 0x8700 is index 256.
    case 0x87: ShowCode(Call(S::PerformScriptByMenuIndex, n + 256)); break;
    case 0x81: Call(S::PluginMenuItem, n); break;
    case 0x82: Call(S::DoOleObjectVerb, n); break;
    // Gets the whole number, because `TableViewCommand` is also reached with fixed numbers from
    // the table.
    case 0x84: Call(S::TableViewCommand, command); break;
    // Menu positions count from 0 and the handler's items from 1, so 0x8500 is item 1.
    case 0x85: Call(S::ValueListItemCommand, n + 1); break;
    case 0x86: {
      if (fDoc == nullptr) break;
      int32_t index = Call(S::LayoutMenuIndexToListIndex, n, Mode() == kLayoutMode);
      // An index of -1 means no layout belongs to the menu position. Choosing the layout already
      // shown is also dropped, so `GoToLayout` does not run for it.
      if (index == -1 || index == Call(S::CurrentLayoutIndex)) break;
      Call(S::GoToLayout, index);
      break;
    }
    // Six menus share one handler, which needs the high byte to tell them apart; hence the full
    // number and not `n`.
    case 0xA0: case 0xA1: case 0xA2: case 0xA4: case 0xA5: case 0xA7: Call(S::LayoutFormatMenu, command); break;
    case 0xA3: Call(S::SetTextColourIndex, n); break;
    case 0xA6: Call(S::SetTextFontFromMenu, n); break;
    default: break;
  }
}

// Does what a group needs before its handler and returns false when the command must not run. The
// steps have effects of their own, such as ending the editing, so this should be called once per
// command and only when the handler is about to follow.
bool Router::Prepare(Group group, uint16_t command) {
  switch (group) {
    case Group::Edit:
      return Mode() != kLayoutMode || Call(S::MayEditLayout) != 0;
    case Group::File:
    case Group::Define:
      // Leaving the field comes first: if it is refused, the layout is not saved either and the
      // command stops with nothing else changed.
      if (Call(S::ExitActiveField, 1, 1) == 0) return false;
      if (fDoc != nullptr) Call(S::CommitLayoutChanges, 0);
      return true;
    case Group::Layout:
      // The result is ignored, since this exit does not commit and the command goes on in either
      // case.
      Call(S::ExitActiveField, 0, 1);
      return true;
    case Group::Format:
      // 0xC804 keeps the editing open when something in the document has the focus. For the other
      // format dialogs, and for 0xC804 without focus, editing ends before the layout check.
      if (!(command == 0xC804 && fDoc != nullptr && fDoc->focusKind != 0)) Call(S::ExitActiveField, 0, 1);
      return Mode() != kLayoutMode || Call(S::MayEditLayout) != 0;
    default:
      return true;
  }
}

// Numbers whose routing depends on more than fixed arguments.
bool Router::Special(uint16_t command) {
  bool shift = fContext.shiftDown;
  switch (command) {
    case 0xE125:  // paste; Shift without Insert pastes plain text
      // Shift+Insert is itself a standard Windows paste key, so Shift held together with Insert
      // must not be taken as a wish for plain text.
      if (Prepare(Group::Edit, command)) Call(S::PasteCommand, shift && !fContext.insertDown ? 1 : 0);
      return true;
    case 0xC003: case 0xC004: case 0xC005: case 0xC006: case 0xC3FB: {
      if (command == 0xC006 || command == 0xC3FB) {
        // Asked for before the find requests are loaded or reset and before the mode changes, so
        // the answer reflects the state the user was in. It is used only if the switch to find
        // mode returns 0.
        int32_t field = Call(S::GetFieldToActivate);
        if (command == 0xC006) Call(Option(kStepOwnData) ? S::LoadScriptFindRequests : S::ResetFindRequests);
        if (Call(S::SetDocWindowMode, kFindMode) == 0) ShowCode(Call(S::GoToRecordAndField, field));
      } else {
        Call(S::SetDocWindowMode, command == 0xC003 ? kBrowseMode : command == 0xC004 ? kLayoutMode : kPreviewMode);
      }
      // For the mode commands this option bit pauses the running script; in `Fixed` the same bit
      // suppresses confirmation. 0xC3FB is left out and does not pause.
      if (command != 0xC3FB && Option(kStepNoConfirm)) Call(S::PauseRunningScript);
      return true;
    }
    case 0xC015: {  // status area; the lock is honoured unless the step is code 29
      if (fDoc == nullptr) return true;
      // Taken before the flag is rewritten below, so the decision rests on the lock as it was when
      // the command arrived.
      bool locked = (fDoc->docFlags & kDocStatusAreaLocked) != 0;
      if (locked && fContext.stepCode != 29) return true;
      // The lock follows the option each time the command gets through: step code 29 without the
      // bit unlocks a locked status area, with the bit it stays locked.
      if (Option(kStepLockStatusArea)) fDoc->docFlags |= kDocStatusAreaLocked;
      else fDoc->docFlags &= ~kDocStatusAreaLocked;
      Call(S::StatusAreaCommand, int32_t(fContext.stepOptions & (kStepToggleOn | kStepToggleOff)));
      return true;
    }
    case 0xC01B: Call(S::SetRulerUnit, 1); return true;
    case 0xC01C: Call(S::SetRulerUnit, 0); return true;
    case 0xC01D: Call(S::SetRulerUnit, 2); return true;
    case 0xC00C:
      Call(Mode() == kLayoutMode ? S::SpellCheckLayout : S::SpellCheckRecords, 0);
      return true;
    case 0xC009: Call(S::ToggleDocFlag, 0x01000000); return true;
    case 0xC7D1: Call(S::ToggleDocFlag, 0x00000002); return true;
    case 0xC418:
      // The second argument says whether a state was demanded, the third whether it is off. No
      // toggle bit gives 0, 0; on gives 1, 0; off gives 1, 1.
      Call(S::SetLayoutViewFlag, 12, Option(kStepToggleOn | kStepToggleOff) ? 1 : 0, Option(kStepToggleOff) ? 1 : 0);
      return true;
    case 0xC419:
      // Nothing to choose unless the document's formats differ, so the editing is not disturbed in
      // that case.
      if (fDoc == nullptr || (fDoc->docFlags & kDocFormatsDiffer) == 0) return true;
      if (Call(S::ExitActiveField, 1, 1) == 0) return true;
      // -1 stands for no choice made by the step; otherwise the step's value is passed as 1 or 0.
      Call(S::SetUseSystemFormats, Option(kStepFormatsChoice) ? (Option(kStepFormatsValue) ? 1 : 0) : -1);
      return true;
    case 0xC83E: Call(S::PartDialog); return true;
    case 0xC045:  // Paragraph: in layout mode the selected objects' paragraph
      // Leaving the switch here ends in a false return, and the table's run 0xC020 to 0xC045 then
      // sends the number to `TextFormatCommand`.
      if (Mode() != kLayoutMode) break;
      if (Prepare(Group::Format, command)) Call(S::LayoutFormatDialog, command);
      return true;
    case 0xC804:  // outside layout mode there are no objects to format: only the text being edited
      // In layout mode the number goes on to its `Format` row in the table, where `Prepare`
      // handles the focus and the layout check.
      if (Mode() == kLayoutMode) break;
      Call(S::TextFormatCommand, command);
      return true;
    default: break;
  }
  if (command >= 0xC7F8 && command <= 0xC803) {
    // One document flag for each number from 0xC7F8 to 0xC803, in that order: 0xC7FB is entry 3
    // and toggles 0x100. The range test above keeps the index within 0 to 11, so range and array
    // must change together.
    static const uint32_t kViewFlags[12] = {0x800, 0x200, 0x10, 0x100, 0x2000, 0x4,
                                            0x40, 0x20, 0x1000, 0x400, 0x800000, 0x8};
    Call(S::ToggleDocFlag, int32_t(kViewFlags[command - 0xC7F8]));
    return true;
  }
  // File and document commands with choices of their own.
  bool file = command == 0xE100 || command == 0xE101 || command == 0xC046 || command == 0xE102 ||
              command == 0xC048 || command == 0xC008 || command == 0xC011 || command == 0xE107 ||
              command == 0xE106 || (command >= 0xE110 && command <= 0xE11F) || command == 0xC3E8 ||
              command == 0xC7F7 || command == 0xC451;
  if (!file) return false;
  // In layout mode a picture joins the layout being edited, which stays
  // open; the placing shows its own alerts.
  if (command == 0xC451 && Mode() == kLayoutMode) {
    // Prepared as an edit command, which neither ends the editing nor saves the layout as the file
    // group would. The result is dropped because a second alert would follow the one already
    // shown.
    if (Prepare(Group::Edit, command)) Call(S::InsertPicture);
    return true;
  }
  // A refusal still returns true: the command is finished, and the table must not be searched for
  // it.
  if (!Prepare(Group::File, command)) return true;
  switch (command) {
    case 0xE100: Call(S::NewDocumentCommand, (fContext.preferenceFlags & kPrefNewFileAtOnce) ? 1 : 0); break;
    case 0xE101:
    case 0xC046:
      // A step that names its file bypasses the dialog. Otherwise the dialog gets 1 for 0xC046 or
      // when Shift is down, and 0 for a plain 0xE101.
      if (Option(kStepNamesFile)) Call(S::OpenReferencedFile);
      else Call(S::OpenFileDialog, command == 0xC046 || shift ? 1 : 0);
      break;
    case 0xE102: Call(S::CloseDocWindowChecked, Option(kStepNamesFile) ? 1 : 0); break;
    case 0xC048: Call(S::SaveACopy, Option(kStepNamesFile) ? 1 : 0); break;
    case 0xC008: case 0xC011: case 0xE107: {
      int32_t choice = command == 0xC008 ? 0 : command == 0xC011 ? 3 : 1;
      // A result of 1 is shown as an alert only while a script runs; started by hand, the command
      // ends silently.
      if (Call(S::PrintCommand, choice) == 1 && fContext.scriptRunning) Call(S::ShowErrorAlert, 1);
      break;
    }
    case 0xE106:
      if (Call(S::PrintSetupCommand, Option(kStepOwnData) ? 1 : 0) == 1 && fContext.scriptRunning)
        Call(S::ShowErrorAlert, 1);
      break;
    case 0xC3E8: Call(S::ChangePasswordDialog); break;
    case 0xC7F7: Call(S::SharingCommand, int32_t(fContext.stepOptions & (kStepToggleOn | kStepToggleOff))); break;
    case 0xC451: ShowCode(Call(S::InsertPicture)); break;
    default:
      // Recent files: 0xE110 + k is entry k + 1 of the list, numbered from 1.
      if (fContext.preferenceFlags & kPrefRecentFiles) Call(S::OpenRecentFile, command - 0xE110 + 1);
      break;
  }
  return true;
}

void Router::Fixed(uint16_t command) {
  // Must come before the table, since 0xC045 and 0xC804 appear in both and their rows are right
  // for only one kind of mode.
  if (Special(command)) return;
  for (const Route& route : kRoutes) {
    if (command < route.first || command > route.last) continue;
    if (!Prepare(route.group, command)) return;
    // Either Shift or the step's option suppresses the question. 0xC3EE with Shift held therefore
    // calls `DeleteRecordCommand` with 0, exactly as 0xC40F does without it.
    bool confirm = !fContext.shiftDown && !Option(kStepNoConfirm);
    int32_t args[3] = {route.a, route.b, route.c};
    for (int32_t& arg : args) {
      // Remembered before the placeholder is overwritten, so that only a real offset is mapped.
      // Otherwise the literal zeros in the second and third arguments of 0xC7E8 would turn into 1.
      bool offset = arg == kOffset;
      arg = Argument(arg, command, route, fContext.shiftDown, confirm);
      if (offset) arg = MapOffset(route, arg);
    }
    // The result is not looked at, so a handler reached through the table has to report its own
    // failures.
    Call(route.seam, args[0], args[1], args[2]);
    return;
  }
}

}  // namespace

// Gives "?" for `kCount` and anything above it, so an invalid value does not read past the name
// array.
const char* SeamName(Seam seam) {
  return seam < Seam::kCount ? kSeamNames[static_cast<int>(seam)] : "?";
}

// Runs a number through once; the results are not aliases themselves. The two runs keep their
// offset: 0xC460 is 2 into its run and becomes 0xC02F, 0xC463 is 1 into its run and becomes
// 0xC03D.
uint16_t TranslateCommandAlias(uint16_t command, bool layoutMode) {
  if (command == 0xC459 || command == 0xC45A) return layoutMode ? 0xC804 : 0xC41A;
  if (command >= 0xC45E && command <= 0xC461) return uint16_t(0xC02D + (command - 0xC45E));
  if (command >= 0xC462 && command <= 0xC465) return uint16_t(0xC03C + (command - 0xC462));
  if (command == 0xC466) return 0xC00A;
  return command;
}

// The entry for commands already known to be allowed; it does not ask the tester. The window is
// focused before the mode is read, as the mode decides what 0xC459 and 0xC45A turn into. Numbers
// outside the three ranges have no effect beyond that focus call.
void DispatchCommand(DocRecord* doc, uint16_t command, const CommandContext& context, CommandSeams& seams) {
  if (doc == nullptr) doc = context.frontDocument;
  seams.Call(doc, {Seam::FocusDocWindow, 4});
  command = TranslateCommandAlias(command, doc != nullptr && doc->mode == kLayoutMode);
  Router router(doc, context, seams);
  if (command >= 0x8000 && command <= 0xBFFF) router.Indexed(command);
  else if ((command >= 0xC000 && command <= 0xD40C) || (command >= 0xE100 && command <= 0xE21F))
    router.Fixed(command);
}

// These numbers go to the framework without the enabled test and without `DispatchCommand`.
// Several lie inside the range `Fixed` accepts but have no route there, so dispatching them
// directly would do nothing.
bool IsFrameworkBypassCommand(uint16_t command) {
  return (command >= 0xE131 && command <= 0xE134) || command == 0xE141 || command == 0xE142 ||
         (command >= 0xE145 && command <= 0xE147) || command == 0xE801;
}

// For a dispatched command, true means that it was enabled and passed on, not that it succeeded;
// for a framework command it is the framework's own answer. The tester sees the document as given,
// possibly null, and the number before alias translation, so it has to know the alias numbers as
// well.
bool DoMenuCommand(DocRecord* doc, uint16_t command, bool ignorePause, const CommandContext& context,
                   CommandSeams& seams, CommandTester& tester) {
  if (IsFrameworkBypassCommand(command)) return seams.Call(doc, {Seam::FrameworkCommand, command}) != 0;
  if (!tester.IsCommandEnabled(doc, command, ignorePause)) return false;
  DispatchCommand(doc, command, context, seams);
  return true;
}

}  // namespace tabulo::shell
