// The scripting calls of subsystem_seams.h, through the engine's answers the
// program put in the shell's state; without them, as a program without scripts.
#include "script_engine_calls.h"

#include "shell_state.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {
// The engine's answer `member`, when it gave one.
template <typename Member>
const Member* Answer(Member ScriptEngineCalls::*member) { return ShellAnswer(&ShellState::scripts, member); }
}  // namespace

// Answer gives null both when the shell has no state and when the engine left this entry empty, so
// one pointer test covers both before the call. The functions below follow the same pattern and
// differ in what they return without an engine.
bool ScriptRunning() {
  const auto* answer = Answer(&ScriptEngineCalls::running);
  return answer != nullptr && (*answer)();
}
const exchange::ExportScriptStep* RunningExportStep() {
  const auto* answer = Answer(&ScriptEngineCalls::exportStep);
  return answer != nullptr ? (*answer)() : nullptr;
}
const exchange::ImportScriptStep* RunningImportStep() {
  const auto* answer = Answer(&ScriptEngineCalls::importStep);
  return answer != nullptr ? (*answer)() : nullptr;
}
// Without an engine the result is false and `item` keeps what the caller put in it.
bool RunningStepItem(std::string* item) {
  const auto* answer = Answer(&ScriptEngineCalls::stepItem);
  return answer != nullptr && (*answer)(item);
}
bool ScriptPaused() {
  const auto* answer = Answer(&ScriptEngineCalls::paused);
  return answer != nullptr && (*answer)();
}
// With no engine there is nothing to halt, and the call does nothing.
void HaltScript() {
  if (const auto* answer = Answer(&ScriptEngineCalls::halt)) (*answer)();
}
void ResumePausedScript() {
  if (const auto* answer = Answer(&ScriptEngineCalls::resume)) (*answer)();
}
shell::DocRecord* PausedScriptWindow() {
  const auto* answer = Answer(&ScriptEngineCalls::pausedWindow);
  return answer != nullptr ? (*answer)() : nullptr;
}
bool PausedScriptCancelAllowed() {
  const auto* answer = Answer(&ScriptEngineCalls::pausedCancelAllowed);
  return answer != nullptr && (*answer)();
}
// The 0 given without an engine equals the start of a pause that waits for the user, so ask
// ScriptPaused to learn whether a script is paused at all.
uint32_t ScriptPauseStart() {
  const auto* answer = Answer(&ScriptEngineCalls::pauseStart);
  return answer != nullptr ? (*answer)() : 0;
}
uint32_t ScriptPauseLength() {
  const auto* answer = Answer(&ScriptEngineCalls::pauseLength);
  return answer != nullptr ? (*answer)() : 0;
}
void ForgetDocumentInScripts(shell::DocRecord* record) {
  if (const auto* answer = Answer(&ScriptEngineCalls::forgetDocument)) (*answer)(record);
}
// kNoScriptEngine is -1, which keeps a missing engine apart from 0, the code for a script that
// started. A caller testing only for 0 treats it as not started.
int16_t PerformScript(shell::DocRecord* record, const uint8_t* id, bool runNow) {
  const auto* answer = Answer(&ScriptEngineCalls::perform);
  return answer != nullptr ? (*answer)(record, id, runNow) : kNoScriptEngine;
}
// As with PerformScript, -1 tells the caller that no engine took the click.
int16_t PerformButtonStep(shell::DocRecord* record, const layout::LayoutObjectRecord& group, bool fieldBeingEntered) {
  const auto* answer = Answer(&ScriptEngineCalls::performButtonStep);
  return answer != nullptr ? (*answer)(record, group, fieldBeingEntered) : kNoScriptEngine;
}
bool PerformScriptForPlugIn(core::DocRecord* document, const uint8_t* id) {
  const auto* answer = Answer(&ScriptEngineCalls::performForPlugIn);
  return answer != nullptr && (*answer)(document, id);
}
// False covers a missing engine as well as a dialog left without OK. Without an engine, neither
// `marker` nor `square` is touched.
bool DefineButtonStep(shell::DocRecord* record, layout::LayoutObjectRecord* marker, bool shapes, bool* square) {
  const auto* answer = Answer(&ScriptEngineCalls::defineButtonStep);
  return answer != nullptr && (*answer)(record, marker, shapes, square);
}

}  // namespace tabulo::app
