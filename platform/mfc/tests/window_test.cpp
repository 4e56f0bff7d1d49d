// Windows and the message loop: the handle map with its temporary objects,
// subclassing a window made elsewhere, the loop's idle phases and exit code,
// the main window's end closing the loop, and a modal dialog with data
// exchange.
#include <afxdisp.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include "test_desktop.h"

#include <string>
#include <vector>

namespace {

// Drives real windows, message loops and dialogs, and compares what happened with an expected
// sequence. Handlers and application overrides append to one shared event list, so a test clears
// it just before the action it measures. Loop tests also drain the thread's message queue first,
// since the queue outlives each test. Dialog tests build their template in memory and close the
// dialog through messages posted during its initialisation.
const bool gOwnDesktop = TabuloUseOwnDesktop();

// Shared by the windows and applications below; the order of entries is what the tests compare.
std::vector<std::string> gEvents;

class CountingWnd : public CWnd {
 public:
  // Passes wParam on as the quit code, so a test can choose the value Run returns.
  LRESULT OnQuitRequest(WPARAM wParam, LPARAM) {
    gEvents.push_back("handler:quit-request");
    ::PostQuitMessage(static_cast<int>(wParam));
    return 0;
  }
  void OnTimer(UINT_PTR nIDEvent) {
    gEvents.push_back("timer " + std::to_string(nIDEvent));
    // Only timer 8 ends the loop. Other numbers are just logged, so a test can send WM_TIMER
    // without leaving a quit message behind.
    if (nIDEvent == 8) {
      KillTimer(8);
      ::PostQuitMessage(11);
    }
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CountingWnd, CWnd)
  ON_MESSAGE(WM_USER + 1, OnQuitRequest)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class LoopApp : public CWinApp {
 public:
  // The base class's result is passed on because it decides whether the loop asks for another idle
  // phase.
  BOOL OnIdle(LONG lCount) override {
    gEvents.push_back("idle " + std::to_string(lCount));
    return CWinApp::OnIdle(lCount);
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // Only the test's own message is logged; others may pass through the loop and would disturb
    // the expected list.
    if (pMsg->message == WM_USER + 1) gEvents.push_back("pretranslate");
    return CWinApp::PreTranslateMessage(pMsg);
  }
};

void DrainQueue() {
  MSG msg;
  // Removes messages left by window creation or earlier tests, a pending WM_QUIT included, without
  // dispatching them.
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

TEST(HandleMap, ForeignHandlesGetTemporaryObjectsUntilIdle) {
  HWND hWnd = ::CreateWindowA("STATIC", "foreign", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
  CWnd* pTemp = CWnd::FromHandle(hWnd);
  ASSERT_NE(pTemp, nullptr);
  EXPECT_EQ(pTemp->m_hWnd, hWnd);
  EXPECT_EQ(CWnd::FromHandle(hWnd), pTemp);  // the same object until idle
  LoopApp app;
  // From here on pTemp is dangling and must not be used; only the window handle is still valid.
  app.OnIdle(1);  // frees the temporary objects, not the window
  EXPECT_TRUE(::IsWindow(hWnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
  ::DestroyWindow(hWnd);
}

TEST(HandleMap, SubclassedWindowDispatchesThroughTheMapAndDetachesOnDestroy) {
  HWND hWnd = ::CreateWindowA("STATIC", "foreign", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CountingWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hWnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
  gEvents.clear();
  // SendMessage calls the window procedure directly, so the map is tested without a loop.
  wnd.SendMessage(WM_TIMER, 9, 0);
  EXPECT_EQ(gEvents, std::vector<std::string>{"timer 9"});
  // Messages without a handler still reach the original window procedure.
  wnd.SetWindowText("changed");
  CString text;
  wnd.GetWindowText(text);
  EXPECT_STREQ(text, "changed");
  // Destruction delivers WM_NCDESTROY, where CWnd::OnNcDestroy clears the handle and the map
  // entry.
  wnd.DestroyWindow();
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST(MessageLoop, QueuedMessageIsPreTranslatedAndTheQuitCodeIsTheExitCode) {
  LoopApp app;
  CountingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "loop", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  DrainQueue();
  gEvents.clear();
  wnd.PostMessage(WM_USER + 1, 7, 0);
  EXPECT_EQ(app.Run(), 7);
  const std::vector<std::string> expected = {"pretranslate", "handler:quit-request"};
  EXPECT_EQ(gEvents, expected);  // a message was waiting: no idle work before it
  wnd.DestroyWindow();
}

TEST(MessageLoop, EmptyQueueRunsTheIdlePhasesThenWaits) {
  LoopApp app;
  CountingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "idle", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  DrainQueue();
  gEvents.clear();
  // The delay leaves time for both idle phases to finish before the timer message arrives.
  wnd.SetTimer(8, 300);
  EXPECT_EQ(app.Run(), 11);
  const std::vector<std::string> expected = {"idle 0", "idle 1", "timer 8"};
  EXPECT_EQ(gEvents, expected);
  wnd.DestroyWindow();
}

TEST(Application, EmbeddingAndAutomationOptionsAreTakenFromTheCommandLine) {
  struct Case { const char* commandLine; bool embedded; bool automated; const char* rest; };
  // An option counts only as a whole word after '/' or '-', in either case. It is cut out together
  // with a space that follows it: "/Automation other" leaves "other", but "file.tq5 -embedding"
  // keeps the space before the option.
  const Case cases[] = {
      {"/Embedding", true, false, ""},
      {"file.tq5 -embedding", true, false, "file.tq5 "},
      {"/Automation other", false, true, "other"},
      {"/EmbeddingX /Automationy", false, false, "/EmbeddingX /Automationy"},
      {"x/Embedding", false, false, "x/Embedding"},
  };
  for (const Case& c : cases) {
    LoopApp app;
    // The application only borrows a pointer to writable text, so the literal is copied into a
    // string that outlives the calls.
    std::string commandLine = c.commandLine;
    app.m_lpCmdLine = &commandLine[0];
    // Reset for each row, or an option found in one row would still show in the next row's check.
    AfxOleSetUserCtrl(TRUE);
    EXPECT_EQ(app.RunEmbedded() != 0, c.embedded) << c.commandLine;
    EXPECT_EQ(app.RunAutomated() != 0, c.automated) << c.commandLine;
    EXPECT_STREQ(app.m_lpCmdLine, c.rest) << c.commandLine;
    EXPECT_EQ(AfxOleGetUserCtrl() == 0, c.embedded || c.automated) << c.commandLine;
  }
  AfxOleSetUserCtrl(TRUE);
}

TEST(MessageLoop, DestroyingTheMainWindowEndsTheLoop) {
  LoopApp app;
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "main"));
  app.m_pMainWnd = frame;
  DrainQueue();
  frame->DestroyWindow();  // the frame deletes itself
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  MSG msg;
  // The filter picks out WM_QUIT alone, and removing it keeps it from ending a later test's loop
  // at once.
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
}

// A dialog template in memory: an edit control and the OK and Cancel buttons.
class DialogTemplate {
 public:
  // The fields must follow the system's fixed order: styles, item count, position and size, menu,
  // class and title. No font is requested in the style, so the items come straight after the
  // title.
  DialogTemplate() {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    PutDword(style);
    PutDword(0);
    PutWord(3);  // controls
    PutWord(10), PutWord(10), PutWord(120), PutWord(60);
    PutWord(0), PutWord(0), PutText("Test");  // no menu, default class
    Control(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 100, 12, 200, 0x0081);
    Control(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 5, 25, 40, 14, IDOK, 0x0080);
    Control(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 50, 25, 40, 14, IDCANCEL, 0x0080);
  }
  // Points into the vector, so the template object must stay alive while a dialog is made from it.
  LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(words.data()); }

 private:
  void PutWord(WORD w) { words.push_back(w); }
  // The low word goes first, matching how a DWORD lies in memory on Windows.
  void PutDword(DWORD d) { PutWord(LOWORD(d)), PutWord(HIWORD(d)); }
  // Template strings are 16-bit. Plain widening of each character is enough for the ASCII text
  // used here.
  void PutText(const char* text) {
    while (*text) PutWord(static_cast<WORD>(*text++));
    PutWord(0);
  }
  void Control(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom) {
    // The header takes 16 words, so the first item needs no padding. Each item is 13 words long:
    // the first ends at 29, and one zero word moves the second to 30.
    if (words.size() % 2) PutWord(0);  // items start on 4-byte boundaries
    PutDword(style);
    PutDword(0);
    PutWord(x), PutWord(y), PutWord(cx), PutWord(cy), PutWord(id);
    // 0xFFFF announces a class atom in place of a class name. The empty text and a zero count of
    // creation data close the item.
    PutWord(0xFFFF), PutWord(atom), PutText(""), PutWord(0);
  }
  std::vector<WORD> words;
};

// Runs unattended: it records what the control showed at the start, types a prepared text into it,
// then queues OK followed by Cancel.
class NameDialog : public CDialog {
 public:
  CString m_name = "start";
  int m_number = 5;
  bool numeric = false;
  CString m_typed;
  CString m_shownAtStart;

  void DoDataExchange(CDataExchange* pDX) override {
    if (numeric) {
      DDX_Text(pDX, 200, m_number);
    } else {
      DDX_Text(pDX, 200, m_name);
    }
  }
  BOOL OnInitDialog() override {
    // Must come first: the base class moves the members into the controls, and the next line reads
    // the result.
    CDialog::OnInitDialog();
    GetDlgItem(200)->GetWindowText(m_shownAtStart);
    GetDlgItem(200)->SetWindowText(m_typed);
    // Posted, not sent, so the commands are handled only after initialisation has returned.
    PostMessage(WM_COMMAND, IDOK);
    PostMessage(WM_COMMAND, IDCANCEL);  // reached only when OK refused to close
    return TRUE;
  }
};

TEST(Dialog, OkMovesTheControlTextIntoTheMember) {
  DialogTemplate dialogTemplate;
  NameDialog dialog;
  dialog.m_typed = "Tabulo";
  dialog.InitModalIndirect(dialogTemplate.Get());
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_STREQ(dialog.m_shownAtStart, "start");
  EXPECT_STREQ(dialog.m_name, "Tabulo");
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(Dialog, InvalidNumberKeepsTheDialogOpen) {
  DialogTemplate dialogTemplate;
  NameDialog dialog;
  dialog.numeric = true;
  dialog.m_typed = "12x";
  dialog.InitModalIndirect(dialogTemplate.Get());
  // "12x" is not a number, so the exchange fails and OK leaves the dialog open. The queued Cancel
  // then closes it, and the member keeps 5.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_STREQ(dialog.m_shownAtStart, "5");
  EXPECT_EQ(dialog.m_number, 5);
}

TEST(Dialog, ModelessDialogIsAttachedAndCancelDestroysIt) {
  DialogTemplate dialogTemplate;
  CDialog dialog;
  ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get()));
  // Saved now because the object's own handle is null after the window is destroyed.
  HWND hWnd = dialog.m_hWnd;
  ASSERT_NE(hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &dialog);
  CWnd* edit = dialog.GetDlgItem(200);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(edit->m_hWnd), nullptr);  // controls are not the dialog's objects
  dialog.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  AfxDeleteTemporaryObjects();
}

class ToolFrame : public CMiniFrameWnd {
 public:
  void OnTool() { gEvents.push_back("mini:tool"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ToolFrame, CMiniFrameWnd)
  ON_COMMAND(0x8010, OnTool)
END_MESSAGE_MAP()

class ToolApp : public CWinApp {
 public:
  void OnAppCommand() { gEvents.push_back("app:command"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ToolApp, CWinApp)
  ON_COMMAND(0x8011, OnAppCommand)
END_MESSAGE_MAP()

TEST(MiniFrame, FloatsAsAToolWindowAndRoutesLikeAFrame) {
  ToolApp app;
  ToolFrame* frame = new ToolFrame;
  RECT rect = {10, 10, 150, 90};
  ASSERT_TRUE(frame->Create(nullptr, "Tools", WS_POPUP | WS_CAPTION | WS_SYSMENU, rect));
  EXPECT_TRUE(frame->GetExStyle() & WS_EX_TOOLWINDOW);
  gEvents.clear();
  frame->SendMessage(WM_COMMAND, 0x8010);
  // The frame's map has no entry for this command, so routing carries it on to the application
  // object.
  frame->SendMessage(WM_COMMAND, 0x8011);
  const std::vector<std::string> expected = {"mini:tool", "app:command"};
  EXPECT_EQ(gEvents, expected);
  frame->DestroyWindow();  // deletes itself; not the main window: no quit
  MSG msg;
  EXPECT_FALSE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
