// The one place every command number of the program goes through: the
// number ranges, the alias table of tool bar and secondary numbers, and the
// routing of each number to the subsystem handler that performs it.
// Handlers are reached through `CommandSeams`, one call per handler named by
// `Seam`, so the routing is the same in the program and in its tests.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::shell {

// The handlers a command may reach, in the other subsystems or the shell.
#define TABULO_COMMAND_SEAMS(X) \
  X(FocusDocWindow) X(ShowErrorAlert) X(ExitActiveField) X(CommitLayoutChanges) X(MayEditLayout) \
  X(PerformScriptByMenuIndex) X(PauseRunningScript) X(HaltScript) X(PluginMenuItem) X(DoOleObjectVerb) \
  X(TableViewCommand) X(ValueListItemCommand) X(LayoutMenuIndexToListIndex) X(CurrentLayoutIndex) \
  X(GoToLayout) X(LayoutFormatMenu) X(SetTextColourIndex) X(SetTextFontFromMenu) X(TextFormatCommand) \
  X(PasteSpecialCommand) X(SelectAll) X(ApplyFormatCommand) X(PasteCommand) X(CopyCommand) X(ClearCommand) \
  X(CutCommand) X(UndoCommand) X(AppPreferencesSheet) X(DocPreferencesSheet) X(SetDocWindowMode) \
  X(GetFieldToActivate) X(ResetFindRequests) X(LoadScriptFindRequests) X(GoToRecordAndField) X(CancelPausedScript) \
  X(StatusAreaCommand) X(MaximizeOrRestore) X(SetRulerUnit) X(SolutionHelpScript) X(FindSymbolsPopup) \
  X(FlipRecord) X(ContainerFieldCommand) X(ZoomStep) X(SendCharToField) X(MarkCurrentRecord) X(FieldTabCommand) \
  X(ToggleToolBar) X(OpenLocalPage) X(FontMenuDialog) X(NewDocumentCommand) X(OpenReferencedFile) \
  X(OpenFileDialog) X(CloseDocWindowChecked) X(RecoverFileCommand) X(SaveACopy) X(PrintCommand) \
  X(PrintSetupCommand) X(OpenRecentFile) X(ChangePasswordDialog) X(SharingCommand) X(ExportRecordsCommand) \
  X(InsertMovie) X(ImportRecordsCommand) X(InsertPicture) X(NewOrDuplicateRecord) X(DeleteRecordCommand) \
  X(DeleteFoundSet) X(RevertRecord) X(ReplaceFieldContents) X(RelationshipFieldCommand) X(DoSortRecords) \
  X(OmitRecords) X(ShowAllRecords) X(SwapFoundSet) X(PerformFindOrContinue) X(SetLayoutViewFlag) \
  X(SetUseSystemFormats) X(LayoutFormatDialog) X(ReapplyTextColour) X(LayoutFormatCommand) X(ToggleDocFlag) \
  X(DefineFieldsDialog) X(AccessPrivilegesEditor) X(AccessOverviewDialog) X(RelationshipsDialog) \
  X(ScriptsDialog) X(ValueListsDialog) X(NewLayout) X(DeleteLayout) X(LayoutCommand3) X(LayoutCommand4) \
  X(PartSetup) X(ArrangeCommand) X(LayoutDialog) X(TabOrderEditor) X(LayoutOptionsDialog) X(LayoutColourCommand) \
  X(SetCurrentTool) X(PartDialog) X(OtherColourDialog) X(SpellCheckText) X(SpellCheckRecords) \
  X(SpellCheckLayout) X(EditUserDictionary) X(ChooseDictionaries) X(OpenLinkAtSelection) X(AboutCommand) \
  X(InsertOleObject) X(OleLinksDialog) X(OleConvertDialog) X(FrameworkCommand)

enum class Seam : uint8_t {
#define TABULO_SEAM_ENUM(name) name,
  TABULO_COMMAND_SEAMS(TABULO_SEAM_ENUM)
#undef TABULO_SEAM_ENUM
  kCount
};
const char* SeamName(Seam seam);

// One handler call: the handler and up to three arguments.
struct SeamCall {
  Seam seam;
  int32_t a = 0, b = 0, c = 0;
  bool operator==(const SeamCall& o) const { return seam == o.seam && a == o.a && b == o.b && c == o.c; }
};

class CommandSeams {
 public:
  virtual ~CommandSeams() = default;
  // Performs one handler; its result (a code, a flag or an index) where the
  // routing needs one, else 0.
  virtual int32_t Call(DocRecord* doc, const SeamCall& call) = 0;
};

// What the routing reads of the moment beyond the document record: keys
// held, the issuing script step, the script engine's flags and the
// application preferences' flags.
struct CommandContext {
  DocRecord* frontDocument = nullptr;  // taken when no document is given
  bool shiftDown = false;
  bool insertDown = false;
  int16_t stepCode = 0;       // `CurrentStepCode`
  uint32_t stepOptions = 0;   // `CurrentStepOptions`
  bool scriptRunning = false;
  bool scriptPaused = false;
  bool pauseLocked = false;
  uint32_t preferenceFlags = 0;  // application preferences
};

// Step option bits the commands read.
enum StepOption : uint32_t {
  kStepNamesFile = 0x08,
  kStepNoConfirm = 0x20,  // also the pause option of the mode commands
  kStepOwnData = 0x40,
  kStepToggleOn = 0x80,
  kStepToggleOff = 0x400,
  kStepFormatsChoice = 0x20000,
  kStepFormatsValue = 0x80000,
  kStepLockStatusArea = 0x1000000,
};
constexpr uint32_t kPrefNewFileAtOnce = 0x40;
constexpr uint32_t kPrefRecentFiles = 0x800;
constexpr uint32_t kDocStatusAreaLocked = 0x04000000;

// The primary number of a tool bar or secondary number (itself otherwise).
uint16_t TranslateCommandAlias(uint16_t command, bool layoutMode);

// Performs a command; unknown numbers and the window list do nothing.
void DispatchCommand(DocRecord* doc, uint16_t command, const CommandContext& context, CommandSeams& seams);

// Whether a command may run now (the enabling rules through a test command
// UI); supplied by the caller of DoMenuCommand.
class CommandTester {
 public:
  virtual ~CommandTester() = default;
  virtual bool IsCommandEnabled(DocRecord* doc, uint16_t command, bool ignorePause) = 0;
};

// Whether DoMenuCommand hands the number to the framework untested.
bool IsFrameworkBypassCommand(uint16_t command);

// The entry of scripts, plug-ins and automation: the framework's window,
// exit and help numbers go to its own routing and give its result; any other
// number runs only when enabled, and then gives true.
bool DoMenuCommand(DocRecord* doc, uint16_t command, bool ignorePause, const CommandContext& context,
                   CommandSeams& seams, CommandTester& tester);

}  // namespace tabulo::shell
