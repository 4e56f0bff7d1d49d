// Command numbers through DispatchCommand and DoMenuCommand against the
// handler calls each must make: aliases in every mode, indexed menus, every
// group's preparation, the recent files, ignored ranges and the bypass list.
#include "command_dispatch.h"
#include "command_seam_table.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tabulo::shell {
namespace {

using S = Seam;

// Turns a call list into one line of text, so that comparing two lists checks the seams, their
// arguments and their order at once and a mismatch prints readably. Arguments left out of an
// expected call are printed as well, so their default values count in the comparison.
std::string Describe(const std::vector<SeamCall>& calls) {
  std::ostringstream out;
  for (const SeamCall& c : calls) out << SeamName(c.seam) << "(" << c.a << "," << c.b << "," << c.c << ") ";
  return out.str();
}

// Records every handler call after the focusing; answers with set results.
class RecordingSeams : public CommandSeams {
 public:
  // The answers of a willing program: the active field can be ended, the layout may be edited and
  // the current layout is number 2. Seams without an entry answer 0. For a script or a print that
  // means no error, but for the first two seams it means refusal, so without these entries the
  // file and layout commands would stop early.
  RecordingSeams() {
    results[S::ExitActiveField] = 1;
    results[S::MayEditLayout] = 1;
    results[S::CurrentLayoutIndex] = 2;
  }
  int32_t Call(DocRecord*, const SeamCall& call) override {
    // The focusing that opens a dispatch is counted apart and not stored, so the expected lists
    // hold only the calls that follow it.
    if (call.seam == S::FocusDocWindow) {
      ++focusCount;
      return 0;
    }
    calls.push_back(call);
    // Menu item and list index are the same here except for item 9, which has no layout and
    // answers -1. The dispatcher then stops: 0x8609 neither asks for the current layout nor goes
    // to one.
    if (call.seam == S::LayoutMenuIndexToListIndex) return call.a == 9 ? -1 : call.a;
    auto found = results.find(call.seam);
    return found != results.end() ? found->second : 0;
  }
  std::vector<SeamCall> calls;
  std::map<Seam, int32_t> results;
  int focusCount = 0;
};

class FixedTester : public CommandTester {
 public:
  bool IsCommandEnabled(DocRecord*, uint16_t command, bool ignorePause) override {
    asked.push_back(command);
    lastIgnorePause = ignorePause;
    return enabled;
  }
  bool enabled = true;
  bool lastIgnorePause = false;
  std::vector<uint16_t> asked;
};

struct Case {
  uint16_t command;
  uint8_t mode;
  bool shift;
  uint32_t stepOptions;
  uint32_t preferences;
  std::vector<SeamCall> expected;
};

// Two preparations recur in the table. This one ends the editing with commit, passing 1 first, and
// then saves the layout, as the file group does.
const SeamCall kEndCommit{S::ExitActiveField, 1, 1}, kSaveLayout{S::CommitLayoutChanges, 0};
// Layout commands such as 0xC7DE end the editing without commit, passing 0, and then ask whether
// the layout may be edited. Others differ: 0xC7D9 and 0xC7E8 skip the question, and 0xE122 in
// layout mode asks it without ending the editing.
const SeamCall kEndNoCommit{S::ExitActiveField, 0, 1}, kMayEdit{S::MayEditLayout};

// In the indexed menus the low byte is the item: 0x8103 passes 3. Scripts use two blocks, with
// 0x8000 to 0x80FF giving 0 to 255 and 0x87 carrying on at 256, so 0x8705 passes 256 + 5 = 261.
// Recent files count from 1, so 0xE11F passes 16. A number that stands for another is translated
// by mode before it is handled: 0xC459 acts as 0xC41A in browse mode and as 0xC804 in layout mode,
// where the layout checks then apply as well.
TEST(CommandDispatch, NumbersReachTheirHandlers) {
  const Case cases[] = {
      // indexed menus
      {0x8000, kBrowseMode, false, 0, 0, {{S::PerformScriptByMenuIndex, 0}}},
      {0x80FF, kBrowseMode, false, 0, 0, {{S::PerformScriptByMenuIndex, 255}}},
      {0x8700, kBrowseMode, false, 0, 0, {{S::PerformScriptByMenuIndex, 256}}},
      {0x8705, kBrowseMode, false, 0, 0, {{S::PerformScriptByMenuIndex, 261}}},
      {0x8103, kBrowseMode, false, 0, 0, {{S::PluginMenuItem, 3}}},
      {0x8202, kBrowseMode, false, 0, 0, {{S::DoOleObjectVerb, 2}}},
      {0x8407, kBrowseMode, false, 0, 0, {{S::TableViewCommand, 0x8407}}},
      {0x8500, kBrowseMode, false, 0, 0, {{S::ValueListItemCommand, 1}}},
      {0x8604, kBrowseMode, false, 0, 0, {{S::LayoutMenuIndexToListIndex, 4, 0}, {S::CurrentLayoutIndex}, {S::GoToLayout, 4}}},
      {0x8604, kLayoutMode, false, 0, 0, {{S::LayoutMenuIndexToListIndex, 4, 1}, {S::CurrentLayoutIndex}, {S::GoToLayout, 4}}},
      // the current layout, and an item that names no layout
      {0x8602, kBrowseMode, false, 0, 0, {{S::LayoutMenuIndexToListIndex, 2, 0}, {S::CurrentLayoutIndex}}},
      {0x8609, kBrowseMode, false, 0, 0, {{S::LayoutMenuIndexToListIndex, 9, 0}}},
      {0xA012, kLayoutMode, false, 0, 0, {{S::LayoutFormatMenu, 0xA012}}},
      {0xA5FF, kLayoutMode, false, 0, 0, {{S::LayoutFormatMenu, 0xA5FF}}},
      {0xA702, kLayoutMode, false, 0, 0, {{S::LayoutFormatMenu, 0xA702}}},
      {0xA307, kBrowseMode, false, 0, 0, {{S::SetTextColourIndex, 7}}},
      {0xA60A, kBrowseMode, false, 0, 0, {{S::SetTextFontFromMenu, 10}}},
      // aliases in both modes
      {0xC459, kBrowseMode, false, 0, 0, {{S::LayoutFormatDialog, 0xC41A}}},
      {0xC45A, kBrowseMode, false, 0, 0, {{S::LayoutFormatDialog, 0xC41A}}},
      {0xC459, kLayoutMode, false, 0, 0, {kEndNoCommit, kMayEdit, {S::LayoutFormatDialog, 0xC804}}},
      {0xC45A, kLayoutMode, false, 0, 0, {kEndNoCommit, kMayEdit, {S::LayoutFormatDialog, 0xC804}}},
      {0xC804, kBrowseMode, false, 0, 0, {{S::TextFormatCommand, 0xC804}}},
      {0xC804, kLayoutMode, false, 0, 0, {kEndNoCommit, kMayEdit, {S::LayoutFormatDialog, 0xC804}}},
      // Insert > Picture: into the field after ending it and committing the
      // layout; in layout mode into the layout being edited, left open
      {0xC451, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::InsertPicture}}},
      {0xC451, kLayoutMode, false, 0, 0, {kMayEdit, {S::InsertPicture}}},
      {0xC045, kBrowseMode, false, 0, 0, {{S::TextFormatCommand, 0xC045}}},
      {0xC045, kLayoutMode, false, 0, 0, {kEndNoCommit, kMayEdit, {S::LayoutFormatDialog, 0xC045}}},
      {0xC45E, kBrowseMode, false, 0, 0, {{S::TextFormatCommand, 0xC02D}}},
      {0xC461, kLayoutMode, false, 0, 0, {{S::TextFormatCommand, 0xC030}}},
      {0xC462, kBrowseMode, false, 0, 0, {{S::TextFormatCommand, 0xC03C}}},
      {0xC465, kLayoutMode, false, 0, 0, {{S::TextFormatCommand, 0xC03F}}},
      {0xC466, kBrowseMode, false, 0, 0, {{S::SpellCheckText, 0}}},
      {0xC466, kLayoutMode, false, 0, 0, {{S::SpellCheckText, 0}}},
      // edit group, with the layout check in layout mode
      {0xE122, kBrowseMode, false, 0, 0, {{S::CopyCommand, 0, 0}}},
      {0xE122, kBrowseMode, true, 0, 0, {{S::CopyCommand, 1, 0}}},
      {0xE122, kLayoutMode, false, 0, 0, {kMayEdit, {S::CopyCommand, 0, 0}}},
      {0xC424, kBrowseMode, true, 0, 0, {{S::CopyCommand, 1, 1}}},
      {0xC3EC, kBrowseMode, false, 0, 0, {{S::CopyCommand, 1, 0}}},
      {0xE125, kBrowseMode, false, 0, 0, {{S::PasteCommand, 0}}},
      {0xE125, kBrowseMode, true, 0, 0, {{S::PasteCommand, 1}}},
      {0xC05D, kBrowseMode, false, 0, 0, {{S::PasteCommand, 1}}},
      {0xE120, kLayoutMode, false, 0, 0, {kMayEdit, {S::ClearCommand, 8}}},
      {0xE12A, kBrowseMode, true, 0, 0, {{S::SelectAll, 1}}},
      {0xC010, kBrowseMode, false, 0, 0, {{S::SelectAll, 1}}},
      {0xC01E, kLayoutMode, false, 0, 0, {kMayEdit, {S::ApplyFormatCommand, 40, 1}}},
      {0xE12B, kBrowseMode, false, 0, 0, {{S::UndoCommand}}},
      {0xC000, kBrowseMode, false, 0, 0, {{S::PasteSpecialCommand}}},
      // modes; the step's pause option pauses the script afterwards
      {0xC003, kFindMode, false, 0, 0, {{S::SetDocWindowMode, kBrowseMode}}},
      {0xC004, kBrowseMode, false, 0, 0, {{S::SetDocWindowMode, kLayoutMode}}},
      {0xC005, kBrowseMode, false, kStepNoConfirm, 0, {{S::SetDocWindowMode, kPreviewMode}, {S::PauseRunningScript}}},
      {0xC006, kBrowseMode, false, 0, 0,
       {{S::GetFieldToActivate}, {S::ResetFindRequests}, {S::SetDocWindowMode, kFindMode}, {S::GoToRecordAndField, 0}}},
      {0xC006, kBrowseMode, false, kStepOwnData, 0,
       {{S::GetFieldToActivate}, {S::LoadScriptFindRequests}, {S::SetDocWindowMode, kFindMode}, {S::GoToRecordAndField, 0}}},
      {0xC3FB, kBrowseMode, false, 0, 0, {{S::GetFieldToActivate}, {S::SetDocWindowMode, kFindMode}, {S::GoToRecordAndField, 0}}},
      {0xC007, kBrowseMode, false, 0, 0, {{S::CancelPausedScript, 1}}},
      {0xC01B, kBrowseMode, false, 0, 0, {{S::SetRulerUnit, 1}}},
      {0xC01C, kBrowseMode, false, 0, 0, {{S::SetRulerUnit, 0}}},
      {0xC01D, kBrowseMode, false, 0, 0, {{S::SetRulerUnit, 2}}},
      {0xC061, kBrowseMode, false, 0, 0, {{S::FlipRecord, 1}}},
      {0xC062, kBrowseMode, false, 0, 0, {{S::FlipRecord, 0}}},
      {0xC066, kBrowseMode, false, 0, 0, {{S::ZoomStep, 1}}},
      {0xC067, kBrowseMode, false, 0, 0, {{S::ZoomStep, 0}}},
      {0xC068, kBrowseMode, false, 0, 0, {}},
      {0xC3EB, kBrowseMode, false, 0, 0, {{S::SendCharToField, 27}}},
      {0xC3FD, kBrowseMode, false, 0, 0, {{S::FieldTabCommand, 1, 1}}},
      {0xC3FF, kBrowseMode, false, 0, 0, {{S::FieldTabCommand, 1, 0}}},
      {0xC81C, kBrowseMode, false, 0, 0, {{S::ToggleToolBar, 0xC81C}}},
      {0xC45C, kBrowseMode, false, 0, 0, {{S::OpenLocalPage, 1}}},
      // file group: editing ended with commit and the layout saved first
      {0xE100, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::NewDocumentCommand, 0}}},
      {0xE100, kBrowseMode, false, 0, kPrefNewFileAtOnce, {kEndCommit, kSaveLayout, {S::NewDocumentCommand, 1}}},
      {0xE101, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::OpenFileDialog, 0}}},
      {0xE101, kBrowseMode, true, 0, 0, {kEndCommit, kSaveLayout, {S::OpenFileDialog, 1}}},
      {0xC046, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::OpenFileDialog, 1}}},
      {0xE101, kBrowseMode, false, kStepNamesFile, 0, {kEndCommit, kSaveLayout, {S::OpenReferencedFile}}},
      {0xE102, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::CloseDocWindowChecked, 0}}},
      {0xC008, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::PrintCommand, 0}}},
      {0xC011, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::PrintCommand, 3}}},
      {0xE107, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::PrintCommand, 1}}},
      {0xE106, kBrowseMode, false, kStepOwnData, 0, {kEndCommit, kSaveLayout, {S::PrintSetupCommand, 1}}},
      {0xC047, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::RecoverFileCommand}}},
      {0xC048, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::SaveACopy, 0}}},
      {0xC3F7, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::ExportRecordsCommand}}},
      {0xC3FA, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::ImportRecordsCommand}}},
      // recent files: 0xE110 + k opens entry k + 1, only with the preference
      {0xE110, kBrowseMode, false, 0, kPrefRecentFiles, {kEndCommit, kSaveLayout, {S::OpenRecentFile, 1}}},
      {0xE111, kBrowseMode, false, 0, kPrefRecentFiles, {kEndCommit, kSaveLayout, {S::OpenRecentFile, 2}}},
      {0xE11F, kBrowseMode, false, 0, kPrefRecentFiles, {kEndCommit, kSaveLayout, {S::OpenRecentFile, 16}}},
      {0xE113, kBrowseMode, false, 0, 0, {kEndCommit, kSaveLayout}},
      // records: confirm unless Shift or the step says no
      {0xC3ED, kBrowseMode, false, 0, 0, {{S::NewOrDuplicateRecord, 1, 0}}},
      {0xC421, kBrowseMode, true, 0, 0, {{S::NewOrDuplicateRecord, 0, 0}}},
      {0xC3EE, kBrowseMode, false, kStepNoConfirm, 0, {{S::DeleteRecordCommand, 0}}},
      {0xC423, kBrowseMode, false, 0, 0, {{S::DeleteRecordCommand, 1}}},
      {0xC40F, kBrowseMode, false, 0, 0, {{S::DeleteRecordCommand, 0}}},
      {0xC3F1, kBrowseMode, false, 0, 0, {{S::NewOrDuplicateRecord, 0, 1}}},
      {0xC410, kBrowseMode, false, 0, 0, {{S::NewOrDuplicateRecord, 0, 0}}},
      {0xC3EF, kBrowseMode, false, 0, 0, {{S::DeleteFoundSet, 1}}},
      {0xC3F0, kBrowseMode, false, 0, 0, {{S::RevertRecord, 1}}},
      {0xC414, kBrowseMode, false, 0, 0, {{S::DoSortRecords}}},
      {0xC3F2, kBrowseMode, false, 0, 0, {{S::OmitRecords, 1}}},
      {0xC3F3, kBrowseMode, false, 0, 0, {{S::OmitRecords, 0}}},
      {0xC3F4, kBrowseMode, false, 0, 0, {{S::ShowAllRecords}}},
      {0xC3F5, kBrowseMode, false, 0, 0, {{S::SwapFoundSet}}},
      {0xC3FC, kFindMode, false, 0, 0, {{S::PerformFindOrContinue}}},
      {0xC415, kBrowseMode, false, 0, 0, {{S::SetLayoutViewFlag, 9, 0, 0}}},
      {0xC416, kBrowseMode, false, 0, 0, {{S::SetLayoutViewFlag, 9, 0, 1}}},
      {0xC417, kBrowseMode, false, 0, 0, {{S::SetLayoutViewFlag, 14, 0, 1}}},
      {0xC418, kBrowseMode, false, 0, 0, {{S::SetLayoutViewFlag, 12, 0, 0}}},
      {0xC418, kBrowseMode, false, kStepToggleOff, 0, {{S::SetLayoutViewFlag, 12, 1, 1}}},
      {0xC41F, kBrowseMode, false, 0, 0, {{S::TableViewCommand, 0xC41F}}},
      // layouts
      {0xC7D9, kLayoutMode, false, 0, 0, {kEndNoCommit, {S::NewLayout}}},
      {0xC7D2, kLayoutMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::DefineFieldsDialog}}},
      {0xC7D3, kLayoutMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::AccessPrivilegesEditor, 2}}},
      {0xC7D4, kLayoutMode, false, 0, 0, {kEndCommit, kSaveLayout, {S::AccessPrivilegesEditor, 1}}},
      {0xC7DE, kLayoutMode, false, 0, 0, {kEndNoCommit, kMayEdit, {S::LayoutFormatDialog, 0xC7DE}}},
      {0xC7E8, kLayoutMode, false, 0, 0, {kEndNoCommit, {S::LayoutFormatCommand, 1}}},
      {0xC7EB, kLayoutMode, false, 0, 0, {kEndNoCommit, {S::LayoutFormatCommand, 4}}},
      {0xC7EE, kLayoutMode, false, 0, 0, {kEndNoCommit, {S::LayoutFormatCommand, 39}}},
      {0xC806, kLayoutMode, false, 0, 0, {{S::LayoutFormatCommand, 31}}},
      {0xC7D1, kLayoutMode, false, 0, 0, {{S::ToggleDocFlag, 0x2}}},
      {0xC7FA, kLayoutMode, false, 0, 0, {{S::ToggleDocFlag, 0x10}}},
      {0xC802, kLayoutMode, false, 0, 0, {{S::ToggleDocFlag, 0x800000}}},
      {0xC828, kLayoutMode, false, 0, 0, {{S::SetCurrentTool, 1}}},
      {0xC82F, kLayoutMode, false, 0, 0, {{S::SetCurrentTool, 8}}},
      {0xC83E, kLayoutMode, false, 0, 0, {{S::PartDialog}}},
      // other
      {0xC00C, kBrowseMode, false, 0, 0, {{S::SpellCheckRecords, 0}}},
      {0xC00C, kLayoutMode, false, 0, 0, {{S::SpellCheckLayout, 0}}},
      {0xC00D, kBrowseMode, false, 0, 0, {{S::SpellCheckRecords, 1}}},
      {0xE140, kBrowseMode, false, 0, 0, {{S::AboutCommand}}},
      {0xE202, kBrowseMode, false, 0, 0, {{S::OleConvertDialog}}},
      {0xC009, kBrowseMode, false, 0, 0, {{S::ToggleDocFlag, 0x01000000}}},
  };
  for (const Case& c : cases) {
    DocRecord doc;
    doc.mode = c.mode;
    CommandContext context;
    context.shiftDown = c.shift;
    context.stepOptions = c.stepOptions;
    context.preferenceFlags = c.preferences;
    RecordingSeams seams;
    DispatchCommand(&doc, c.command, context, seams);
    // The texts are compared as a whole, so an extra call, a missing one or a changed order fails
    // the row. In 0xC006, for instance, the field to activate is fetched before the mode changes,
    // and the find requests are reset or loaded in between.
    EXPECT_EQ(Describe(seams.calls), Describe(c.expected)) << std::hex << "command 0x" << c.command << " mode "
                                                           << int(c.mode);
    // The window is focused once whether or not a handler follows, as with 0xC068, whose list is
    // empty. An alias handled under its other number must not focus a second time.
    EXPECT_EQ(seams.focusCount, 1);
  }
}

// A refusal ends the command at the point where it occurs, while an error code returned by a
// handler is passed on to the alert. The document and context are shared by the blocks, so what
// one block sets still holds in the next.
TEST(CommandDispatch, RefusalsStopTheCommand) {
  DocRecord doc;
  CommandContext context;
  {
    RecordingSeams seams;  // the editing cannot be ended: nothing of the file group runs
    // With 0 from ExitActiveField, neither the layout is saved nor the file dialog opened; going
    // on would open a file while an entry is still being edited.
    seams.results[S::ExitActiveField] = 0;
    DispatchCommand(&doc, 0xE101, context, seams);
    EXPECT_EQ(Describe(seams.calls), Describe({kEndCommit}));
  }
  {
    RecordingSeams seams;  // a layout that may not be edited
    seams.results[S::MayEditLayout] = 0;
    // For the edit group the question is asked in layout mode only, so the mode has to be set for
    // the refusal to be reached; in browse mode a command such as 0xE122 goes straight to its
    // handler.
    doc.mode = kLayoutMode;
    DispatchCommand(&doc, 0xE123, context, seams);
    EXPECT_EQ(Describe(seams.calls), Describe({kMayEdit}));
  }
  {
    RecordingSeams seams;  // a script's error code goes to the alert
    // A script result other than 0 is handed to ShowErrorAlert unchanged. The script index is 256
    // + 1 = 257, as 0x8701 lies in the second script block.
    seams.results[S::PerformScriptByMenuIndex] = 712;
    DispatchCommand(&doc, 0x8701, context, seams);
    EXPECT_EQ(Describe(seams.calls), Describe({{S::PerformScriptByMenuIndex, 257}, {S::ShowErrorAlert, 712}}));
  }
  {
    RecordingSeams seams;  // a cancelled print dialog during a script reports code 1
    seams.results[S::PrintCommand] = 1;
    context.scriptRunning = true;
    doc.mode = kBrowseMode;
    DispatchCommand(&doc, 0xC008, context, seams);
    EXPECT_EQ(Describe(seams.calls),
              Describe({kEndCommit, kSaveLayout, {S::PrintCommand, 0}, {S::ShowErrorAlert, 1}}));
  }
}

TEST(CommandDispatch, StatusAreaLock) {
  CommandContext context;
  DocRecord doc;
  doc.docFlags = kDocStatusAreaLocked;
  RecordingSeams seams;
  DispatchCommand(&doc, 0xC015, context, seams);
  EXPECT_TRUE(seams.calls.empty());
  // a step of code 29 passes the lock and sets or clears it as it says
  context.stepCode = 29;
  // stepOptions is still 0 here, so the step carries no lock bit: the command clears the lock on
  // the document and passes 0 to the handler.
  DispatchCommand(&doc, 0xC015, context, seams);
  EXPECT_EQ(doc.docFlags & kDocStatusAreaLocked, 0u);
  // The two bits go separate ways: kStepLockStatusArea sets the lock on the document, and only
  // kStepToggleOn reaches the handler, as the last call below shows.
  context.stepOptions = kStepLockStatusArea | kStepToggleOn;
  DispatchCommand(&doc, 0xC015, context, seams);
  EXPECT_NE(doc.docFlags & kDocStatusAreaLocked, 0u);
  EXPECT_EQ(Describe(seams.calls), Describe({{S::StatusAreaCommand, 0}, {S::StatusAreaCommand, int32_t(kStepToggleOn)}}));
}

TEST(CommandDispatch, NumbersOutsideTheRangesDoNothing) {
  CommandContext context;
  DocRecord doc;
  // The counter is wider than a command number. A 16-bit one would wrap from 0xFFFF to 0 and the
  // loop would never end.
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    uint16_t command = uint16_t(n);
    uint8_t high = command >> 8;
    // These are gaps between the command groups, such as the whole blocks 0x83, 0x88 to 0x9F and
    // 0xA8 to 0xBF. The numbers 0xE131 to 0xE134 and 0xE141 do have a use, but DoMenuCommand hands
    // them to the framework, so DispatchCommand itself must leave them alone. A new command placed
    // in one of the ranges has to be taken out of this condition.
    bool ignored = command < 0x8000 || high == 0x83 || (high >= 0x88 && high <= 0x9F) ||
                   (high >= 0xA8 && high <= 0xBF) || (command > 0xD40C && command < 0xE100) ||
                   (command > 0xE21F) || (command >= 0xE103 && command <= 0xE105) ||
                   (command >= 0xE131 && command <= 0xE134) || command == 0xE141;
    if (!ignored) continue;
    RecordingSeams seams;
    DispatchCommand(&doc, command, context, seams);
    ASSERT_TRUE(seams.calls.empty()) << std::hex << "0x" << command << ": " << Describe(seams.calls);
  }
}

// DoMenuCommand asks the tester first and dispatches only when the command is enabled, returning
// whether it was. The framework numbers take another way: they skip the tester and go to
// FrameworkCommand, whose result becomes the return value.
TEST(CommandDispatch, DoMenuCommandTestsFirstExceptTheFrameworkNumbers) {
  DocRecord doc;
  CommandContext context;
  {
    RecordingSeams seams;
    FixedTester tester;
    tester.enabled = false;  // disabled: false, nothing called
    EXPECT_FALSE(DoMenuCommand(&doc, 0xE12B, true, context, seams, tester));
    EXPECT_TRUE(seams.calls.empty());
    // Not even the window is focused, so asking has to come before any part of the dispatch. The
    // true given to DoMenuCommand arrives at the tester as ignorePause.
    EXPECT_EQ(seams.focusCount, 0);
    EXPECT_EQ(tester.asked, std::vector<uint16_t>{0xE12B});
    EXPECT_TRUE(tester.lastIgnorePause);
  }
  {
    RecordingSeams seams;
    FixedTester tester;
    EXPECT_TRUE(DoMenuCommand(&doc, 0x8702, false, context, seams, tester));
    EXPECT_EQ(Describe(seams.calls), Describe({{S::PerformScriptByMenuIndex, 258}}));
  }
  // If one of these lost its bypass, the tester below would refuse it and FrameworkCommand would
  // not be called. Some, such as 0xE131, would also do nothing in DispatchCommand.
  const uint16_t bypass[] = {0xE131, 0xE132, 0xE133, 0xE134, 0xE141, 0xE142, 0xE145, 0xE146, 0xE147, 0xE801};
  for (uint16_t command : bypass) {
    for (int32_t result : {0, 1}) {
      RecordingSeams seams;
      FixedTester tester;
      // The tester would refuse, so a command that gets through was not stopped by it. Both
      // framework results are tried because they decide the return value: 0 gives false and 1
      // gives true.
      tester.enabled = false;
      seams.results[S::FrameworkCommand] = result;
      EXPECT_EQ(DoMenuCommand(&doc, command, false, context, seams, tester), result != 0) << command;
      EXPECT_TRUE(tester.asked.empty()) << command;
      EXPECT_EQ(Describe(seams.calls), Describe({{S::FrameworkCommand, command}}));
    }
  }
}

// The program's table of which feature performs a seam: a seam claimed twice
// is refused and named (two features wired to one command would otherwise
// leave the first one silently unreachable), and an unclaimed seam has no
// handler for the program to call.
int32_t FirstHandler(DocRecord*, const SeamCall& call) { return call.a + 1; }
// The two handlers answer differently so that the result shows which one the table holds: for an
// argument of 41 the first gives 42 and this one -1.
int32_t SecondHandler(DocRecord*, const SeamCall&) { return -1; }

TEST(SeamHandlerTable, EachSeamHasOneOwner) {
  SeamHandlerTable table;
  const SeamEntry first[] = {{Seam::PrintCommand, FirstHandler}, {Seam::SaveACopy, FirstHandler}};
  Seam taken = Seam::kCount;
  ASSERT_TRUE(RegisterSeams(table, first, &taken));
  // InsertPicture is free and SaveACopy is not, so the clash is met on the second entry. The call
  // returns false and names that seam in taken, replacing the kCount put there at the start.
  const SeamEntry second[] = {{Seam::InsertPicture, SecondHandler}, {Seam::SaveACopy, SecondHandler}};
  EXPECT_FALSE(RegisterSeams(table, second, &taken));
  EXPECT_EQ(taken, Seam::SaveACopy);
  SeamCall call{Seam::SaveACopy, 41};
  ASSERT_NE(table.Find(Seam::SaveACopy), nullptr);
  EXPECT_EQ(table.Find(Seam::SaveACopy)(nullptr, call), 42) << "the first owner stays";
  EXPECT_EQ(table.Find(Seam::AboutCommand), nullptr);
  // Single registrations are refused for kCount, which is no seam to be claimed, and for a null
  // handler even though AboutCommand is still free. A null from Find can therefore mean that a
  // seam has no owner.
  EXPECT_FALSE(table.Register(Seam::kCount, FirstHandler));
  EXPECT_FALSE(table.Register(Seam::AboutCommand, nullptr));
}

}  // namespace
}  // namespace tabulo::shell
