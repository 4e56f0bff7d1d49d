// Command routing through message maps, recorded as the sequence of handlers
// called: a command reaches the active view, then its frame, then the
// application; update handlers enable, check and rename menu items; control
// notifications are reflected to the control first.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends commands, notifications and keys to real windows and compares the handlers that ran with
// an expected list. Handlers append a name to gTrace, the state shared by all tests here, so tests
// clear it after set-up and before the messages they check. The CommandRouting fixture builds an
// application, a frame and a view whose message maps overlap on purpose-made ids, which shows who
// is asked first and where routing stops. The last test repeats this with an MDI main frame and
// child frame.
std::vector<std::string> gTrace;

// What matters is which maps list an id: ID_SHARED is in the view and the frames, ID_FRAME_AND_APP
// in a frame and the application, and ID_NO_HANDLER in none. The range ends at 0x810F, so 0x8110
// falls just outside it.
enum : UINT {
  ID_VIEW_ONLY = 0x8001,
  ID_SHARED = 0x8002,
  ID_FRAME_AND_APP = 0x8003,
  ID_APP_ONLY = 0x8004,
  ID_DISABLED = 0x8005,
  ID_CHECKED = 0x8006,
  ID_RENAMED = 0x8007,
  ID_NO_HANDLER = 0x8F00,
  ID_RANGE_FIRST = 0x8100,
  ID_RANGE_LAST = 0x810F,
  ID_PASS_ON = 0x8008,
  ID_EX_DECLINED = 0x8200,
  ID_EX_TAKEN = 0x8201,
  IDC_BUTTON = 100,
  IDC_PLAIN = 101,
  WM_TEST_PRIVATE = WM_USER + 5,
};

// The system picks this number at run time, so the message map refers to the variable and not to a
// constant.
UINT gRegisteredMessage = ::RegisterWindowMessageA("TABULO_TEST_MESSAGE");

// First in the command route. It is created from its run-time class, named in the create context,
// which is why it needs dynamic creation.
class TestView : public CWnd {
  DECLARE_DYNCREATE(TestView)
 public:
  void OnViewOnly() { gTrace.push_back("view:view-only"); }
  void OnShared() { gTrace.push_back("view:shared"); }
  void OnUpdatePassOn(CCmdUI* pCmdUI) {
    gTrace.push_back("view:update-pass-on");
    // Without this call the view's handler would settle the update and the frame's would not be
    // asked.
    pCmdUI->ContinueRouting();
  }
  BOOL OnExtended(UINT nID) {
    // Recorded as an offset: 0 for ID_EX_DECLINED and 1 for ID_EX_TAKEN.
    gTrace.push_back("view:extended " + std::to_string(nID - ID_EX_DECLINED));
    return nID == ID_EX_TAKEN;  // declining passes the command on
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CWnd)
BEGIN_MESSAGE_MAP(TestView, CWnd)
  ON_COMMAND_EX_RANGE(ID_EX_DECLINED, ID_EX_TAKEN, OnExtended)
  ON_COMMAND(ID_VIEW_ONLY, OnViewOnly)
  ON_COMMAND(ID_SHARED, OnShared)
  ON_UPDATE_COMMAND_UI(ID_PASS_ON, OnUpdatePassOn)
END_MESSAGE_MAP()

class TestButton : public CWnd {
 public:
  void OnReflectedClick() { gTrace.push_back("button:reflected-click"); }
  // The 7 written to pResult must come back as the result of the parent's SendMessage.
  void OnReflectedNotify(NMHDR* pNMHDR, LRESULT* pResult) {
    gTrace.push_back("button:reflected-notify");
    *pResult = 7;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestButton, CWnd)
  ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnReflectedNotify)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
 public:
  int OnCreate(LPCREATESTRUCT lpcs) {
    // Checks, while WM_CREATE is being handled, that the handle is already stored and that the
    // permanent map leads back to this very object.
    gTrace.push_back(m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this ? "frame:create-attached"
                                                                             : "frame:create-detached");
    return CFrameWnd::OnCreate(lpcs);
  }
  void OnShared() { gTrace.push_back("frame:shared"); }
  void OnFrameAndApp() { gTrace.push_back("frame:frame-and-app"); }
  void OnExDeclined() { gTrace.push_back("frame:extended-declined"); }
  // Must stay out of the trace: the view takes ID_EX_TAKEN, so its appearance would mean the
  // view's answer was ignored.
  void OnExTaken() { gTrace.push_back("frame:extended-taken"); }
  void OnButtonClicked() { gTrace.push_back("frame:button-clicked"); }
  void OnPlainClicked() { gTrace.push_back("frame:plain-clicked"); }
  void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  void OnUpdateRenamed(CCmdUI* pCmdUI) { pCmdUI->SetText("Renamed"); }
  void OnUpdatePassOn(CCmdUI* pCmdUI) {
    gTrace.push_back("frame:update-pass-on");
    // Disabling here also keeps the command from the application's OnPassOn.
    pCmdUI->Enable(FALSE);
  }
  void OnChecked() {}
  void OnRenamed() {}
  // Returns 33 through pResult, distinct from the button's 7, so the test can tell whose answer
  // reached the sender.
  void OnNotifyClick(NMHDR* pNMHDR, LRESULT* pResult) {
    gTrace.push_back("frame:notify-click " + std::to_string(pNMHDR->idFrom));
    *pResult = 33;
  }
  LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
  LRESULT OnRegistered(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam * 2); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_SHARED, OnShared)
  ON_COMMAND(ID_FRAME_AND_APP, OnFrameAndApp)
  ON_COMMAND(ID_EX_DECLINED, OnExDeclined)
  ON_COMMAND(ID_EX_TAKEN, OnExTaken)
  ON_COMMAND(ID_CHECKED, OnChecked)
  ON_COMMAND(ID_RENAMED, OnRenamed)
  ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
  ON_UPDATE_COMMAND_UI(ID_RENAMED, OnUpdateRenamed)
  ON_UPDATE_COMMAND_UI(ID_PASS_ON, OnUpdatePassOn)
  ON_BN_CLICKED(IDC_BUTTON, OnButtonClicked)
  ON_BN_CLICKED(IDC_PLAIN, OnPlainClicked)
  ON_NOTIFY(NM_CLICK, IDC_PLAIN, OnNotifyClick)
  ON_MESSAGE(WM_TEST_PRIVATE, OnPrivate)
  ON_REGISTERED_MESSAGE(gRegisteredMessage, OnRegistered)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
 public:
  void OnFrameAndApp() { gTrace.push_back("app:frame-and-app"); }
  void OnAppOnly() { gTrace.push_back("app:app-only"); }
  // The handler gets the id itself; the offset from the first id is recorded, 0 to 15 for this
  // range.
  void OnRange(UINT nID) { gTrace.push_back("app:range " + std::to_string(nID - ID_RANGE_FIRST)); }
  void OnDisabled() { gTrace.push_back("app:disabled"); }
  void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  void OnPassOn() { gTrace.push_back("app:pass-on"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
  ON_COMMAND(ID_FRAME_AND_APP, OnFrameAndApp)
  ON_COMMAND(ID_APP_ONLY, OnAppOnly)
  ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
  ON_COMMAND(ID_DISABLED, OnDisabled)
  ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
  ON_COMMAND(ID_PASS_ON, OnPassOn)
END_MESSAGE_MAP()

class CommandRouting : public ::testing::Test {
 protected:
  // The trace is emptied before the frame is made, so its first entry comes from window creation.
  // The view's class goes in through the create context, and the frame becomes the application's
  // main window so that routing can reach both.
  void SetUp() override {
    gTrace.clear();
    frame = new TestFrame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(TestView);
    ASSERT_TRUE(frame->Create(nullptr, "Routing", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, nullptr, 0,
                              &context));
    app.m_pMainWnd = frame;
  }
  void TearDown() override {
    // The frame was made with new but is not deleted here; destroying its window is what ends it.
    // The pointer is tested in case the main window is already gone.
    if (app.m_pMainWnd != nullptr) app.m_pMainWnd->DestroyWindow();
    MSG msg;
    // A quit message left in the queue would end the message loop of a later test on this thread.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}  // the quit the main window posted
    AfxDeleteTemporaryObjects();
  }
  // A zero lParam and high word mark a menu command, not a control's notification.
  void Command(UINT nID) { frame->SendMessage(WM_COMMAND, nID, 0); }

  TestApp app;
  TestFrame* frame = nullptr;
};

TEST_F(CommandRouting, ViewFrameThenApplication) {
  ASSERT_NE(frame->GetActiveView(), nullptr);
  EXPECT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(TestView)));
  // Drops the entry recorded while the frame was created.
  gTrace.clear();
  // Eight commands give six entries: ID_NO_HANDLER and 0x8110 match no map. ID_SHARED stops at the
  // view and ID_FRAME_AND_APP at the frame, though a later target also handles each.
  for (UINT nID : std::vector<UINT>{ID_VIEW_ONLY, ID_SHARED, ID_FRAME_AND_APP, ID_APP_ONLY, ID_RANGE_FIRST + 5u, ID_RANGE_LAST,
                   ID_NO_HANDLER, ID_RANGE_LAST + 1u})
    Command(nID);
  const std::vector<std::string> expected = {"view:view-only", "view:shared", "frame:frame-and-app",
                                             "app:app-only", "app:range 5", "app:range 15"};
  EXPECT_EQ(gTrace, expected);
}

TEST_F(CommandRouting, ExtendedHandlerThatDeclinesPassesTheCommandOn) {
  gTrace.clear();
  Command(ID_EX_DECLINED);
  Command(ID_EX_TAKEN);
  // The declined command appears twice, in the view and then in the frame; the taken one appears
  // once.
  const std::vector<std::string> expected = {"view:extended 0", "frame:extended-declined", "view:extended 1"};
  EXPECT_EQ(gTrace, expected);
}

TEST_F(CommandRouting, WithoutAViewTheFrameHandlesFirst) {
  // With no active view the route starts at the frame, so ID_SHARED reaches it and ID_VIEW_ONLY
  // finds no handler.
  frame->SetActiveView(nullptr);
  gTrace.clear();
  Command(ID_SHARED);
  Command(ID_VIEW_ONLY);
  EXPECT_EQ(gTrace, std::vector<std::string>{"frame:shared"});
}

TEST_F(CommandRouting, CreationMessagesReachTheAttachedObject) {
  // Reads what SetUp recorded, so the trace must not be cleared first.
  EXPECT_EQ(gTrace.front(), "frame:create-attached");
}

TEST_F(CommandRouting, CommandDisabledByItsUpdateHandlerIsDropped) {
  gTrace.clear();
  Command(ID_DISABLED);
  EXPECT_TRUE(gTrace.empty());
  // Asked directly, the handler is there.
  AFX_CMDHANDLERINFO info{};
  // Passing an info structure asks who would handle the command instead of running the handler.
  // The frame is asked, but the target found is the application.
  EXPECT_TRUE(frame->OnCmdMsg(ID_DISABLED, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &app);
}

TEST_F(CommandRouting, ContinueRoutingPassesTheUpdateOn) {
  gTrace.clear();
  Command(ID_PASS_ON);
  // The missing "app:pass-on" is the point: the update ran through view and frame, and the command
  // itself was then dropped.
  const std::vector<std::string> expected = {"view:update-pass-on", "frame:update-pass-on"};
  EXPECT_EQ(gTrace, expected);  // the frame disabled it: no command
}

TEST_F(CommandRouting, MenuItemsAreUpdatedWhenThePopUpOpens) {
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, ID_VIEW_ONLY, "View only");
  popup.AppendMenu(MF_STRING, ID_DISABLED, "Disabled");
  // Starts grayed and must come out enabled, since the application handles the id.
  popup.AppendMenu(MF_STRING | MF_GRAYED, ID_APP_ONLY, "App only");
  popup.AppendMenu(MF_STRING, ID_NO_HANDLER, "No handler");
  popup.AppendMenu(MF_SEPARATOR);
  popup.AppendMenu(MF_STRING, ID_CHECKED, "Checked");
  popup.AppendMenu(MF_STRING, ID_RENAMED, "Old name");
  // Has no handler in the maps here, yet must stay enabled, unlike ID_NO_HANDLER: system commands
  // are left alone.
  popup.AppendMenu(MF_STRING, SC_CLOSE, "System command");
  // The message is sent by hand, so the pop-up is updated without being shown. The low word is its
  // position, and FALSE says it is not the window menu.
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), MAKELPARAM(0, FALSE));

  struct Expect { UINT id; bool grayed; bool checked; };
  const Expect expected[] = {{ID_VIEW_ONLY, false, false}, {ID_DISABLED, true, false},
                             {ID_APP_ONLY, false, false},  {ID_NO_HANDLER, true, false},
                             {ID_CHECKED, false, true},    {ID_RENAMED, false, false},
                             {SC_CLOSE, false, false}};
  for (const Expect& e : expected) {
    UINT state = popup.GetMenuState(e.id, MF_BYCOMMAND);
    EXPECT_EQ((state & MF_GRAYED) != 0, e.grayed) << std::hex << e.id;
    EXPECT_EQ((state & MF_CHECKED) != 0, e.checked) << std::hex << e.id;
  }
  CString text;
  popup.GetMenuString(ID_RENAMED, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Renamed");
  // Seven named items and the separator, which counts as well.
  EXPECT_EQ(popup.GetMenuItemCount(), 8u);
}

TEST_F(CommandRouting, ControlNotificationsAreReflectedToTheControlFirst) {
  RECT rect = {0, 0, 50, 20};
  HWND hButton = ::CreateWindowA("BUTTON", "b", WS_CHILD, 0, 0, 50, 20, frame->m_hWnd,
                                 reinterpret_cast<HMENU>(IDC_BUTTON), nullptr, nullptr);
  HWND hPlain = ::CreateWindowA("BUTTON", "p", WS_CHILD, 0, 30, 50, 20, frame->m_hWnd,
                                reinterpret_cast<HMENU>(IDC_PLAIN), nullptr, nullptr);
  (void)rect;
  TestButton button;
  // Attaches an object to the first button alone. The plain button has none, so its notifications
  // have nowhere to be reflected and go to the frame.
  ASSERT_TRUE(button.SubclassDlgItem(IDC_BUTTON, frame));
  gTrace.clear();
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAIN, BN_CLICKED), reinterpret_cast<LPARAM>(hPlain));
  NMHDR header{hPlain, IDC_PLAIN, static_cast<UINT>(NM_CLICK)};
  LRESULT notifyResult = frame->SendMessage(WM_NOTIFY, IDC_PLAIN, reinterpret_cast<LPARAM>(&header));
  NMHDR reflected{hButton, IDC_BUTTON, static_cast<UINT>(NM_DBLCLK)};
  LRESULT reflectedResult = frame->SendMessage(WM_NOTIFY, IDC_BUTTON, reinterpret_cast<LPARAM>(&reflected));
  // A code that neither the button nor the frame handles; it must add nothing to the trace.
  NMHDR unhandled{hButton, IDC_BUTTON, static_cast<UINT>(NM_RCLICK)};
  frame->SendMessage(WM_NOTIFY, IDC_BUTTON, reinterpret_cast<LPARAM>(&unhandled));
  const std::vector<std::string> expected = {"button:reflected-click", "frame:plain-clicked",
                                             "frame:notify-click 101", "button:reflected-notify"};
  EXPECT_EQ(gTrace, expected);
  EXPECT_EQ(notifyResult, 33);
  EXPECT_EQ(reflectedResult, 7);
  // The object lives on the stack, so its window is destroyed while the object still exists. The
  // plain button goes with its parent frame.
  button.DestroyWindow();
}

TEST_F(CommandRouting, AcceleratorKeysBecomeRoutedCommandsInTheLoop) {
  // F5 leads to an enabled command and F6 to a disabled one; F7 is left out and must not be
  // translated.
  ACCEL accelerators[] = {{FVIRTKEY, VK_F5, ID_APP_ONLY}, {FVIRTKEY, VK_F6, ID_DISABLED}};
  frame->m_hAccelTable = ::CreateAcceleratorTableA(accelerators, 2);
  ASSERT_NE(frame->m_hAccelTable, nullptr);
  gTrace.clear();
  MSG msg{};
  // The table belongs to the frame while the key is aimed at the view, so translation has to look
  // beyond the window that receives the key.
  msg.hwnd = frame->GetActiveView()->m_hWnd;  // keys go to the focus, a child of the frame
  msg.message = WM_KEYDOWN;
  msg.lParam = 0x003F0001;
  msg.wParam = VK_F5;
  EXPECT_TRUE(app.PreTranslateMessage(&msg));
  msg.wParam = VK_F6;
  // TRUE means the key was used up, not that a handler ran, so the trace holds the F5 command
  // alone.
  EXPECT_TRUE(app.PreTranslateMessage(&msg));  // translated, then dropped as disabled
  msg.wParam = VK_F7;
  EXPECT_FALSE(app.PreTranslateMessage(&msg));
  EXPECT_EQ(gTrace, std::vector<std::string>{"app:app-only"});
  ::DestroyAcceleratorTable(frame->m_hAccelTable);
  // Cleared so that the frame does not hold a destroyed table when TearDown closes it.
  frame->m_hAccelTable = nullptr;
}

TEST_F(CommandRouting, UserAndRegisteredMessagesReachTheirHandlers) {
  // Both parameters must arrive: 40 + 2 here, and 21 * 2 for the registered message below.
  EXPECT_EQ(frame->SendMessage(WM_TEST_PRIVATE, 40, 2), 42);
  EXPECT_EQ(frame->SendMessage(gRegisteredMessage, 21, 0), 42);
}

// MDI: the active child frame (and its view) are asked before the main frame.
class MainFrame : public CMDIFrameWnd {
 public:
  // Runs just when no child is active; once there is one, its view takes ID_SHARED first.
  void OnShared() { gTrace.push_back("main:shared"); }
  void OnFrameOnly() { gTrace.push_back("main:frame-only"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
  ON_COMMAND(ID_SHARED, OnShared)
  ON_COMMAND(ID_RENAMED, OnFrameOnly)
END_MESSAGE_MAP()

class ChildFrame : public CMDIChildWnd {
 public:
  // The application handles this id too, so the entry shows that the child frame is asked before
  // it.
  void OnFrameAndApp() { gTrace.push_back("child:frame-and-app"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ChildFrame, CMDIChildWnd)
  ON_COMMAND(ID_FRAME_AND_APP, OnFrameAndApp)
END_MESSAGE_MAP()

TEST(MdiRouting, ActiveChildFirstThenMainFrame) {
  gTrace.clear();
  // This test stands outside the fixture, so it makes its own application and main frame and does
  // the clean-up itself.
  TestApp app;
  MainFrame* main = new MainFrame;
  ASSERT_TRUE(main->Create(nullptr, "Main"));
  app.m_pMainWnd = main;
  ASSERT_NE(main->m_hWndMDIClient, nullptr);

  // Gives "main:shared"; the same command sent again below gives "view:shared" because a child has
  // become active.
  main->SendMessage(WM_COMMAND, ID_SHARED, 0);  // no child yet
  ChildFrame* child = new ChildFrame;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(TestView);
  RECT rect = {0, 0, 200, 150};
  ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rect, main, &context));
  EXPECT_EQ(main->MDIGetActive(), child);
  EXPECT_EQ(child->GetMDIFrame(), main);
  // One command for each stage: the child's view, the child frame, the application, and the main
  // frame, which alone handles ID_RENAMED here.
  for (UINT nID : std::vector<UINT>{ID_SHARED, ID_FRAME_AND_APP, ID_APP_ONLY, ID_RENAMED}) main->SendMessage(WM_COMMAND, nID, 0);
  const std::vector<std::string> expected = {"main:shared", "view:shared", "child:frame-and-app", "app:app-only",
                                             "main:frame-only"};
  EXPECT_EQ(gTrace, expected);
  // The child is not destroyed separately, since its window goes with the main frame's. The queue
  // is then emptied as in the fixture.
  main->DestroyWindow();
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
  AfxDeleteTemporaryObjects();
}

}  // namespace
