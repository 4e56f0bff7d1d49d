// Command dispatch and enabling wired to the running program.
#include "command_wiring.h"

#include "alert_wiring.h"
#include "app_preferences.h"
#include "documents_wiring.h"
#include "frame_commands.h"
#include "main_frame_face.h"
#include "subsystem_seams.h"
#include "xcmdui.h"

namespace tabulo::app {
namespace {

// Set while an update runs, so that an update nested in it does nothing.
bool gUpdating = false;

constexpr uint16_t kOleConvertCommand = 0xE202;

}  // namespace

shell::CommandContext GatherCommandContext() {
  shell::CommandContext context;
  context.frontDocument = FrontDocument();
  context.shiftDown = ::GetKeyState(VK_SHIFT) < 0;
  context.insertDown = ::GetKeyState(VK_INSERT) < 0;
  context.scriptRunning = ScriptRunning();
  context.scriptPaused = ScriptPaused();
  context.stepCode = ScriptErrors().stepCode;
  context.stepOptions = ScriptErrors().stepOptions;
  if (RecentFilesListed()) context.preferenceFlags |= shell::kPrefRecentFiles;
  // The user turned the new-database dialog off: File > New names a file at once.
  if (shell::gAppPreferences.flags & shell::kAppPrefSkipNewDatabaseDialog)
    context.preferenceFlags |= shell::kPrefNewFileAtOnce;
  return context;
}

void PerformCommand(CCmdTarget* framework, UINT command) {
  WindowsCommandSeams seams(framework);
  shell::DispatchCommand(nullptr, uint16_t(command), GatherCommandContext(), seams);
}

void UpdateCommand(CCmdUI* ui) {
  if (gUpdating) return;
  gUpdating = true;
  shell::DocRecord* doc = FrontDocument();
  shell::MenuFacts facts = GatherMenuFacts(doc);
  if (ui->m_pMenu != nullptr && ui->m_nIndex < UINT(ui->m_pMenu->GetMenuItemCount()))
    facts.menuItemDisabled = (ui->m_pMenu->GetMenuState(ui->m_nIndex, MF_BYPOSITION) & MF_DISABLED) != 0;
  facts.toolBarVisible = FrameToolBarVisible(ui->m_nID);
  bool full = ui->m_pMenu != nullptr || ui->m_pOther != nullptr;
  ResourceMenuTexts texts;
  shell::CommandUpdate update = shell::UpdateCommandUI(doc, uint16_t(ui->m_nID), full, facts, texts);
  ui->m_nID = update.command;
  if (update.command == kOleConvertCommand && full) {
    // Convert follows the object verb menu, rebuilt for the selection now;
    // like every object command it is off while the script is paused.
    const bool editable = RebuildObjectVerbMenu(doc);
    update.enable = editable && !ScriptPaused() ? 1 : 0;
  }
  XCmdUIEx extended(ui);
  extended.Enable(update.enable != 0);  // numbers without a rule stay enabled
  if (update.check >= 0) extended.SetCheck(update.check);
  if (update.radio >= 0) extended.SetRadio(update.radio != 0);
  if (update.setsText) extended.SetText(XString(update.text.c_str()));
  gUpdating = false;
}

CommandWiringCalls CommandWiringAnswers() {
  CommandWiringCalls calls;
  calls.doMenuCommand = [](CCmdTarget* framework, shell::DocRecord* doc, uint16_t command, bool ignorePause) {
    WindowsCommandSeams seams(framework);
    RulesTester tester;
    return shell::DoMenuCommand(doc, command, ignorePause, GatherCommandContext(), seams, tester);
  };
  AddMenuBarAnswers(calls);
  AddContextMenuAnswers(calls);
  return calls;
}

}  // namespace tabulo::app
