// Running scripts: one script runs at a time in the whole program. A script
// is started by PerformScript, its steps are fetched and run one after the
// other (the program's timer drives FetchNextStep and RunStep), it can be
// paused, resumed and halted, and it can perform other scripts, which
// return to their caller through the call stack.
//
// The engine owns the run state, the call stack, the open loops and the
// control steps (Perform Script, If/Else/End If, Loop/Exit Loop If/End
// Loop, Pause, Halt, Exit Script, error capture, user abort). Every other
// step runs through the ScriptHost: as the menu command the step table names
// or as the host's handler of its code. Steps come from a ScriptStepSource,
// which checks each stored step before it is used.
//
// Control steps find their partners by step number, which the script
// editor writes into their option blocks: an If the row of its Else or End
// If, an Else the row of its End If, a Loop the row of its End Loop, an End
// Loop the row of its Loop. "Continuing at row n" means the step after n
// runs next.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "step_message.h"
#include "step_table.h"
#include "stored_steps.h"

namespace tabulo::scripts {

// One caller waiting for a performed script to end.
struct ScriptFrame {
  core::DocRecord* document = nullptr;
  ScriptId id{};
  int32_t stepNumber = -1;
  std::array<uint8_t, 8> layoutKey{};
  bool subScriptsAllowed = false;
  bool closeAtEnd = false;
  bool paused = false;
};
// A frame held 28 bytes in a handle that had to stay below 32,768 bytes:
// 1,170 callers at most.
constexpr size_t kFrameBytes = 28, kCallStackLimit = 32768;

// One open loop: the row of its End Loop, and whose loop it is.
struct LoopRecord {
  int32_t endLoopNumber = -1;
  ScriptId id{};
  core::DocRecord* document = nullptr;
};

struct ScriptRunState {
  bool running = false;
  bool paused = false;
  core::DocRecord* scriptDocument = nullptr;
  core::DocRecord* targetDocument = nullptr;
  ScriptId id{};
  int32_t stepNumber = -1;  // of the last fetched step; -1 before the first
  std::array<uint8_t, 8> layoutKey{};
  bool closeAtEnd = false;
  bool subScriptsAllowed = false;
  std::vector<ScriptFrame> callStack;
  std::vector<LoopRecord> loops;  // newest last
  int runNowDepth = 0;
  int16_t lastStepCode = 0;
  ScriptStep currentStep;
  int16_t currentCheck = 0;  // the fetched step's check (4, 5: it is not run)
  bool errorCapture = false;
  bool userAbortOff = false;
  int16_t stepError = 0;
  int16_t lastError = 0;
  uint32_t pauseStart = 0;
  uint32_t pauseLength = 0;
  int16_t messageChoice = 0;
  // Performed for a plug-in (a web request): nobody is at the screen, so no
  // dialog is shown and the steps that reach outside the program give 3.
  bool forPlugIn = false;
};

// Step codes the engine and its callers name.
enum StepCode : uint8_t {
  kPerformScriptStep = 1,
  kGoToLayoutStep = 6,
  kGoToRecordStep = 16,
  kGoToFieldStep = 17,
  kPauseStep = 62,
  kIfStep = 68,
  kElseStep = 69,
  kEndIfStep = 70,
  kLoopStep = 71,
  kExitLoopIfStep = 72,
  kEndLoopStep = 73,
  kUserAbortStep = 85,
  kErrorCaptureStep = 86,
  kShowMessageStep = 87,
  kCommentStep = 89,
  kHaltStep = 90,
  kExitScriptStep = 103,
  kShowMessageAgainStep = 110,
  kLastHandledStep = 111,
};

// Step flags the engine reads.
enum : uint32_t {
  kStepFieldOption = 0x01,
  kStepOtherFile = 0x08,
  kStepWithoutDialog = 0x20,
  kStepKeptSettings = 0x40,
  kStepSubScripts = 0x200,
  kStepExitAfterLast = 0x2000,
  kStepItem = 0x4000,
  kStepSwitchOn = 0x80000,
  kPausedScriptReplaced = 0x08000000,
  kPausedScriptResumed = 0x10000000,
};

// Results of the engine besides the step handlers' codes.
constexpr int16_t kScriptMissing = 104, kCallStackFull = 2, kStepsUnreachable = -1, kNoStepCode = -1,
                  kCommandNotEnabled = 3, kStepCancelled = 1, kRunAgain = 3001;
// The alerts after a step's error, naming the step.
constexpr int16_t kCancelledAlert = 2514, kStepFailedAlert = 2516, kStepRecordsAlert = 2517;
// A button's step that needs a field being entered and names none.
constexpr int16_t kButtonStepRefused = 4100;
// The kind flag of steps that act on a field.
constexpr uint32_t kStepKindField = 0x01;

class ScriptEngine;

// What running steps needs of the program.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Whether the document is open; with activate it is brought forward and
  // becomes the target of the steps.
  virtual bool IsDocumentOpen(core::DocRecord* document, bool activate) = 0;
  // The document's current layout key (length byte first, up to 7 bytes).
  virtual void CurrentLayoutKey(core::DocRecord* document, uint8_t* key) { key[0] = 0; }
  // Runs a command step's menu command (entering the field a step with
  // flag 0x01 names first): 3 when the command is not enabled.
  virtual int16_t RunMenuCommand(core::DocRecord* document, uint16_t command, ScriptStep& step) = 0;
  // The handler of a step that is no control step; 4 when there is none.
  virtual int16_t RunStepHandler(core::DocRecord* document, ScriptStep& step, ScriptEngine& engine) = 0;
  // The truth of an If's or Exit Loop If's condition; 5 without one.
  virtual int16_t EvaluateStepCondition(core::DocRecord* document, ScriptStep& step, bool* result) = 0;
  // Alert 2514, 2516 or 2517 for a step's error, naming the step: true
  // when the user continues the script.
  virtual bool AskAfterStepError(int16_t alert, int16_t error, uint8_t stepCode) = 0;
  // The document of another file a step names (found or opened); null
  // when it cannot be opened.
  virtual core::DocRecord* OpenReferencedFile(core::DocRecord* document, ScriptStep& step) { return nullptr; }
  // The seconds of a pause that takes its length from a field.
  virtual bool PauseSecondsFromField(core::DocRecord* document, const uint8_t* fieldReference, uint32_t* seconds) {
    return false;
  }
  // Whether the document was asked to close (its closing script runs), and
  // its window closed.
  virtual bool DocumentClosing(core::DocRecord* document) { return false; }
  virtual void CloseDocument(core::DocRecord* document) {}
  // The clock in seconds (pauses of a fixed length).
  virtual uint32_t NowSeconds() { return 0; }
  // Shows a Show Message step's message box and answers the id of the
  // button that ended it (100 to 102, or 2 for Cancel).
  virtual int ShowStepMessage(core::DocRecord* document, const StepMessage& message) { return kFirstMessageButton; }
  // The run state changed: running, paused or idle (menus rebuilt, the
  // status area's Continue button shown or hidden). `front`: the document
  // to bring forward after a halt or pause.
  virtual void RunStateChanged(core::DocRecord* front) {}
};

class ScriptEngine {
 public:
  ScriptEngine(ScriptStepSource& source, ScriptHost& host, const StepTable& table)
      : source_(source), host_(host), table_(table) {}

  // 0 started; 104 no such script; 2 the call stack is full; -1 the
  // script's steps cannot be reached. `flags`: what happens to a paused
  // script (0x08000000 replaced, 0x10000000 resumed and returned to, both
  // halted, neither: paused again when the new script ends). With runNow
  // the first step runs at once (at most two such runs nest).
  [[nodiscard]] int16_t PerformScript(core::DocRecord* document, const ScriptId& id, uint32_t flags, bool closeAtEnd,
                                      bool subScriptsAllowed, bool runNow);
  // Runs the step a layout button carries: refused with 4100 (nothing runs)
  // when it acts on a field, names none and no field is being entered (Go
  // to Field and code 47 excepted); otherwise it becomes the current step
  // and runs on the button's document. Its result.
  [[nodiscard]] int16_t RunStepFromButton(core::DocRecord* document, const ScriptStep& step, bool fieldBeingEntered);
  // Performs a script for a plug-in and runs it to its end (or its first
  // pause): refused (false) while a script runs or is paused. `afterStep`
  // runs after every step (the network poll). True when it started.
  bool PerformScriptForPlugIn(core::DocRecord* document, const ScriptId& id, const std::function<void()>& afterStep);
  // Whether a step is ready in the current step (the previous step's error
  // handled first).
  bool FetchNextStep();
  // Runs the current step; its result (also noted as the step error).
  int16_t RunStep(core::DocRecord* document);
  void HaltScript();
  void PauseScript();
  void ResumeScript();
  // Leaves the current loop (the step after its End Loop runs next), or
  // with leaveAll, or when no loop is open, the current script.
  void ExitCurrentScript(bool leaveAll);
  void ForgetDocumentInScripts(core::DocRecord* document);
  // A step brought another document forward: the steps act on it until the
  // next step is fetched (and it comes to the front when the script ends
  // there). Nothing while no script runs.
  void MakeTargetDocument(core::DocRecord* document);
  // Resumes a timed pause whose time has passed.
  void ResumeTimedPause(uint32_t now);
  // Fetches and runs steps while a script runs and `more` allows another.
  void RunSteps(const std::function<bool()>& more);

  const ScriptRunState& state() const { return state_; }
  bool running() const { return state_.running; }
  bool paused() const { return state_.paused; }
  // A step has run: its script, number, code and result (tracing).
  std::function<void(const ScriptId& id, int32_t number, uint8_t code, int16_t result)> onStepRun;

 private:
  int16_t RunControlStep(core::DocRecord* document, ScriptStep& step, bool* handled);
  int16_t PerformScriptStep(core::DocRecord* document, ScriptStep& step);
  int16_t PauseStep(core::DocRecord* document, ScriptStep& step);
  int16_t ShowMessageStep(core::DocRecord* document, ScriptStep& step);
  bool JumpToPartner(ScriptStep& step);
  bool PopFrame();
  bool AtLastStep();

  ScriptStepSource& source_;
  ScriptHost& host_;
  const StepTable& table_;
  ScriptRunState state_;
};

}  // namespace tabulo::scripts
