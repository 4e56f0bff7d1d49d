// A demonstration of the framework's dialogs for the tests on the display.
// It shows one dialog, chosen by the first word of the command line, and
// writes what a test needs to standard output, one line each:
//
// binding: "grip <exists> <enabled>", "sysmenu <minimize> <maximize> <restore>"
//   (1 when the item is still there), "centred <dx> <dy>" (the dialog's centre
//   less the work area's), "label l t r b" (screen rectangle to click),
//   "size <outer w> <outer h> <client w> <client h> ok <l t r b>" (client
//   coordinates) at start and after each resize, "ready".
// cancel: "button <id> l t r b" (screen rectangles), "ready".
// edit: "control <id> l t r b", "ready", "notify <kind> <id> len <n>" for
//   every notification the dialog view broadcasts in the range 100-199,
//   "validate 102 ok|fail".
// Every dialog also writes "label l t r b" (a harmless spot to click), "active" or
// "inactive" whenever it becomes or stops being the active window, and ends with "result <n>".
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_startup.h"
#include "xapp.h"
#include "xdialog.h"
#include "xeditctl.h"

namespace {

void SayScreenRect(const char* what, int id, HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  if (id >= 0) Say("%s %d %ld %ld %ld %ld", what, id, rect.left, rect.top, rect.right, rect.bottom);
  else Say("%s %ld %ld %ld %ld", what, rect.left, rect.top, rect.right, rect.bottom);
}

// Says "active" whenever the dialog becomes the active window, so that a
// test sends keys only once they reach it.
class DemoDialog : public XDialog {
 public:
  explicit DemoDialog(UINT templateID) : XDialog(templateID, nullptr, nullptr) {}
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_ACTIVATE) Say(LOWORD(wParam) != WA_INACTIVE ? "active" : "inactive");
    return XDialog::OnWndMsg(message, wParam, lParam, pResult);
  }
};

class BindingDialog : public DemoDialog {
 public:
  BindingDialog() : DemoDialog(600) {}
  BOOL OnInitDialog() override {
    XDialog::OnInitDialog();
    HWND grip = ::GetDlgItem(m_hWnd, kCWXSizeGripID);
    Say("grip %d %d", grip != nullptr, grip != nullptr && ::IsWindowEnabled(grip));
    HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE);
    Say("sysmenu %d %d %d", ::GetMenuState(systemMenu, SC_MINIMIZE, MF_BYCOMMAND) != 0xFFFFFFFF,
        ::GetMenuState(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND) != 0xFFFFFFFF,
        ::GetMenuState(systemMenu, SC_RESTORE, MF_BYCOMMAND) != 0xFFFFFFFF);
    RECT window, work;
    ::GetWindowRect(m_hWnd, &window);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    Say("centred %ld %ld", (window.left + window.right) / 2 - (work.left + work.right) / 2,
        (window.top + window.bottom) / 2 - (work.top + work.bottom) / 2);
    SayScreenRect("label", -1, ::GetDlgItem(m_hWnd, 100));
    SaySize();
    Say("ready");
    return TRUE;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    BOOL handled = DemoDialog::OnWndMsg(message, wParam, lParam, pResult);
    if (message == WM_SIZE && ::GetDlgItem(m_hWnd, IDOK) != nullptr) SaySize();
    return handled;
  }

 private:
  void SaySize() {
    RECT window, client, ok;
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDOK), &ok);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&ok), 2);
    Say("size %ld %ld %ld %ld ok %ld %ld %ld %ld", window.right - window.left, window.bottom - window.top,
        client.right, client.bottom, ok.left, ok.top, ok.right, ok.bottom);
  }
};

class CancelDialog : public DemoDialog {
 public:
  CancelDialog() : DemoDialog(601) { SetCancelID(5); }
  BOOL OnInitDialog() override {
    XDialog::OnInitDialog();
    for (int id : {IDOK, IDCANCEL, 5}) SayScreenRect("button", id, ::GetDlgItem(m_hWnd, id));
    SayScreenRect("label", -1, ::GetDlgItem(m_hWnd, 100));
    Say("ready");
    return TRUE;
  }
};

// Refuses the text "bad".
class CodeEdit : public XEditCtl {
  DECLARE_DYNCREATE(CodeEdit)
 public:
  BOOL Validate() override {
    CString text;
    GetWindowText(text);
    bool ok = std::strcmp(text, "bad") != 0;
    Say("validate %d %s", GetDlgCtrlID(), ok ? "ok" : "fail");
    return ok;
  }
};
IMPLEMENT_DYNCREATE(CodeEdit, XEditCtl)

// Writes each notification the view broadcasts.
class NotificationLog : public XUIBehavior {
 public:
  explicit NotificationLog(XWndView* view) : fDialogView(view) {}
  void OnNotify(const XAspect& aspect) override {
    const auto& notification = static_cast<const XWndNotification&>(aspect);
    Say("notify %d %d len %d", notification.fKind, notification.fControlID,
        fDialogView->GetCtlTextLen(notification.fControlID));
  }

 private:
  XWndView* fDialogView;
};

class EditDialog : public DemoDialog {
 public:
  EditDialog() : DemoDialog(602), fLog(this), fBroadcaster(100, 199, &fLog) {
    AddCtlDynamic(101, RUNTIME_CLASS(XEditCtl));
    AddCtlDynamic(102, RUNTIME_CLASS(CodeEdit));
  }
  BOOL OnInitDialog() override {
    XDialog::OnInitDialog();
    AddObserver(&fBroadcaster);
    for (int id : {101, 102, IDOK, IDCANCEL}) SayScreenRect("control", id, ::GetDlgItem(m_hWnd, id));
    SayScreenRect("label", -1, ::GetDlgItem(m_hWnd, 100));
    Say("bound %d %d", CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, 101)) != nullptr,
        CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, 102)) != nullptr);
    Say("ready");
    return TRUE;
  }
  void OnOK() override {
    Say("text 101 len %d", GetCtlTextLen(101));
    XDialog::OnOK();
  }

 private:
  NotificationLog fLog;
  XWndBroadcaster fBroadcaster;
};

class DialogDemoApp : public XApp {
 public:
  BOOL InitInstance() override {
    if (!XApp::InitInstance()) return FALSE;
    std::string scenario = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
    INT_PTR result = -1;
    if (scenario.find("binding") != std::string::npos) {
      BindingDialog dialog;
      result = dialog.DoModal();
    } else if (scenario.find("cancel") != std::string::npos) {
      CancelDialog dialog;
      result = dialog.DoModal();
    } else if (scenario.find("edit") != std::string::npos) {
      EditDialog dialog;
      result = dialog.DoModal();
    }
    Say("result %d", static_cast<int>(result));
    return FALSE;
  }
};

DialogDemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-dialog-demo"); }
