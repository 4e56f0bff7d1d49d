/*
 * Runs scripts step by step and keeps the whole run in one state: current script and step, call
 * stack, open loops, pause and last error. PerformScript starts a script or puts it on top of the
 * running one; after that FetchNextStep and RunStep alternate, the first picking the step and
 * dealing with the previous error, the second carrying it out. Control steps act by changing the
 * step number or the stack, which the next fetch then follows. Running and paused exclude each
 * other, and with both false no script is active.
 */
#include "script_engine.h"

#include <algorithm>

namespace tabulo::scripts {
namespace {

using core::DocRecord;

bool SameScript(const LoopRecord& loop, const ScriptRunState& state) {
  return loop.document == state.scriptDocument && loop.id == state.id;
}

// The alert that follows a step's error, 0 for none.
int16_t AlertForError(int16_t error) {
  // Errors outside these lists, such as 3 or 5, raise no alert, and the script goes on with its
  // next step.
  static const int16_t kFailed[] = {2, 4, 100, 104, 204, 300, 600, 700, 809, 810, 814, 2013};
  if (error == kStepCancelled) return kCancelledAlert;
  if (std::find(std::begin(kFailed), std::end(kFailed), error) != std::end(kFailed)) return kStepFailedAlert;
  if (error == 404 || error == 406) return kStepRecordsAlert;
  return 0;
}

// Steps that reach other programs, the network or the user's mail.
bool ReachesOutside(uint8_t code) { return code == 57 || code == 63 || code == 64 || code == 65 || code == 111; }

// The casts to unsigned bytes matter: a plain char above 127 could turn negative and spoil the
// sum. Bytes 1 and 44 give 300.
uint32_t Big16(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]);
}

}  // namespace

// Looks ahead into local variables, so the current step and its number stay as they are.
bool ScriptEngine::AtLastStep() {
  int32_t number = 0;
  ScriptStep next;
  int16_t check = 0;
  return !source_.StepAfter(state_.scriptDocument, state_.id, state_.stepNumber, &number, &next, &check);
}

int16_t ScriptEngine::PerformScript(DocRecord* document, const ScriptId& id, uint32_t flags, bool closeAtEnd,
                                    bool subScriptsAllowed, bool runNow) {
  // Checked before the state is touched, so a missing script leaves a running or paused one alone.
  if (document == nullptr || !source_.ScriptExists(document, id)) return kScriptMissing;
  bool push = true;
  if (state_.paused) {
    // With both flags the paused script is halted and the new one starts afresh below. Replaced
    // alone drops the paused script but keeps its callers. Resumed alone pushes it as running, so
    // it goes on when the new script ends. With neither it is pushed as paused and pauses again on
    // return.
    switch (flags & (kPausedScriptReplaced | kPausedScriptResumed)) {
      case kPausedScriptReplaced | kPausedScriptResumed: HaltScript(); break;
      case kPausedScriptReplaced: ResumeScript(); push = false; break;
      case kPausedScriptResumed: ResumeScript(); break;
      default: break;  // the frame records the paused script
    }
  } else if (state_.running && AtLastStep()) {
    // The caller has nothing left to do: the new script replaces it.
    push = false;
    // The finished caller gets no further fetch, so its pending close is done now. If the new
    // script runs in that same document, the close is handed on to it instead.
    if (state_.closeAtEnd && state_.scriptDocument != document && host_.DocumentClosing(state_.scriptDocument))
      host_.CloseDocument(state_.scriptDocument);
    closeAtEnd = closeAtEnd || (state_.closeAtEnd && state_.scriptDocument == document);
  }
  if (!state_.running && !state_.paused) {
    state_ = ScriptRunState{};
    state_.scriptDocument = state_.targetDocument = document;
    state_.id = id;
    host_.CurrentLayoutKey(document, state_.layoutKey.data());
    state_.closeAtEnd = closeAtEnd;
    state_.subScriptsAllowed = true;
    state_.running = true;
    host_.RunStateChanged(nullptr);
  } else {
    if (push) {
      // Tested before the push and before the new script is entered, so on a full stack the caller
      // remains the current script.
      if ((state_.callStack.size() + 1) * kFrameBytes >= kCallStackLimit) return kCallStackFull;
      state_.callStack.push_back({state_.scriptDocument, state_.id, state_.stepNumber, state_.layoutKey,
                                  state_.subScriptsAllowed, state_.closeAtEnd, state_.paused});
    }
    // The frame has already recorded the pause, so it can be lifted here for the new script.
    ResumeScript();
    state_.scriptDocument = document;
    state_.id = id;
    state_.stepNumber = -1;  // the new script is read from its first step
    host_.CurrentLayoutKey(document, state_.layoutKey.data());
    state_.subScriptsAllowed = subScriptsAllowed;
    state_.closeAtEnd = closeAtEnd;
  }
  // Runs the first step at once, at most two deep: if that step performs a script, the first step
  // of that one runs too, but a third script waits for the ordinary loop.
  if (runNow && state_.runNowDepth < 2 && FetchNextStep()) {
    ++state_.runNowDepth;
    RunStep(state_.scriptDocument);
    --state_.runNowDepth;
  }
  return 0;
}

bool ScriptEngine::FetchNextStep() {
  // The error is moved out before anything else, so it is acted on once and lastError describes
  // the step just finished.
  const int16_t error = state_.stepError;
  state_.lastError = error;
  state_.stepError = 0;
  // Stepping back one row makes the lookup below find the same step again; from row 0 the number
  // becomes -1, which stands before the first step.
  if (error == kRunAgain) {
    state_.stepNumber =
        state_.stepNumber > 0 ? source_.StepBefore(state_.scriptDocument, state_.id, state_.stepNumber) : -1;
  } else if (const int16_t alert = AlertForError(error)) {
    // A plug-in's script has nobody to ask: the alert's cancel answer.
    if (!state_.errorCapture && !state_.userAbortOff &&
        (state_.forPlugIn || !host_.AskAfterStepError(alert, error, uint8_t(state_.lastStepCode))))
      HaltScript();
  }
  // A round finds a step, closes the document or goes back to the caller, whose following step the
  // next round looks for. Halting, or a caller that was paused, clears running and so ends the
  // loop without a step.
  while (state_.running) {
    int32_t number = 0;
    if (source_.StepAfter(state_.scriptDocument, state_.id, state_.stepNumber, &number, &state_.currentStep,
                          &state_.currentCheck)) {
      state_.stepNumber = number;
      // Other steps work on the script's own document again, so a target set by MakeTargetDocument
      // lasts until the next fetch that is not an Else, End If, End Loop or comment.
      const uint8_t code = state_.currentStep.code();
      if (code != kElseStep && code != kEndIfStep && code != kEndLoopStep && code != kCommentStep)
        state_.targetDocument = state_.scriptDocument;
      return true;
    }
    if (state_.closeAtEnd && host_.DocumentClosing(state_.scriptDocument)) {
      host_.CloseDocument(state_.scriptDocument);
      return false;
    }
    if (!PopFrame()) HaltScript();
  }
  return false;
}

// Returns to the calling script. The frame is taken off before it is checked, and false means
// there is no caller or its document or script is gone; both callers of this method then halt, so
// deeper frames are not tried.
bool ScriptEngine::PopFrame() {
  if (state_.callStack.empty()) return false;
  const ScriptFrame frame = state_.callStack.back();
  state_.callStack.pop_back();
  if (frame.document == nullptr || !host_.IsDocumentOpen(frame.document, false) ||
      !source_.ScriptExists(frame.document, frame.id))
    return false;
  state_.scriptDocument = frame.document;
  state_.id = frame.id;
  state_.stepNumber = frame.stepNumber;
  state_.layoutKey = frame.layoutKey;
  state_.subScriptsAllowed = frame.subScriptsAllowed;
  state_.closeAtEnd = frame.closeAtEnd;
  // The frame does not hold the pause's time and PauseScript clears it, so a timed pause restored
  // here no longer ends by itself.
  if (frame.paused) PauseScript();
  return true;
}

int16_t ScriptEngine::RunStep(DocRecord* document) {
  ScriptStep& step = state_.currentStep;
  const uint8_t code = step.code();
  // Copied now because a Perform Script step changes the state while it runs, and onStepRun must
  // still report the step that was started.
  const int32_t number = state_.stepNumber;
  const ScriptId id = state_.id;
  if (code == 0 && state_.currentCheck == 0) return kNoStepCode;
  state_.lastStepCode = code;
  DocRecord* target = state_.targetDocument != nullptr ? state_.targetDocument : document;
  // An error found while the step was being read becomes its result, and the step is not carried
  // out.
  int16_t result = state_.currentCheck;
  if (result == 0 && state_.forPlugIn && ReachesOutside(code)) result = kCommandNotEnabled;
  if (result == 0) {
    // A step with a menu command goes to the host as that command. Of the rest, control steps are
    // tried first and the host's handler gets what they leave.
    StepCommandEntry entry = table_.GetStepCommandEntry(code);
    if (entry.command != 0) {
      uint32_t flags = step.flags();
      if (code == 9 && (flags & kStepWithoutDialog)) entry.command = 0xC40F;
      if (code == 21) step.SetFlags(flags | kStepWithoutDialog);
      if (code == 48 && (flags & 0x100)) entry.command = 0xC05D;
      result = host_.RunMenuCommand(target, entry.command, step);
    } else if (code > kLastHandledStep) {
      result = kStepNoHandler;
    } else {
      bool handled = false;
      result = RunControlStep(target, step, &handled);
      if (!handled) result = host_.RunStepHandler(target, step, *this);
    }
  }
  // A result of 0 does not clear stepError: a performed script may have run its first step inside
  // this call, and that step's error must last until the next fetch.
  if (result != 0 && result != kNoStepCode) state_.stepError = result;
  if (onStepRun) onStepRun(id, number, code, result);
  state_.currentStep.record[1] = 0;
  state_.currentStep.SetFlags(0);
  state_.currentCheck = 0;
  return result;
}

// The partner row in the option block becomes the current step number;
// false (nothing moves) when the block holds no step key.
bool ScriptEngine::JumpToPartner(ScriptStep& step) {
  const int32_t partner = StepKeyNumber(step.record.data() + 6);
  if (step.record[0] < 6 || partner < 0) return false;
  // The fetch takes the step after this number, so the partner itself is not run. A jump back to a
  // Loop in row 4 goes on behind row 4 and pushes no second loop record.
  state_.stepNumber = partner;
  return true;
}

int16_t ScriptEngine::RunControlStep(DocRecord* document, ScriptStep& step, bool* handled) {
  *handled = true;
  bool condition = false;
  switch (step.code()) {
    case kPerformScriptStep: return PerformScriptStep(document, step);
    case kPauseStep: return PauseStep(document, step);
    case kIfStep:
      // An error returns before the jump, so unless its alert halts the script, the steps inside
      // the If come next.
      if (int16_t error = host_.EvaluateStepCondition(document, step, &condition)) return error;
      if (!condition && !JumpToPartner(step)) return kStepDamaged;
      return 0;
    case kElseStep:
    case kEndLoopStep: return JumpToPartner(step) ? 0 : kStepDamaged;
    case kEndIfStep:
    case kCommentStep: return 0;
    case kLoopStep: {
      const int32_t endLoop = step.record[0] >= 6 ? StepKeyNumber(step.record.data() + 6) : -1;
      if (endLoop < 0) return kStepDamaged;
      // Only the End Loop's row is noted, so that Exit Loop If can leave from any depth of nested
      // Ifs; document and id tell whose loop it is.
      state_.loops.push_back({endLoop, state_.id, state_.scriptDocument});
      return 0;
    }
    case kExitLoopIfStep:
      if (int16_t error = host_.EvaluateStepCondition(document, step, &condition)) return error;
      // Without an open loop of this script the call leaves the script itself.
      if (condition) ExitCurrentScript(false);
      return 0;
    case kUserAbortStep: state_.userAbortOff = (step.flags() & kStepSwitchOn) == 0; return 0;
    case kErrorCaptureStep: state_.errorCapture = (step.flags() & kStepSwitchOn) != 0; return 0;
    case kShowMessageStep:
    case kShowMessageAgainStep: return ShowMessageStep(document, step);
    case kHaltStep: HaltScript(); return 0;
    case kExitScriptStep: ExitCurrentScript(true); return 0;
    default: *handled = false; return 0;
  }
}

int16_t ScriptEngine::PerformScriptStep(DocRecord* document, ScriptStep& step) {
  // A script started without permission for sub-scripts passes over the step with no error.
  if (state_.running && !state_.subScriptsAllowed) return 0;
  DocRecord* target = document;
  if (step.flags() & kStepOtherFile) target = host_.OpenReferencedFile(document, step);
  if (target == nullptr || !host_.IsDocumentOpen(target, false)) return kStepCancelled;
  const uint8_t* block = step.OptionBlock();
  if (block[0] == 0 || block[0] > 6) return kScriptMissing;
  // A step from a button, with no script running, always gives the permission.
  const bool allowSub = (step.flags() & kStepSubScripts) != 0 || !state_.running;
  return PerformScript(target, scripts_dialog::ToScriptKey(block), step.flags(), false, allowSub, true);
}

int16_t ScriptEngine::PauseStep(DocRecord* document, ScriptStep& step) {
  if (state_.paused) {  // from a button while paused: go on
    ResumeScript();
    return 0;
  }
  // Paused before the item is read, so a missing or unusable item leaves a pause that waits for
  // the user.
  if (state_.running) PauseScript();
  std::string item;
  if (!(step.flags() & kStepItem) || !source_.FindStepItem(state_.scriptDocument, state_.id, StepItemKey(step), &item))
    return 0;
  uint32_t seconds = 0;
  bool timed = false;
  if (item.size() >= 24 && item[0] == 2) {
    // Hours, minutes and seconds are two bytes each: 0, 1 and 30 give 90 seconds.
    seconds = Big16(item, 18) * 3600 + Big16(item, 20) * 60 + Big16(item, 22);
    timed = true;
  } else if (item.size() >= 3 && item[0] == 1 && uint8_t(item[2]) + 3u <= item.size()) {
    timed = host_.PauseSecondsFromField(document, reinterpret_cast<const uint8_t*>(item.data()) + 2, &seconds);
  }
  if (!timed) return 0;
  state_.pauseLength = seconds;
  state_.pauseStart = host_.NowSeconds();
  if (state_.pauseStart == 0) {  // 0 means "wait for the user"
    // Taken as one second before 0 in wrapping arithmetic, with the length one longer to match:
    // for 10 seconds the pause still ends when the clock shows 10, since 10 minus this start is
    // 11.
    state_.pauseStart = 0xFFFFFFFFu;
    state_.pauseLength = seconds + 1;
  }
  return 0;
}

// The message box of the step's item; the button pressed becomes the
// message choice that Status(MessageChoice) reads.
int16_t ScriptEngine::ShowMessageStep(DocRecord* document, ScriptStep& step) {
  std::string item;
  StepMessage message;
  if (!(step.flags() & kStepItem) || !source_.FindStepItem(state_.scriptDocument, state_.id, StepItemKey(step), &item) ||
      !ReadStepMessage(item, &message))
    return kStepDamaged;
  // A plug-in's script shows no box and counts as cancelled.
  const int button = state_.forPlugIn ? kMessageCancel : host_.ShowStepMessage(document, message);
  state_.messageChoice = MessageChoiceOfButton(button);
  return 0;
}

int16_t ScriptEngine::RunStepFromButton(DocRecord* document, const ScriptStep& step, bool fieldBeingEntered) {
  const uint8_t code = step.code();
  // A step that needs a field is refused when no field is being entered and the step names none
  // itself; the two codes listed are exempt.
  if (!fieldBeingEntered && code != kGoToFieldStep && code != 47 && !(step.flags() & kStepFieldOption) &&
      table_.StepKindHasFlag(code, kStepKindField))
    return kButtonStepRefused;
  // RunStep wipes the current step afterwards, so it works on a copy and the button keeps its
  // step.
  state_.currentStep = step;
  state_.currentCheck = 0;
  // With no script running the button's document is the steps' target.
  if (!state_.running && !state_.paused) state_.targetDocument = document;
  return RunStep(document);
}

bool ScriptEngine::PerformScriptForPlugIn(DocRecord* document, const ScriptId& id,
                                          const std::function<void()>& afterStep) {
  if (state_.running || state_.paused) return false;
  // Started without running the first step: a fresh start resets the whole state, so forPlugIn can
  // be set only afterwards, yet must be set before any step runs.
  if (PerformScript(document, id, 0, false, true, false) != 0) return false;
  state_.forPlugIn = true;
  while (state_.running && FetchNextStep()) {
    RunStep(state_.scriptDocument);
    if (afterStep) afterStep();
  }
  // A pause hands the script to the user at the screen.
  state_.forPlugIn = false;
  // True says that the script was started, even if it has since halted or paused.
  return true;
}

void ScriptEngine::HaltScript() {
  if (!state_.running && !state_.paused) return;
  DocRecord* target = state_.targetDocument;
  state_.running = state_.paused = false;
  state_.callStack.clear();
  state_.loops.clear();
  state_.messageChoice = 0;
  state_.errorCapture = false;
  state_.currentStep.SetFlags(0);
  // The host is given the target only while it is still open, and otherwise null. The target was
  // saved at the top of the method.
  host_.RunStateChanged(target != nullptr && host_.IsDocumentOpen(target, true) ? target : nullptr);
}

void ScriptEngine::PauseScript() {
  if (!state_.running) return;
  state_.running = false;
  state_.paused = true;
  // 0 means no time limit; PauseStep sets the start after this call, so the order there matters.
  state_.pauseStart = 0;
  DocRecord* front = state_.scriptDocument;
  host_.RunStateChanged(front != nullptr && host_.IsDocumentOpen(front, true) ? front : nullptr);
}

void ScriptEngine::ResumeScript() {
  // Does nothing unless paused, so callers may use it without testing first.
  if (!state_.paused) return;
  state_.running = true;
  state_.paused = false;
  state_.pauseStart = 0;
  host_.RunStateChanged(nullptr);
}

void ScriptEngine::ExitCurrentScript(bool leaveAll) {
  bool found = false;
  if (!leaveAll) {
    if (!state_.loops.empty() && SameScript(state_.loops.back(), state_)) {
      // Moving to the End Loop's row makes the next fetch go on behind the loop.
      state_.stepNumber = state_.loops.back().endLoopNumber;
      state_.loops.pop_back();
      found = true;
    }
  } else {
    while (!state_.loops.empty() && SameScript(state_.loops.back(), state_)) state_.loops.pop_back();
  }
  if (!leaveAll && found) return;
  // Lifts a pause first, since the return to the caller is made only while running; with no script
  // active both lines do nothing.
  ResumeScript();
  if (state_.running && !PopFrame()) HaltScript();
}

void ScriptEngine::ForgetDocumentInScripts(DocRecord* document) {
  // Must come first: a paused script is not running, and the test below would return with its
  // pointers to the document still in place.
  ResumeScript();
  if (!state_.running) return;
  // Frames are emptied and not removed, so PopFrame later meets the null and the script halts
  // there.
  for (ScriptFrame& frame : state_.callStack)
    if (frame.document == document) frame.document = nullptr;
  if (state_.scriptDocument == document) state_.scriptDocument = nullptr;
  if (state_.targetDocument == document) state_.targetDocument = nullptr;
}

void ScriptEngine::MakeTargetDocument(DocRecord* document) {
  if (state_.running && document != nullptr) state_.targetDocument = document;
}

void ScriptEngine::ResumeTimedPause(uint32_t now) {
  // The unsigned difference holds when the clock wraps: from 0xFFFFFFFE to 3 is 5 seconds.
  if (state_.paused && state_.pauseStart != 0 && now - state_.pauseStart >= state_.pauseLength) ResumeScript();
}

void ScriptEngine::RunSteps(const std::function<bool()>& more) {
  while (state_.running && FetchNextStep()) {
    RunStep(state_.scriptDocument);
    // Asked after the step, so at least one runs per call; stopping here leaves the script running
    // for a later call.
    if (!more()) break;
  }
}

}  // namespace tabulo::scripts
