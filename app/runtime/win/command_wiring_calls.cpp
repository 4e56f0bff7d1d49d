// The command wiring's calls, through the answers the program put in the
// shell's state; without them, as a program with no command wiring. The
// enabling rules' test of a command is made here over the facts they answer.
#include "command_wiring_calls.h"

#include "command_wiring.h"
#include "context_menus.h"
#include "menu_bar_wiring.h"
#include "shell_state.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {
// The command wiring's answer `member`, when it gave one.
template <typename Member>
const Member* Answer(Member CommandWiringCalls::*member) { return ShellAnswer(&ShellState::commandWiring, member); }
}  // namespace

shell::MenuFacts GatherMenuFacts(shell::DocRecord* doc) {
  const auto* answer = Answer(&CommandWiringCalls::gatherMenuFacts);
  return answer != nullptr ? (*answer)(doc) : shell::MenuFacts();
}

bool DoMenuCommand(CCmdTarget* framework, shell::DocRecord* doc, uint16_t command, bool ignorePause) {
  const auto* answer = Answer(&CommandWiringCalls::doMenuCommand);
  return answer != nullptr && (*answer)(framework, doc, command, ignorePause);
}

void RebuildMenuBar(shell::DocRecord* doc, int16_t kind) {
  if (const auto* answer = Answer(&CommandWiringCalls::rebuildMenuBar)) (*answer)(doc, kind);
}

bool SwitchMenuBarForMode(shell::DocRecord* doc) {
  const auto* answer = Answer(&CommandWiringCalls::switchMenuBarForMode);
  return answer != nullptr && (*answer)(doc);
}

XMenu* EnabledBarMenuCopy(uint16_t memberCommand, int16_t copyId) {
  const auto* answer = Answer(&CommandWiringCalls::enabledBarMenuCopy);
  return answer != nullptr ? (*answer)(memberCommand, copyId) : nullptr;
}

void AppendObjectVerbs(shell::DocRecord* doc, XMenu* menu) {
  if (const auto* answer = Answer(&CommandWiringCalls::appendObjectVerbs)) (*answer)(doc, menu);
}

bool ExitActiveField(bool commit, bool ask) {
  const auto* answer = Answer(&CommandWiringCalls::exitActiveField);
  return answer == nullptr || (*answer)(commit, ask);  // no browse mode: no field to leave
}

bool RulesTester::IsCommandEnabled(shell::DocRecord* doc, uint16_t command, bool ignorePause) {
  ResourceMenuTexts texts;
  return shell::IsCommandEnabled(doc, command, ignorePause, GatherMenuFacts(doc), texts);
}

bool CommandEnabledFor(shell::DocRecord* doc, uint16_t command) {
  RulesTester tester;
  return tester.IsCommandEnabled(doc, command, false);
}

bool TestUpdateEnabled(uint16_t command) { return CommandEnabledFor(FrontDocument(), command); }

}  // namespace tabulo::app
