// Command dispatch and enabling wired to the running program.
#include "command_wiring.h"

#include "alert_wiring.h"
#include "app_preferences.h"
#include "context_menus.h"
#include "doc_frame_wnd.h"
#include "document_windows.h"
#include "documents_wiring.h"
#include "event_log.h"
#include "feature_menu_facts.h"
#include "frame_commands.h"
#include "layout_mode.h"
#include "main_frame.h"
#include "preferences_wiring.h"
#include "ruler_drawing.h"
#include "shell_state.h"
#include "splash_about.h"
#include "subsystem_seams.h"
#include "xcmdui.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

using shell::Seam;

// Set while an update runs, so that an update nested in it does nothing.
bool gUpdating = false;

constexpr uint16_t kOleConvertCommand = 0xE202;

class RulesTester : public shell::CommandTester {
 public:
  bool IsCommandEnabled(shell::DocRecord* doc, uint16_t command, bool ignorePause) override {
    ResourceMenuTexts texts;
    return shell::IsCommandEnabled(doc, command, ignorePause, GatherMenuFacts(doc), texts);
  }
};

// Whether the tool bar a show-or-hide command names is shown.
bool ToolBarVisible(UINT command) {
  auto* frame = dynamic_cast<CQVMainFrame*>(AfxGetMainWnd());
  if (frame == nullptr) return false;
  CWnd* bar = nullptr;
  switch (command) {
    case 0xC41B: case 0xC817: bar = &frame->standardBar; break;
    case 0xC41C: case 0xC818: bar = &frame->formatBar; break;
    case 0xC81A: bar = &frame->layoutBar1; break;
    case 0xC81C: bar = &frame->layoutBar2; break;
    default: return false;
  }
  return bar->m_hWnd != nullptr && bar->IsWindowVisible();
}

}  // namespace

namespace {

constexpr uint32_t kObjectFramesFlag = 0x01000000, kSizePaletteFlag = 0x00000020, kTSquaresFlag = 0x00000008;
constexpr uint32_t kAlignToGridFlag = 0x00000002;
// Layout mode's view options: field frames, text boundaries, buttons,
// sliding objects, non-printing objects, sample data, ruler lines, page
// margins, the graphic and text rulers.
constexpr uint32_t kLayoutViewOptions = 0x00000200 | 0x00000400 | 0x00000800 | 0x00001000 | 0x00002000 |
                                        0x00000040 | 0x00000004 | 0x00000100 | 0x00000010 | 0x00800000;

// A view flag of the document's own: the window draws its content again so
// that it shows the change; the size palette's flag shows or hides the
// palette (only in layout mode; the flag is kept for the next time); the
// T-squares shown come to the middle of what the window shows; the text
// ruler shows on the graphic rulers over a typed text.
bool ToggleDocFlag(shell::DocRecord* doc, uint32_t bits) {
  if (doc == nullptr || (bits != kObjectFramesFlag && bits != kSizePaletteFlag && bits != kTSquaresFlag &&
                         bits != kAlignToGridFlag && (bits & ~kLayoutViewOptions) != 0) || bits == 0)
    return false;
  doc->docFlags ^= bits;
  LogEvent("doc-flags %08x", unsigned(doc->docFlags));
  if (bits == kSizePaletteFlag) {
    ShowLayoutSizePalette(doc, doc->mode == shell::kLayoutMode && (doc->docFlags & bits) != 0);
    return true;
  }
  if (bits == kTSquaresFlag && (doc->docFlags & bits) != 0) CentreTSquares(doc);
  if (doc->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
  return true;
}

// The program's own seams: the active field, alerts, the application's
// preferences and formats, the About box, keys sent to a field, the
// document's view flags.
int32_t ExitField(shell::DocRecord*, const shell::SeamCall& call) {
  return ExitActiveField(call.a != 0, call.b != 0) ? 1 : 0;
}
int32_t ErrorAlert(shell::DocRecord*, const shell::SeamCall& call) {
  ShowErrorAlert(int16_t(call.a));
  return 0;
}
int32_t SystemFormats(shell::DocRecord* given, const shell::SeamCall& call) {
  return SetUseSystemFormats(CommandTarget(given), int32_t(call.a)) ? 1 : 0;
}
int32_t AppPreferences(shell::DocRecord* given, const shell::SeamCall&) {
  RunAppPreferencesCommand(CommandTarget(given));
  return 0;
}
int32_t About(shell::DocRecord*, const shell::SeamCall&) {
  RunAboutBox(Shell()->resourceLibrary);
  return 0;
}
int32_t CharToField(shell::DocRecord* given, const shell::SeamCall& call) {
  KeyToWindow(CommandTarget(given), uint32_t(call.a), 0, false);
  return 0;
}
int32_t DocFlag(shell::DocRecord* given, const shell::SeamCall& call) {
  return ToggleDocFlag(CommandTarget(given), uint32_t(call.a)) ? 0 : 1;
}

}  // namespace

bool RegisterProgramCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::ExitActiveField, ExitField},         {Seam::ShowErrorAlert, ErrorAlert},
      {Seam::SetUseSystemFormats, SystemFormats}, {Seam::AppPreferencesSheet, AppPreferences},
      {Seam::AboutCommand, About},                {Seam::SendCharToField, CharToField},
      {Seam::ToggleDocFlag, DocFlag},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

shell::MenuFacts GatherMenuFacts(shell::DocRecord* doc) { return GatherFeatureMenuFacts(doc); }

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

bool DoMenuCommand(CCmdTarget* framework, shell::DocRecord* doc, uint16_t command, bool ignorePause) {
  WindowsCommandSeams seams(framework);
  RulesTester tester;
  return shell::DoMenuCommand(doc, command, ignorePause, GatherCommandContext(), seams, tester);
}

bool TestUpdateEnabled(uint16_t command) { return CommandEnabledFor(FrontDocument(), command); }

bool CommandEnabledFor(shell::DocRecord* doc, uint16_t command) {
  RulesTester tester;
  return tester.IsCommandEnabled(doc, command, false);
}

void UpdateCommand(CCmdUI* ui) {
  if (gUpdating) return;
  gUpdating = true;
  shell::DocRecord* doc = FrontDocument();
  shell::MenuFacts facts = GatherMenuFacts(doc);
  if (ui->m_pMenu != nullptr && ui->m_nIndex < UINT(ui->m_pMenu->GetMenuItemCount()))
    facts.menuItemDisabled = (ui->m_pMenu->GetMenuState(ui->m_nIndex, MF_BYPOSITION) & MF_DISABLED) != 0;
  facts.toolBarVisible = ToolBarVisible(ui->m_nID);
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

}  // namespace tabulo::app
