// The other-users dialogs (other_users_dialogs.h) over the hosts library's
// model: the dialog lists the others every 150 ticks while they leave; its
// buttons are the model's; the password and message dialogs are asked for
// by the model in the middle of button 101.
#include "other_users_dialogs.h"

#include <afxwin.h>

#include <cstring>
#include <string>

#include "alert_wiring.h"
#include "event_log.h"
#include "field_definition_sharing.h"
#include "hosted_files_wiring.h"
#include "other_users_close.h"
#include "qv_dialog.h"
#include "resource_texts.h"
#include "shell_state.h"

namespace tabulo::app {
namespace {

namespace net = ::tabulo::app::hosts;
using End = net::OtherUsersDialog::End;

constexpr int kUserList = 100, kAskWithMessageButton = 101, kCountText = 102;
// Item numbers belong to one template each, so 100 and 101 name different controls here than in
// the other-users dialog.
constexpr int kPasswordEdit = 100;
constexpr int kMessageEdit = 101, kDelayEdit = 103;
// Serves both as the edit field's typing limit and, plus one for the terminator, as the size of
// the buffer that reads it.
constexpr UINT kMessageRoom = 250;
constexpr int16_t kCloseTexts = 8400, kMessageLineText = 17, kDelayLineText = 20;
constexpr UINT_PTR kListTimer = 1540;
// A tick is a sixtieth of a second; multiplying first keeps the integer division from losing time.
// With 150 ticks this gives 150 * 1000 / 60 = 2500 ms.
constexpr UINT kListMilliseconds = net::kOtherUsersTimerTicks * 1000 / 60;

using Pascal = std::basic_string<unsigned char>;
Pascal ToPascal(const std::string& text) { return ParamTextOf(text); }

// Every "^n" of a text takes `value`, shown as it is.
std::string Substituted(std::string text, const char* marker, const std::string& value) {
  // The search resumes behind the inserted value, so a value that itself contains the marker is
  // neither expanded again nor able to keep the loop going forever. A marker is taken to be two
  // characters long.
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, 2, value);
  return text;
}

// One line for the trace: "A" and "B" become "A|B", and an empty list gives an empty line.
std::string Joined(const std::vector<std::string>& names) {
  std::string line;
  for (const std::string& name : names) line += (line.empty() ? "" : "|") + name;
  return line;
}

// The window holds no rules of its own: each button and each timer step calls the model, and
// Follow() turns the answer into a redraw or the end of the dialog. The model is held by reference
// and must outlive the dialog.
class COtherUsersDlg : public CQVDialog {
 public:
  explicit COtherUsersDlg(net::OtherUsersDialog& model)
      : CQVDialog(net::kOtherUsersDialog, nullptr, nullptr, 1), m_model(model) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    Show();
    ::SetTimer(m_hWnd, kListTimer, kListMilliseconds, nullptr);
    ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
    // FALSE tells Windows that the focus was set here; TRUE would let it choose the control
    // itself.
    return FALSE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kAskWithMessageButton && HIWORD(wParam) == BN_CLICKED) {
      LogEvent("other-users-ask-with-message");
      // The model may run the password and message dialogs inside this call. The list timer is
      // still set then, and their modal loops deliver its messages too, so Tick() can be called
      // before AskWithMessage() returns.
      Follow(m_model.AskWithMessage());
      return TRUE;
    }
    // The list is for reading: a selection goes at once, the focus to OK.
    if (LOWORD(wParam) == kUserList && HIWORD(wParam) == LBN_SELCHANGE) {
      ::SendDlgItemMessageA(m_hWnd, kUserList, LB_SETCURSEL, WPARAM(-1), 0);
      ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    // Only this timer's id is taken; other timer messages go on to the base class.
    if (message == WM_TIMER && wParam == kListTimer) {
      Follow(m_model.Tick());
      *result = 0;
      return TRUE;
    }
    // Covers a window destroyed without passing through Follow(); killing a timer that is already
    // gone does no harm. The message still goes to the base class.
    if (message == WM_DESTROY) ::KillTimer(m_hWnd, kListTimer);
    return CQVDialog::OnWndMsg(message, wParam, lParam, result);
  }

  // The base OnOK is not called, because it is the model that decides whether OK ends the dialog
  // or leaves it running while the others are asked.
  void OnOK() override {
    LogEvent("other-users-ask-to-close %d", int(m_model.LastCount()));
    Follow(m_model.Ok());
  }
  void OnCancel() override { Follow(m_model.Cancel()); }

 private:
  // Every answer of the model ends up here. kOk becomes IDOK and any other end IDCANCEL, which
  // DialogRunner translates back.
  void Follow(End end) {
    if (end == End::kRunning) {
      Show();
      return;
    }
    ::KillTimer(m_hWnd, kListTimer);
    EndDialog(end == End::kOk ? IDOK : IDCANCEL);
  }

  // The names when the model rebuilt them, and the count's line.
  void Show() {
    // The list is refilled only after a change, since emptying it at each timer step would also
    // lose the reader's scroll position.
    if (m_model.NamesChanged()) {
      ::SendDlgItemMessageA(m_hWnd, kUserList, LB_RESETCONTENT, 0, 0);
      for (const std::string& name : m_model.Names())
        ::SendDlgItemMessageA(m_hWnd, kUserList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      LogEvent("other-users-list %d %s", int(m_model.ShownCount()), Joined(m_model.Names()).c_str());
    }
    if (m_model.ShownCount() == m_shown) return;
    m_shown = m_model.ShownCount();
    char format[256] = {};
    // The count's line is a string with the same number as the dialog template. The buffer starts
    // zeroed, so a string that cannot be loaded leaves the line empty.
    HINSTANCE library = Shell() != nullptr ? Shell()->resourceLibrary : nullptr;
    ::LoadStringA(library, net::kOtherUsersDialog, format, sizeof format);
    // The file name goes in last, so a "^0" within it is shown as it stands and not replaced by
    // the count.
    const std::string line = Substituted(Substituted(format, "^0", std::to_string(m_shown)), "^1", m_model.FileName());
    ::SetDlgItemTextA(m_hWnd, kCountText, line.c_str());
  }

  net::OtherUsersDialog& m_model;
  // No real count is -1, so the first Show() writes the line even when the count is 0.
  int16_t m_shown = -1;
};

class CClosePasswordDlg : public CQVDialog {
 public:
  CClosePasswordDlg() : CQVDialog(net::kClosePasswordDialog, nullptr, nullptr, 1) {}
  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    ::SetFocus(::GetDlgItem(m_hWnd, kPasswordEdit));
    return FALSE;
  }
  // The text is copied to the member before the base class ends the dialog, as the edit control no
  // longer exists once DoModal() returns. At most 255 characters are read.
  void OnOK() override {
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, kPasswordEdit, text, sizeof text);
    password = text;
    ::SecureZeroMemory(text, sizeof text);
    CQVDialog::OnOK();
  }
  std::string password;
};

// `delay` carries the proposed value in and the typed one out; `message` is filled only when OK is
// accepted.
class CCloseMessageDlg : public CQVDialog {
 public:
  explicit CCloseMessageDlg(uint16_t delay) : CQVDialog(net::kCloseMessageDialog, nullptr, nullptr, 1), delay(delay) {}
  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, kMessageEdit, EM_LIMITTEXT, kMessageRoom, 0);
    ::SetDlgItemInt(m_hWnd, kDelayEdit, delay, FALSE);
    ::SendDlgItemMessageA(m_hWnd, kDelayEdit, EM_SETSEL, 0, -1);
    ::SetFocus(::GetDlgItem(m_hWnd, kDelayEdit));
    return FALSE;
  }
  void OnOK() override {
    BOOL number = FALSE;
    const UINT typed = ::GetDlgItemInt(m_hWnd, kDelayEdit, &number, FALSE);
    // The delay is a whole number of minutes that fits the request.
    if (!number || typed > 0xFFFF) {
      ::MessageBeep(MB_OK);
      ::SetFocus(::GetDlgItem(m_hWnd, kDelayEdit));
      // Leaving without the base call keeps the dialog open for another try. An empty field or
      // 65536 ends here, while 0 and 65535 are accepted.
      return;
    }
    delay = uint16_t(typed);
    char text[kMessageRoom + 1] = {};
    ::GetDlgItemTextA(m_hWnd, kMessageEdit, text, sizeof text);
    message = text;
    CQVDialog::OnOK();
  }
  uint16_t delay;
  std::string message;
};

class ProgramOtherUsersUi : public net::OtherUsersCloseUi {
 public:
  // The close request's text is an item of the text list with `param` put in for "^0". Other
  // alerts go by their number alone, with `param` set as the current file name before they run.
  void Alert(int16_t alert, int16_t listText, const std::string& param) override {
    LogEvent("other-users-alert %d %d %s", int(alert), int(listText), param.c_str());
    if (alert == net::kAlertCloseRequest) {
      shell::AlertRequest request;
      request.templateId = net::kAlertCloseRequest;
      request.params[0] = Substituted(ListItem(kCloseTexts, listText), "^0", param);
      AlertDialogs().Run(request);
      return;
    }
    Alerts().currentFileName = param;
    Alerts().ShowErrorAlert(alert);
  }
  void Error(int16_t error) override {
    LogEvent("other-users-error %d", int(error));
    Alerts().ShowErrorAlert(error);
  }
  // On Cancel the result is false and `password` stays untouched.
  bool AskPassword(const std::string& hostName, std::string* password) override {
    CClosePasswordDlg dialog;
    // Kept in a named variable so that the pointer given to the dialog stays valid until DoModal()
    // returns.
    const Pascal host = ToPascal(hostName);
    dialog.SetParamTexts(host.c_str(), nullptr, nullptr, nullptr);
    dialog.SetSubstitution(1);
    LogEvent("other-users-password %s", hostName.c_str());
    if (dialog.DoModal() != IDOK) return false;
    *password = std::move(dialog.password);
    return true;
  }
  // `delayMinutes` is read as the field's starting value and overwritten only after OK; Cancel
  // leaves both outputs as they were.
  bool AskMessage(const std::string& fileName, std::string* message, uint16_t* delayMinutes) override {
    CCloseMessageDlg dialog(*delayMinutes);
    const Pascal file = ToPascal(fileName), line = ToPascal(ListItem(kCloseTexts, kMessageLineText)),
                 delay = ToPascal(ListItem(kCloseTexts, kDelayLineText));
    dialog.SetParamTexts(file.c_str(), line.c_str(), nullptr, delay.c_str());
    dialog.SetSubstitution(1);
    LogEvent("other-users-message-dialog %s", fileName.c_str());
    if (dialog.DoModal() != IDOK) return false;
    *message = dialog.message;
    *delayMinutes = dialog.delay;
    LogEvent("other-users-message %u %s", unsigned(dialog.delay), dialog.message.c_str());
    return true;
  }
};

class DialogRunner : public net::OtherUsersDialogRunner {
 public:
  End Run(net::OtherUsersDialog& model) override {
    COtherUsersDlg dialog(model);
    const INT_PTR ended = dialog.DoModal();
    LogEvent("other-users-dialog-ended %d %d", int(ended), int(model.LastCount()));
    // Anything but IDOK counts as cancelled, including the -1 of a dialog that could not be
    // created.
    return ended == IDOK ? End::kOk : End::kCancelled;
  }
};

}  // namespace

bool AskOthersBeforeDefiningFields(shell::DocRecord& record) {
  // A negative value means the key is down. It is read first, before a dialog's message loop can
  // change the key state.
  const bool altHeld = ::GetKeyState(VK_MENU) < 0;
  if (!net::IsGuestDocument(&record.core)) return true;
  LogEvent("define fields on a guest, alt %s", altHeld ? "held" : "up");
  ProgramOtherUsersUi ui;
  DialogRunner runner;
  const bool alone = net::AskOthersBeforeDefiningFields(&record.core, FileNameOf(record), altHeld, ui, runner);
  if (altHeld) LogEvent("other-users-asked %s", alone ? "alone" : "refused");
  return alone;
}

// The same guest test as before the run, so a document that was not asked about sends nothing
// here.
void EndGuestFieldDefinition(shell::DocRecord& record) {
  if (!net::IsGuestDocument(&record.core)) return;
  net::EndGuestFieldDefinition(&record.core);
  LogEvent("other-users-call-off %s", FileNameOf(record).c_str());
}

}  // namespace tabulo::app
