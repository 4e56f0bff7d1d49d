// The script commands the dispatcher reaches: a script of the Scripts menu
// performed, the running or paused script halted.
#include "script_command_seams.h"

#include "script_wiring.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

int32_t PerformByMenuIndex(shell::DocRecord* given, const SeamCall& call) {
  return PerformScriptByMenuIndex(CommandTarget(given), int(call.a));
}
int32_t DefineScripts(shell::DocRecord* given, const SeamCall&) {
  return DefineScriptsCommand(CommandTarget(given)) ? 0 : 1;
}
int32_t Halt(shell::DocRecord*, const SeamCall&) {
  HaltScript();
  return 0;
}

}  // namespace

bool RegisterScriptCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::PerformScriptByMenuIndex, PerformByMenuIndex},
      {Seam::HaltScript, Halt},
      {Seam::CancelPausedScript, Halt},
      {Seam::ScriptsDialog, DefineScripts},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

void ScriptMenuFacts(shell::DocRecord*, shell::MenuFacts& facts) {
  facts.scriptRunning = ScriptRunning();
  facts.scriptPaused = ScriptPaused();
}

}  // namespace tabulo::app
