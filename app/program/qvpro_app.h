// The application object of the program: it loads the resource library and
// the speller before anything else, starts the framework, the database
// engine and the subsystems in one fixed order, creates the main frame, opens
// the start-up documents and arms the 500 ms timer; at the end it takes
// everything down again in a fixed order. It also owns the command ranges of
// menus, the window list and the standard commands.
#pragma once
#include <string>

#include "automation_server.h"
#include "main_frame.h"
#include "splash_about.h"
#include "test_hooks.h"
#include "xapp.h"

namespace tabulo::app {

// Start-up status messages written on the splash window.
class SplashStatusOutput : public XStatusOutput {
 public:
  void DisplayMessage(const XString& text) override {
    SetSplashStatus(std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length())));
  }
};

class CQVProApp : public XApp {
 public:
  // `testHooks`: the test variant's (see test_hooks.h); the product has none.
  explicit CQVProApp(TestHooks* testHooks = nullptr);

  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnIdle(LONG lCount) override { return XApp::OnIdle(lCount); }
  int ExitInstance() override;
  BOOL InitApplication() override;
  // Hands a command line to the running copy through the registry.
  bool HandOverCommandLine(const char* text);
  BOOL MinimumSystemEnvironment() override;
  // The help file beside the program, given to the framework as its help
  // path; set when the main frame is created.
  void SetHelpFilePath();
  // The help program on the help file: HELP_FINDER, HELP_CONTENTS...
  void ShowHelp(UINT command);
  // Every call of the help program is traced: its command, the file and,
  // for a context, the context number.
  void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;
  // Closes the help program when the main frame goes.
  void QuitHelp(HWND frame);

  int16_t scriptsMenuFixedItems = 0;
  bool startedForAutomation = false;
  bool exitInProgress = false;
  // The automation objects the application holds itself.
  automation::AutomationHold automation;
  TestHooks* const testHooks;

 protected:
  BOOL OnStandardCommand(UINT id);
  BOOL OnWindowListItem(UINT id);
  void OnMenuCommand(UINT id);
  void OnUpdateCommand(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  bool LoadResourceLibrary();
  bool RegisterWindowClasses();
  bool LoadSpeller();
  void UnloadSpeller();
  bool CreateMainFrame();
  void RunStartupRoutines();
  void ReadUserName();

  CQVMainFrame* fFrame = nullptr;
  SplashStatusOutput fSplashStatus;
  XStatusOutput* fFrameworkStatus = nullptr;  // put back when the splash window closes
  std::string fHelpFilePath;
};

CQVProApp* GetProApp();

}  // namespace tabulo::app
