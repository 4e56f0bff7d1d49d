// The program's script engine: one run state for the whole program, the
// steps it cannot run itself performed over the browse windows and the
// menu commands, the step error alerts, and the Scripts menu of the menu
// bars filled from the front document's menu index.
//
// Go to Layout takes the layout by the name in its option block (empty: the
// layout shown when the script started); Go to Record moves in the window's
// found set; Set Field and the conditions evaluate the step's calculation
// for the window's current record with the status of the running script
// (the record's number among the found records, the found and total counts,
// the last error, the layout).
#include "script_wiring.h"

#include <afxwin.h>

#include <algorithm>
#include <cstring>

#include "alert_wiring.h"
#include "browse_window.h"
#include "built_in_step_table.h"
#include "button_steps.h"
#include "command_wiring.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "xwinmenu.h"
#include "export_records_step.h"
#include "import_records_step.h"
#include "find_commands.h"
#include "key_schema.h"
#include "storage_facade.h"
#include "store_key.h"
#include "editing/record_editing.h"
#include "layout_list.h"
#include "layout_popup.h"
#include "message_box_dlg.h"
#include "dde_step.h"
#include "outside_step_services.h"
#include "print_commands.h"
#include "record_state.h"
#include "rules/field_rules.h"
#include "rules/value_validation.h"
#include "script_engine.h"
#include "script_steps_report.h"
#include "scripts_menu.h"
#include "sharing/network_session.h"
#include "sort_records_dlg.h"
#include "status_area.h"
#include "record_steps.h"
#include "preview_window.h"
#include "step_choices.h"
#include "window_step_handlers.h"
#include "step_calc.h"
#include "step_kept_settings.h"
#include "stored_steps.h"
#include "subsystem_seams.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

using scripts::ScriptStep;

constexpr int16_t kFieldMissing = scripts::kFieldNotFound;
constexpr uint8_t kGoToFieldAgainStep = 75, kSaveACopyStep = 37, kCopyKinds = 3;
constexpr uint32_t kSelectWholeContent = 0x1000;
constexpr uint16_t kPageSetupCommand = 0xE106;
constexpr int16_t kLayoutMissing = 105;

shell::DocRecord* WindowOf(core::DocRecord* document) {
  return document != nullptr ? DocumentWindowOf(document) : nullptr;
}

// The status function's facts of the running script's window; every other
// answer is the program's.
class ScriptCalcEnvironment : public core::CalcEnvironmentOver {
 public:
  explicit ScriptCalcEnvironment(shell::DocRecord* window)
      : CalcEnvironmentOver(core::DefaultCalcEnvironment()), window_(window) {}
  void StatusFacts(core::DocRecord*, int, core::CalcStatusFacts* facts) override;

 private:
  shell::DocRecord* window_;
};

// The one engine's run state (the engine is made after its host).
const scripts::ScriptRunState& RunState();
void NoteRunningStep(const ScriptStep& step);

class ProgramScriptHost : public scripts::ScriptHost {
 public:
  bool IsDocumentOpen(core::DocRecord* document, bool activate) override {
    shell::DocRecord* window = WindowOf(document);
    if (window == nullptr) return false;
    if (activate && window->window != nullptr) {
      HWND frame = static_cast<HWND>(window->window);
      if (::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
      if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); main != nullptr)
        main->MDIActivate(CWnd::FromHandle(frame));
    }
    return true;
  }
  void CurrentLayoutKey(core::DocRecord* document, uint8_t* key) override {
    // The layout's list index stands for its key: Go to Layout with an empty
    // block goes back to it.
    int index = browse::BrowseCurrentLayoutIndex(WindowOf(document));
    key[0] = index >= 0 ? 1 : 0;
    key[1] = uint8_t(index >= 0 ? index : 0);
  }
  int16_t RunMenuCommand(core::DocRecord* document, uint16_t command, ScriptStep& step) override {
    shell::DocRecord* window = WindowOf(document);
    if (step.code() == 32) {  // Exit Application: the main window's own command
      AfxGetMainWnd()->PostMessage(WM_COMMAND, command);
      return 0;
    }
    // A command step that names a field enters it first; failing that, the
    // command does not run.
    if (step.flags() & scripts::kStepFieldOption) {
      if (const int16_t code = GoToField(window, step)) return code;
    }
    NoteRunningStep(step);
    if (command == scripts::kExportRecordsCommand || command == scripts::kImportRecordsCommand)
      return ExchangeRecords(window, command, step);
    if (command == kPageSetupCommand) {
      if (const int16_t code = RestoreKeptPrintOptions(window, step)) return code;
    }
    const bool ran = DoMenuCommand(AfxGetApp(), window, command, false);
    LogEvent("script command %04X step %d %s", command, step.code(), ran ? "ran" : "not enabled");
    return ran ? 0 : scripts::kCommandNotEnabled;
  }
  int16_t RunStepHandler(core::DocRecord* document, ScriptStep& step, scripts::ScriptEngine& engine) override;
  int16_t EvaluateStepCondition(core::DocRecord* document, ScriptStep& step, bool* result) override {
    scripts::StepCalc calc;
    browse::RecordState* records = browse::BrowseRecords(WindowOf(document));
    if (!ReadCalc(document, step, &calc) || records == nullptr || records->set() == nullptr) return scripts::kStepDamaged;
    ScriptCalcEnvironment environment(WindowOf(document));
    *result = scripts::EvaluateStepCondition(records->set(), calc, &environment);
    return 0;
  }
  bool AskAfterStepError(int16_t alert, int16_t error, uint8_t stepCode) override {
    shell::AlertRequest request;
    request.templateId = alert;
    request.kind = shell::kStopAlert;
    request.params[0] = scripts::StepName(stepCode);
    request.params[1] = std::to_string(error);
    LogEvent("script alert %d error %d step %d", alert, error, stepCode);
    return AlertDialogs().Run(request) == 1;
  }
  uint32_t NowSeconds() override { return uint32_t(::GetTickCount() / 1000); }
  int ShowStepMessage(core::DocRecord*, const scripts::StepMessage& message) override {
    CMessageBoxDlg dialog(message);
    const int button = int(dialog.DoModal());
    LogEvent("script message ended by %d", button);
    return button;
  }
  void RunStateChanged(core::DocRecord* front) override {
    ScriptErrors().scriptRunning = ScriptRunning();
    // The status area of the script's window shows or hides Continue.
    if (shell::DocRecord* window = WindowOf(RunState().scriptDocument)) browse::InvalStatusArea(window);
    if (CWnd* main = AfxGetMainWnd(); main != nullptr) main->DrawMenuBar();
    LogEvent("script state running %d paused %d", ScriptRunning() ? 1 : 0, ScriptPaused() ? 1 : 0);
    // A halted or ended run closes its DDE conversation.
    if (!ScriptRunning() && !ScriptPaused()) scripts::EndDdeConversation(ProgramOutsideSteps());
  }

 private:
  bool ReadCalc(core::DocRecord* document, ScriptStep& step, scripts::StepCalc* calc);
  int16_t GoToLayout(shell::DocRecord* window, ScriptStep& step, scripts::ScriptEngine& engine);
  int16_t GoToRecord(shell::DocRecord* window, ScriptStep& step, scripts::ScriptEngine& engine);
  int16_t GoToField(shell::DocRecord* window, ScriptStep& step);
  int16_t SetField(shell::DocRecord* window, ScriptStep& step, scripts::ScriptEngine& engine);
  int16_t PerformFind(shell::DocRecord* window, ScriptStep& step, scripts::ScriptEngine& engine);
  int16_t ExchangeRecords(shell::DocRecord* window, uint16_t command, ScriptStep& step);
  int16_t RestoreKeptPrintOptions(shell::DocRecord* window, const ScriptStep& step);
  WindowStepContext StepContext(scripts::ScriptEngine& engine, core::CalcEnvironment* environment = nullptr);
};

scripts::StoredScriptSteps gSteps;
ProgramScriptHost gHost;
scripts::ScriptEngine gEngine(gSteps, gHost, scripts::BuiltInStepTable());

const scripts::ScriptRunState& RunState() { return gEngine.state(); }

// The Sort Records dialog reads the running step: without its dialog it
// sorts (or unsorts) at once, with the order kept with the script first.
const bool gSortStateInstalled = [] {
  gEngine.onStepRun = [](const scripts::ScriptId&, int32_t number, uint8_t code, int16_t result) {
    LogEvent("script step %d code %d result %d", int(number), int(code), int(result));
  };
  sort_dialog::SetSortScriptState([] {
    sort_dialog::ScriptDialogState state;
    if (!gEngine.running()) return state;
    state.stepCode = ScriptErrors().stepCode;
    state.withoutDialogs = (ScriptErrors().stepOptions & scripts::kStepWithoutDialog) != 0;
    state.restoresKeptSettings = (ScriptErrors().stepOptions & scripts::kStepKeptSettings) != 0;
    state.scriptSlot = gEngine.state().scriptDocument != nullptr ? gEngine.state().scriptDocument->mainSlot : 0;
    const scripts::ScriptId& id = gEngine.state().id;
    state.scriptId.assign(id.begin(), id.begin() + id[0] + 1);
    return state;
  });
  return true;
}();

void ScriptCalcEnvironment::StatusFacts(core::DocRecord* document, int selector, core::CalcStatusFacts* facts) {
  CalcEnvironmentOver::StatusFacts(document, selector, facts);
  facts->scriptRunning = gEngine.running();
  facts->lastScriptError = gEngine.state().lastError;
  facts->lastMessageButton = gEngine.state().messageChoice;
  browse::RecordState* records = browse::BrowseRecords(window_);
  if (records != nullptr) {
    facts->recordPosition = records->Current();
    facts->foundCount = records->Count();
  }
  facts->layoutNumber = browse::BrowseCurrentLayoutIndex(window_) + 1;
}

// The window steps' view of the host: Go to Field for a step that names
// its field, the running script's status for its calculations.
WindowStepContext ProgramScriptHost::StepContext(scripts::ScriptEngine& engine, core::CalcEnvironment* environment) {
  return WindowStepContext{engine, gSteps, [this](shell::DocRecord* window, ScriptStep& step) {
                             return GoToField(window, step);
                           },
                           environment};
}

bool ProgramScriptHost::ReadCalc(core::DocRecord*, ScriptStep& step, scripts::StepCalc* calc) {
  return scripts::ReadStepCalc(gSteps, gEngine.state(), step, calc);
}

int16_t ProgramScriptHost::GoToLayout(shell::DocRecord* window, ScriptStep& step, scripts::ScriptEngine& engine) {
  const layout::LayoutNameList* list = browse::BrowseLayoutList(window, browse::DefaultLayoutName());
  if (list == nullptr) return kLayoutMissing;
  const uint8_t* block = step.record.data() + 6;
  int index = -1;
  if (step.flags() & scripts::kStepFieldOption) {
    // The layout's number is the field's value; one outside the file's
    // layouts empties this step's block (the stored step keeps its field).
    browse::RecordState* records = browse::BrowseRecords(window);
    std::string text;
    if (const int16_t code = scripts::FieldTextOfRecord(records != nullptr ? records->set() : nullptr, block, &text))
      return code;
    const int32_t number = scripts::StepNumberFromText(text);
    LogEvent("script layout number %d of %d from a field", int(number), int(list->items.size()));
    if (number < 1 || number > int32_t(list->items.size())) {
      step.record[6] = 0;
      return kLayoutMissing;
    }
    index = int(number - 1);
  } else if (step.record[0] >= 6 && block[0] > 0) {
    const std::string name(reinterpret_cast<const char*>(block + 1), block[0]);
    for (size_t n = 0; n < list->items.size() && index < 0; ++n)
      if (list->items[n].name == name) index = int(n);
  } else if (engine.state().layoutKey[0] == 1) {
    index = engine.state().layoutKey[1];
  }
  LogEvent("script layout %d of %d [%.*s] first [%s]", index, int(list->items.size()), int(block[0]),
           reinterpret_cast<const char*>(block + 1), list->items.empty() ? "" : list->items[0].name.c_str());
  if (index < 0 || index >= int(list->items.size())) return kLayoutMissing;
  if (!ExitActiveField(true, false)) return scripts::kStepCancelled;
  if (!browse::BrowseGoToLayout(window, index)) return scripts::kStepCancelled;
  return browse::BrowseCurrentLayoutIndex(window) == index ? 0 : scripts::kStepCancelled;
}

// Go to Record/Request/Page: in the window's found set or find requests,
// in preview among its pages (their count unknown while the last one is
// not composed); running out of records with the exit option leaves the
// loop (or the script) with 101. Flag 0x40 refreshes the window after.
int16_t ProgramScriptHost::GoToRecord(shell::DocRecord* window, ScriptStep& step, scripts::ScriptEngine& engine) {
  const bool preview = window->mode == shell::kPreviewMode;
  int32_t position = 0, count = 0;
  if (preview) {
    position = browse::PreviewCurrentPage(window);
    count = (browse::PreviewFlags(window) & browse::kPreviewEndKnown) != 0 ? browse::PreviewPageCount(window, true)
                                                                         : scripts::kUnknownPageCount;
  } else if (browse::RecordState* records = browse::BrowseRecords(window); records != nullptr) {
    position = records->Current();
    count = records->Count();
  } else {
    return scripts::kOutOfRecords;
  }
  scripts::NumberChoice choice;
  if (const int16_t code = ChooseNumberForStep(window, step, StepContext(engine), position, count, preview, &choice))
    return code;
  if (choice.move && !browse::GoToBookPage(window, choice.target)) return scripts::kOutOfRecords;
  if (step.flags() & scripts::kStepKeptSettings) ::InvalidateRect(static_cast<HWND>(window->window), nullptr, FALSE);
  return choice.error;
}

// Go to Field: the field whose value key the step holds at byte 6 (flag
// 0x01) is entered in the current record, its repetition the key's; without
// a field the active field is left. A field the layout lacks gives 102 and
// one that cannot be entered 1; on errors other than 1 the active field is
// left too. Flag 0x1000 selects the whole content of the field entered.
int16_t ProgramScriptHost::GoToField(shell::DocRecord* window, ScriptStep& step) {
  if (window == nullptr) return scripts::kStepCancelled;
  if (!(step.flags() & scripts::kStepFieldOption)) return ExitActiveField(true, false) ? 0 : scripts::kStepCancelled;
  core::FieldRef target{};
  int16_t object = -1;
  if (core::FieldRefFromKey(&window->core, step.record.data() + 6, &target) && target.document != nullptr)
    object = browse::BrowseFieldObjectOf(window, target.relationKey, target.fieldKey);
  int16_t code = 0;
  if (object < 0) code = kFieldMissing;
  else if (!browse::BrowseReenterField(window, object, target.repetition)) code = scripts::kStepCancelled;
  if (code == 0 && (step.flags() & kSelectWholeContent)) browse::BrowseSelectInActiveField(window, 0, SIZE_MAX);
  if (code != 0 && code != scripts::kStepCancelled) ExitActiveField(true, false);
  LogEvent("script go to field object %d repetition %d code %d", int(object), int(target.repetition), int(code));
  return code;
}

// Set Field: the field the step names (its value key at byte 6) or else the
// active field takes the calculation's value for the current record; the
// active field is entered again afterwards, showing the value.
int16_t ProgramScriptHost::SetField(shell::DocRecord* window, ScriptStep& step, scripts::ScriptEngine&) {
  browse::RecordState* records = browse::BrowseRecords(window);
  if (records == nullptr || records->set() == nullptr) return kFieldMissing;
  core::FieldRef target{};
  layout::LayoutObjectRecord active{};
  int16_t activeIndex = -1;
  int activeRepetition = 0;
  if (step.flags() & scripts::kStepFieldOption) {
    if (!core::FieldRefFromKey(&window->core, step.record.data() + 6, &target) || target.document == nullptr)
      return kFieldMissing;
  } else {
    if (!browse::BrowseActiveField(window, &active, &activeIndex, &activeRepetition) ||
        active.objectType != layout::kFieldObject ||
        !core::FieldRefMake(&window->core, active.tail.field.relationKey, active.tail.field.fieldKey, &target) ||
        target.document == nullptr || !core::FieldRefSetRepetition(&target, int16_t(activeRepetition)))
      return kFieldMissing;
  }
  scripts::StepCalc calc;
  if (!ReadCalc(&window->core, step, &calc)) return scripts::kStepDamaged;
  if (!ExitActiveField(true, false)) return scripts::kStepCancelled;
  ScriptCalcEnvironment environment(window);
  const int16_t code = scripts::StoreCalcInField(records->set(), calc, &target, &environment);
  browse::BrowseRecordsChanged(window);
  if (activeIndex >= 0) browse::BrowseReenterField(window, activeIndex, activeRepetition);
  LogEvent("script set field %s code %d", activeIndex >= 0 ? "active" : "named", int(code));
  return code;
}

// Perform Find: the requests kept with the script (flag 0x40) become the
// window's requests, unless the user changed them after a failed find
// (3001); the find then runs from find mode and leaves it.
int16_t ProgramScriptHost::PerformFind(shell::DocRecord* window, ScriptStep& step, scripts::ScriptEngine& engine) {
  core::DocRecord* document = &window->core;
  if ((step.flags() & scripts::kStepKeptSettings) && engine.state().lastError != scripts::kRunAgain &&
      !scripts::RestoreKeptFindRequests(engine.state().scriptDocument, engine.state().id, document))
    return scripts::kCommandNotEnabled;
  if (window->mode != shell::kFindMode && !SetDocWindowMode(window, shell::kFindMode)) return scripts::kCommandNotEnabled;
  const int16_t code = browse::PerformFind(window);
  LogEvent("script find code %d found %u", code, unsigned(document->foundCount));
  return code;
}

// Page Setup asked to restore the script's kept print options (0x40): they
// replace the document's stored ones, and the document's printer is read
// again from them before the command runs. A copy the disk refused stops
// the step.
int16_t ProgramScriptHost::RestoreKeptPrintOptions(shell::DocRecord* window, const ScriptStep& step) {
  bool restored = false;
  const int16_t error = scripts::RestoreKeptPrintOptions(RunState().scriptDocument, RunState().id, step.flags(),
                                                         &window->core, &restored);
  if (restored) browse::ForgetDocumentPrinter(window);
  LogEvent("script page setup kept %d error %d", restored ? 1 : 0, int(error));
  return error == 0 ? 0 : scripts::kCommandNotEnabled;
}

// What the commands read of the step they run for: its code and options,
// the running document and the reference of the file the step names (flag
// 0x08), and for Save a Copy the kind of copy kept in byte 7.
void NoteRunningStep(const ScriptStep& step) {
  shell::ScriptErrorState& script = ScriptErrors();
  script.stepCode = step.code();
  script.stepOptions = step.flags();
  script.runningDocument = RunState().scriptDocument;
  std::memset(script.stepFileRef, 0, sizeof script.stepFileRef);
  const uint8_t* reference = step.record.data() + 22;
  if ((step.flags() & scripts::kStepOtherFile) && reference[0] < sizeof script.stepFileRef)
    std::memcpy(script.stepFileRef, reference, size_t(reference[0]) + 1);
  // A stored kind outside the three (compacted, rebuilt, clone) is outside
  // input: the compacted copy is made.
  const uint8_t kind = step.record[7];
  script.stepCopyKind = step.code() == kSaveACopyStep && kind < kCopyKinds ? kind : uint8_t(0);
}

// The Export or Import Records step's settings while its command runs.
struct RunningExchangeStep {
  uint16_t command = 0;  // 0 while neither runs
  exchange::ExportScriptStep exported;
  exchange::ImportScriptStep imported;
};
RunningExchangeStep gExchangeStep;

// Export and Import Records: the command over the step's file, type and
// kept settings (the file its reference names, found as a copy's is); its
// alerts follow the script's error capture, and the error they record (the
// loss report under capture, 1 for a dialog cancelled) is the step's.
int16_t ProgramScriptHost::ExchangeRecords(shell::DocRecord* window, uint16_t command, ScriptStep& step) {
  const scripts::ScriptRunState& state = RunState();
  shell::ScriptErrorState& script = ScriptErrors();
  const auto resolve = [](const uint8_t*, std::string* path) { return ResolveStepFilePath(true, path); };
  const bool exporting = command == scripts::kExportRecordsCommand;
  const int16_t read =
      exporting
          ? scripts::ReadExportStep(state.scriptDocument, state.id, step, &window->core, resolve, &gExchangeStep.exported)
          : scripts::ReadImportStep(state.scriptDocument, state.id, step, &window->core, resolve, &gExchangeStep.imported);
  if (read != 0) return read;
  gExchangeStep.imported.errorCapture = state.errorCapture;
  const bool capturedBefore = script.errorCapture;
  script.errorCapture = capturedBefore || state.errorCapture;
  script.lastError = 0;
  gExchangeStep.command = command;
  const bool ran = DoMenuCommand(AfxGetApp(), window, command, false);
  gExchangeStep.command = 0;
  script.errorCapture = capturedBefore;
  const int16_t recorded = script.lastError;
  LogEvent("script %s %s error %d", exporting ? "export" : "import", ran ? "ran" : "not enabled", int(recorded));
  return ran ? recorded : scripts::kCommandNotEnabled;
}

int16_t ProgramScriptHost::RunStepHandler(core::DocRecord* document, ScriptStep& step, scripts::ScriptEngine& engine) {
  shell::DocRecord* window = WindowOf(document);
  if (window == nullptr) return scripts::kStepCancelled;
  // The handlers move between records and enter fields as keys and clicks
  // do: in their window's port (the timer that runs them sets none).
  shell::PortSaver saver(PortStack());
  FocusDocWindow(window, kFocusContent);
  NoteRunningStep(step);
  switch (step.code()) {
    case scripts::kGoToLayoutStep: return GoToLayout(window, step, engine);
    case scripts::kGoToRecordStep: return GoToRecord(window, step, engine);
    case scripts::kGoToFieldStep:
    case kGoToFieldAgainStep: return GoToField(window, step);
    case 28: return PerformFind(window, step, engine);
    case 76: return SetField(window, step, engine);
    case 80: ::InvalidateRect(static_cast<HWND>(window->window), nullptr, FALSE); return 0;
    case 93: ::MessageBeep(MB_OK); return 0;
    default: break;
  }
  bool handled = false;
  ScriptCalcEnvironment environment(window);
  int16_t code = RunWindowStep(window, step, StepContext(engine, &environment), &handled);
  if (!handled) code = scripts::RunOutsideStep(gSteps, engine.state(), document, step, ProgramOutsideSteps(), &handled);
  return handled ? code : scripts::kStepNoHandler;
}

// Drops every key of the menu object that performs a script.
void ClearScriptKeys(CWinMenu* menu) {
  ACCEL accel{};
  for (int n = 0; n < scripts::kScriptsMenuLimit; ++n)
    if (const UINT command = scripts::ScriptMenuCommand(n); menu->GetAccelerator(command, accel))
      menu->RemoveAllAccelerators(command);
}

}  // namespace

bool FetchScriptStep() { return gEngine.FetchNextStep(); }
void RunScriptStep() {
  gEngine.RunStep(gEngine.state().scriptDocument);
  ScriptErrors().stepCode = 0;
  ScriptErrors().stepOptions = 0;
}

int16_t PerformScriptByMenuIndex(shell::DocRecord* record, int index) {
  scripts::ScriptId id{};
  if (record == nullptr || !scripts::GetScriptByPosition(&record->core, index + 1, false, &id))
    return scripts::kScriptMissing;
  LogEvent("script performed from the menu \"%s\"", scripts_dialog::ScriptName(&record->core, id.data()).c_str());
  return gEngine.PerformScript(&record->core, id, 0, false, true, true);
}

namespace {
int16_t PerformButtonStepOf(shell::DocRecord* record, const layout::LayoutObjectRecord& group, bool fieldBeingEntered) {
  if (record == nullptr) return scripts::kStepCancelled;
  ScriptStep step;
  int16_t code = scripts::MakeButtonStep(group.tail.group.buttonStep, group.tail.group.buttonOptions, group.styleKey, &step);
  if (code == 0) {
    ::ReleaseCapture();
    code = gEngine.RunStepFromButton(&record->core, step, fieldBeingEntered);
    ScriptErrors().stepCode = 0;
    ScriptErrors().stepOptions = 0;
  }
  LogEvent("button step %d result %d", int(group.tail.group.buttonStep), int(code));
  if (code == scripts::kButtonStepRefused) ShowErrorAlert(code);
  return code;
}

bool PerformScriptForPlugInOf(core::DocRecord* document, const uint8_t* id) {
  shell::DocRecord* window = WindowOf(document);
  if (window == nullptr || id == nullptr || id[0] == 0 || id[0] > 6 || gEngine.running() || gEngine.paused() ||
      !ExitActiveField(true, false))
    return false;
  const bool started = gEngine.PerformScriptForPlugIn(document, scripts_dialog::ToScriptKey(id),
                                                      [] { core::sharing::PollNetwork(0); });
  LogEvent("plug-in script %s", started ? "performed" : "refused");
  return started;
}
}  // namespace

ScriptEngineCalls ScriptEngineAnswers() {
  ScriptEngineCalls calls;
  calls.running = [] { return gEngine.running(); };
  calls.exportStep = []() -> const exchange::ExportScriptStep* {
    return gExchangeStep.command == scripts::kExportRecordsCommand ? &gExchangeStep.exported : nullptr;
  };
  calls.stepItem = [](std::string* item) {
    if (!gEngine.running()) return false;
    const scripts::ScriptRunState& state = gEngine.state();
    ScriptStep step = state.currentStep;
    if (!(step.flags() & scripts_dialog::kStepTextAttached)) return false;
    return gSteps.FindStepItem(state.scriptDocument, state.id, scripts::StepItemKey(step), item);
  };
  calls.importStep = []() -> const exchange::ImportScriptStep* {
    return gExchangeStep.command == scripts::kImportRecordsCommand ? &gExchangeStep.imported : nullptr;
  };
  calls.paused = [] { return gEngine.paused(); };
  calls.halt = [] { gEngine.HaltScript(); };
  calls.pausedWindow = []() -> shell::DocRecord* {
    return gEngine.paused() ? WindowOf(gEngine.state().scriptDocument) : nullptr;
  };
  calls.pausedCancelAllowed = [] { return !gEngine.state().userAbortOff; };
  calls.resume = [] { gEngine.ResumeScript(); };
  calls.pauseStart = [] { return gEngine.state().pauseStart; };
  calls.pauseLength = [] { return gEngine.state().pauseLength; };
  calls.forgetDocument = [](shell::DocRecord* record) { gEngine.ForgetDocumentInScripts(&record->core); };
  calls.perform = [](shell::DocRecord* record, const uint8_t* id, bool runNow) -> int16_t {
    if (record == nullptr) return scripts::kScriptMissing;
    return gEngine.PerformScript(&record->core, scripts_dialog::ToScriptKey(id), 0, false, true, runNow);
  };
  calls.performButtonStep = PerformButtonStepOf;
  calls.performForPlugIn = PerformScriptForPlugInOf;
  calls.defineButtonStep = DefineButtonStepDialog;
  return calls;
}

void RefreshScriptsMenu(shell::DocRecord* record, HMENU menu, int fixedItems) {
  if (menu == nullptr) return;
  while (::GetMenuItemCount(menu) > fixedItems) ::DeleteMenu(menu, UINT(fixedItems), MF_BYPOSITION);
  // The menu object's own keys are tried by the menu bar after the bar's:
  // the scripts' keys go with the items they perform and are made anew.
  CMenu* object = CMenu::FromHandlePermanent(menu);
  CWinMenu* keyed =
      object != nullptr && object->IsKindOf(RUNTIME_CLASS(CWinMenu)) ? static_cast<CWinMenu*>(object) : nullptr;
  if (keyed != nullptr) ClearScriptKeys(keyed);
  if (record == nullptr) return;
  const std::vector<scripts::ScriptsMenuItem> items = scripts::DocumentScriptsMenuItems(&record->core);
  for (const scripts::ScriptsMenuItem& item : items) {
    if (item.separator) ::AppendMenuA(menu, MF_SEPARATOR, item.command, nullptr);
    else ::AppendMenuA(menu, MF_STRING, item.command, item.text.c_str());
  }
  int keys = 0;
  for (const scripts::ScriptMenuKey& key : scripts::ScriptsMenuKeys(items)) {
    ACCEL accel{};
    accel.fVirt =
        BYTE(FVIRTKEY | (key.key.ctrl ? FCONTROL : 0) | (key.key.shift ? FSHIFT : 0) | (key.key.alt ? FALT : 0));
    accel.key = WORD(static_cast<unsigned char>(key.key.key));
    accel.cmd = key.command;
    if (keyed != nullptr && keyed->AddAccelerator(accel)) ++keys;
  }
  LogEvent("scripts menu items %d", ::GetMenuItemCount(menu) - fixedItems);
  LogEvent("scripts menu keys %d", keys);
}

}  // namespace tabulo::app
