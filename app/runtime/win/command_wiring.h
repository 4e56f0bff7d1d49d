// The program's side of command dispatch and enabling: the handlers the
// dispatcher reaches, looked up in the table each feature fills at start-up
// (the framework's own commands go to the framework), the facts the
// enabling rules read of the running program, the rules' test of a command,
// and the texts of the resource library. The facts and a command done as
// from its menu are the command wiring's answers (command_wiring_calls.h).
#pragma once
#include <afxwin.h>

#include "command_dispatch.h"
#include "command_seam_table.h"
#include "command_enabling.h"

namespace tabulo::app {

class WindowsCommandSeams : public shell::CommandSeams {
 public:
  explicit WindowsCommandSeams(CCmdTarget* framework) : fFramework(framework) {}
  int32_t Call(shell::DocRecord* doc, const shell::SeamCall& call) override;

 private:
  CCmdTarget* fFramework;
};

class ResourceMenuTexts : public shell::MenuTexts {
 public:
  std::string Item(int16_t list, int index) override;
};

// The enabling rules over the moment's facts and the resource's texts.
class RulesTester : public shell::CommandTester {
 public:
  bool IsCommandEnabled(shell::DocRecord* doc, uint16_t command, bool ignorePause) override;
};

// The moment as the enabling rules see it.
shell::MenuFacts GatherMenuFacts(shell::DocRecord* doc);

// Performs one seam through the program's table, as the dispatcher does;
// for a feature that reaches another's command (Define Fields from the
// import's mapping dialog).
int32_t CallCommandSeam(shell::DocRecord* doc, const shell::SeamCall& call);
// DoMenuCommand for scripts, plug-ins and automation.
bool DoMenuCommand(CCmdTarget* framework, shell::DocRecord* doc, uint16_t command, bool ignorePause);
// The enabled state a test update gives a number now (the update made
// before a command is performed), as DoMenuCommand asks it.
bool TestUpdateEnabled(uint16_t command);
// The same for a given document's window rather than the front one.
bool CommandEnabledFor(shell::DocRecord* doc, uint16_t command);

}  // namespace tabulo::app
