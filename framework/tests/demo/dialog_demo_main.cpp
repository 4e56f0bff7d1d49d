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
// wizard: for each page once its buttons are set, "wizard page <n> back <v> <e>
//   next <v> <e> finish <v> <e>" (visible, enabled), "title bold <0|1>",
//   "button <id> l t r b" for Back, Next and Finish.
// sheet: "std <id> <visible>" for OK, Cancel, Apply and Help.
// file, file-veto: the open dialog in C:\Data (the program makes the folder
//   and an empty Sales.TQ5 in it) says "default ext <text>" and "label l t r b"
//   (its file name box), and at the end "reply <hex>" (the whole reply
//   record); file-veto's check callback refuses every file.
// samples: "register <control> <window> <again>" (the window classes registered,
//   and registered again), "qd <id> <class name> l t r b" for each
//   QuickDraw-drawn item (screen rectangle), "drawn <id>" when an item bound
//   to a drawing class has drawn, "ready". Item 300 shows the background
//   colour 0x2020 0x9090 0xD0D0, item 303 paints 0xC0C0 0x4040 0x1010.
// Every dialog also writes "label l t r b" (a harmless spot to click), "active" or
// "inactive" whenever it becomes or stops being the active window, and ends with "result <n>".
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_startup.h"
#include "xapp.h"
#include "xdialog.h"
#include "xeditctl.h"
#include "xfiledialog.h"
#include "xpropsheet.h"
#include "xml_library.h"
#include "xqd.h"
#include "xsamplectl.h"

#include <dlgs.h>  // the file dialog's item ids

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

// A sample with a background colour.
class DemoSample : public XSampleControl {
  DECLARE_DYNCREATE(DemoSample)
 public:
  DemoSample() { fBackgroundColor = XNRGBColor{0x2020, 0x9090, 0xD0D0}; fHasBackground = true; }
  void OnDraw() override { Say("drawn %d", GetDlgCtrlID()); }
};
IMPLEMENT_DYNCREATE(DemoSample, XSampleControl)

}  // namespace

// A sample class that cannot be created by name (outside the unnamed
// namespace: no object of it is ever made).
class UncreatableSample : public XSampleControl {
  DECLARE_DYNAMIC(UncreatableSample)
};
IMPLEMENT_DYNAMIC(UncreatableSample, XSampleControl)

namespace {

// A custom control that paints its whole area through its port.
class DemoQDCtl : public XQDCtl {
  DECLARE_DYNCREATE(DemoQDCtl)
 public:
  void OnDraw() override {
    RECT client;
    GetClientRect(&client);
    XNRect area{0, 0, static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)};
    XNRGBColor previous, paint{0xC0C0, 0x4040, 0x1010};
    XQD::GetForeColor(&previous);
    XQD::RGBForeColor(&paint);
    XQD::PaintRect(&area);
    XQD::RGBForeColor(&previous);
    Say("drawn %d", GetDlgCtrlID());
  }
};
IMPLEMENT_DYNCREATE(DemoQDCtl, XQDCtl)

class SampleDialog : public DemoDialog {
 public:
  SampleDialog() : DemoDialog(606) {
    AddCtlDynamic(300, RUNTIME_CLASS(DemoSample));
    AddCtlDynamic(301, RUNTIME_CLASS(UncreatableSample));
    AddCtlDynamic(303, RUNTIME_CLASS(DemoQDCtl));
  }
  BOOL OnInitDialog() override {
    XDialog::OnInitDialog();
    for (int id : {300, 301, 302, 303}) {
      HWND item = ::GetDlgItem(m_hWnd, id);
      CWnd* object = CWnd::FromHandlePermanent(item);
      RECT rect;
      ::GetWindowRect(item, &rect);
      Say("qd %d %s %ld %ld %ld %ld", id, object != nullptr ? object->GetRuntimeClass()->m_lpszClassName : "none",
          rect.left, rect.top, rect.right, rect.bottom);
    }
    SayScreenRect("label", -1, ::GetDlgItem(m_hWnd, 100));
    Say("ready");
    return TRUE;
  }
};

constexpr UINT kReportButtons = WM_APP + 1;
constexpr int kWizardButtons[] = {0x3023, 0x3024, 0x3025};  // Back, Next, Finish

class DemoWizardPage : public XWizardPage {
 public:
  DemoWizardPage(UINT templateID, DWORD flags, int titleID, int number)
      : XWizardPage(templateID, flags, titleID), fNumber(number), fTitleID(titleID) {}
  BOOL OnSetActive() override {
    BOOL active = XWizardPage::OnSetActive();
    PostMessage(kReportButtons);  // after the sheet has set its buttons
    return active;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message != kReportButtons) return XWizardPage::OnWndMsg(message, wParam, lParam, pResult);
    HWND sheet = ::GetParent(m_hWnd);
    int state[6];
    for (int i = 0; i < 3; ++i) {
      HWND button = ::GetDlgItem(sheet, kWizardButtons[i]);
      state[2 * i] = button != nullptr && ::IsWindowVisible(button);
      state[2 * i + 1] = button != nullptr && ::IsWindowEnabled(button);
      if (button != nullptr) SayScreenRect("button", kWizardButtons[i], button);
    }
    if (fTitleID != -1) {
      CWnd* title = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, fTitleID));
      Say("title bold %d", title != nullptr && title->IsKindOf(RUNTIME_CLASS(CWinWizTitleCtl)) &&
                               static_cast<CWXLabel*>(title)->IsFontBold());
    }
    SayScreenRect("label", -1, ::GetDlgItem(m_hWnd, 100));
    Say("wizard page %d back %d %d next %d %d finish %d %d", fNumber, state[0], state[1], state[2], state[3],
        state[4], state[5]);
    if (fNumber == 1) Say("ready");
    *pResult = 0;
    return TRUE;
  }

 private:
  int fNumber;
  int fTitleID;
};

class DemoSheetPage : public XPropertyPage {
 public:
  DemoSheetPage() : XPropertyPage(605) {}
  BOOL OnInitDialog() override {
    BOOL result = XPropertyPage::OnInitDialog();
    PostMessage(kReportButtons);  // once the sheet has chosen its buttons
    return result;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message != kReportButtons) return XPropertyPage::OnWndMsg(message, wParam, lParam, pResult);
    HWND sheet = ::GetParent(m_hWnd);
    for (int id : {IDOK, IDCANCEL, static_cast<int>(kCWXApplyButtonID), static_cast<int>(kCWXHelpButtonID)}) {
      HWND button = ::GetDlgItem(sheet, id);
      Say("std %d %d", id, button != nullptr && ::IsWindowVisible(button));
      if (button != nullptr) SayScreenRect("button", id, button);
    }
    SayScreenRect("label", -1, ::GetDlgItem(m_hWnd, 100));
    Say("ready");
    *pResult = 0;
    return TRUE;
  }
};

class DemoFileDialog : public XFileDialog {
 public:
  DemoFileDialog(XNSFReply* reply, XFileCheckProc check)
      : XFileDialog(TRUE, reinterpret_cast<const unsigned char*>("\x0dOpen Database"), nullptr, 1,
                    "Databases\0*.TQ5;*.tq3\0All Files\0*.*\0\0", 0, reply, check, 1, nullptr) {}
  void OnInitDone() override {
    XFileDialog::OnInitDone();
    Say("default ext %s", GetDefaultExt());
    HWND nameBox = ::GetDlgItem(GetExplorerWindow(), cmb13);
    if (nameBox == nullptr) nameBox = ::GetDlgItem(GetExplorerWindow(), edt1);
    SayScreenRect("label", -1, nameBox);
    Say("ready");
  }
};

uint8_t RefuseEveryFile(XNParamBlockRec* block) {
  Say("check %.*s", block->ioNamePtr[0], reinterpret_cast<const char*>(block->ioNamePtr + 1));
  return 1;
}

INT_PTR RunFileDialog(bool veto) {
  ::CreateDirectoryA("C:\\Data", nullptr);
  HANDLE file = ::CreateFileA("C:\\Data\\Sales.TQ5", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  ::SetCurrentDirectoryA("C:\\Data");
  XNSFReply reply;
  std::memset(&reply, 0xEE, sizeof reply);  // every byte the dialog writes shows
  DemoFileDialog dialog(&reply, veto ? &RefuseEveryFile : nullptr);
  INT_PTR result = dialog.DoModal();
  std::string hex;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&reply);
  for (size_t i = 0; i < sizeof reply; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  Say("reply %s", hex.c_str());
  return result;
}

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
    } else if (scenario.find("samples") != std::string::npos) {
      // The toolbox's graphics, as the application starts them.
      if (!XMLLibraryProcessAttach(AfxGetInstanceHandle())) return FALSE;
      XQD::InitGraf();
      BOOL control = CWinQDControl::RegisterControlClass();
      BOOL window = CWinQDWnd::RegisterWndClass();
      Say("register %d %d %d", control, window,
          CWinQDControl::RegisterControlClass() && CWinQDWnd::RegisterWndClass());
      {
        SampleDialog dialog;
        result = dialog.DoModal();
      }
      XMLLibraryProcessDetach();
    } else if (scenario.find("file") != std::string::npos) {
      result = RunFileDialog(scenario.find("veto") != std::string::npos);
    } else if (scenario.find("wizard") != std::string::npos) {
      XWizard wizard(reinterpret_cast<const unsigned char*>("\x0bWizard Demo"), nullptr, nullptr);
      DemoWizardPage first(603, XWizardPage::kNext | XWizardPage::kBack, 200, 1);
      DemoWizardPage last(604, XWizardPage::kBack | XWizardPage::kFinish, -1, 2);
      wizard.AddPage(&first);
      wizard.AddPage(&last);
      result = wizard.DoModal();
    } else if (scenario.find("sheet") != std::string::npos) {
      XPropertySheet sheet(reinterpret_cast<const unsigned char*>("\x0aSheet Demo"), nullptr, nullptr);
      DemoSheetPage page;
      sheet.AddPage(&page);
      result = sheet.DoModal();
    }
    Say("result %d", static_cast<int>(result));
    return FALSE;
  }
};

DialogDemoApp theApp;

}  // namespace

int main() { return RunDemoProgram("tabulo-dialog-demo"); }
