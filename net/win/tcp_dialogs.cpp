// The TCP/IP module's dialogs: the waiting dialog 201 that runs an
// asynchronous host lookup (reply message 1057), the Specify Host dialog
// 101, and the warning shown when a host cannot be added to the hosts file.
// While either dialog runs, the host's idle procedure is called with the
// dialog's window handle, and once with 0 when it has closed.
#include <cstdio>
#include <cstring>

#include "hosts_file.h"
#include "tcp_state.h"

namespace tabulo::net::tcp {
namespace {

// Runs the two dialogs of host lookup on the calling thread and hands their results back as plain
// values. ResolveInWaitingDialog and AskForHost each keep a record on their own stack and pass its
// address to the dialog, whose procedure stores it in DWLP_USER and writes the answer into it. The
// waiting dialog is modeless, with a message loop that ends once outcome leaves 0; the host
// question is modal and ends through EndDialog. In both cases the window is gone before the record
// goes out of scope.
struct WaitingLookup {
  std::string name;
  bool quiet = false;
  NSIdleProc idle = nullptr;
  intptr_t userData = 0;
  HANDLE request = nullptr;
  // Winsock writes the hostent and everything it points to into this buffer, so the addresses must
  // be copied out while the record still exists.
  char reply[1024] = {};
  int outcome = 0;  // 0 running, 1 found, -1 failed
};

constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT_PTR kIdleTimer = 2;

// Centres on the primary display: a dialog 400 pixels wide on a 1920 pixel screen gets its left
// edge at 760. SWP_NOSIZE makes the two zero sizes count for nothing.
void CenterOnDisplay(HWND dialog) {
  RECT box;
  GetWindowRect(dialog, &box);
  int width = box.right - box.left;
  int height = box.bottom - box.top;
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Ends the lookup by setting outcome and leaves destroying the window to ResolveInWaitingDialog.
INT_PTR CALLBACK WaitingProc(HWND dialog, UINT message, WPARAM wordParam, LPARAM longParam) {
  auto* lookup = reinterpret_cast<WaitingLookup*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      lookup = reinterpret_cast<WaitingLookup*>(longParam);
      SetWindowLongPtrA(dialog, DWLP_USER, longParam);
      CenterOnDisplay(dialog);
      lookup->request = WSAAsyncGetHostByName(dialog, kAsyncLookupMessage, lookup->name.c_str(), lookup->reply,
                                              sizeof lookup->reply);
      // A lookup that cannot start fails at once: outcome is already -1 when the dialog has been
      // created, so the message loop is not entered.
      if (lookup->request == nullptr) lookup->outcome = -1;
      // Holding Ctrl triples the patience, from 10000 ms to 30000 ms for instance, except in a
      // quiet lookup.
      UINT wait = Module().settings.connectMilliseconds * ((ControlKeyHeld() && !lookup->quiet) ? 3u : 1u);
      SetTimer(dialog, kGiveUpTimer, wait, nullptr);
      // Without this timer the host's idle procedure would stand still while no other messages
      // arrive.
      if (lookup->idle != nullptr) SetTimer(dialog, kIdleTimer, 100, nullptr);
      return TRUE;
    }
    case kAsyncLookupMessage: {
      int error = WSAGETASYNCERROR(longParam);
      lookup->outcome = (error == 0 || error == WSAENOBUFS) ? 1 : -1;
      // The request is finished, so clearing the handle keeps a later Cancel from cancelling it.
      lookup->request = nullptr;
      return TRUE;
    }
    case WM_TIMER:
      if (wordParam == kIdleTimer) {
        if (lookup->idle != nullptr) lookup->idle(reinterpret_cast<intptr_t>(dialog));
      } else if (wordParam == kGiveUpTimer) {
        // A quiet lookup is not given up when its time runs out; its dialog is shown instead. As
        // the timer is gone by then, the lookup goes on until it is answered or the user cancels.
        // Otherwise the timeout counts as a failure.
        KillTimer(dialog, kGiveUpTimer);
        if (lookup->quiet) {
          ShowWindow(dialog, SW_SHOW);
        } else {
          if (lookup->request != nullptr) WSACancelAsyncRequest(lookup->request);
          lookup->request = nullptr;
          lookup->outcome = -1;
        }
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wordParam) == IDCANCEL) {
        if (lookup->request != nullptr) WSACancelAsyncRequest(lookup->request);
        lookup->request = nullptr;
        lookup->outcome = -1;
      }
      return TRUE;
    default:
      // Messages sent before WM_INITDIALOG find no record yet. The two destroy messages are left
      // out so that the host is not handed the handle of a window that is going away.
      if (lookup != nullptr && lookup->idle != nullptr && message != WM_DESTROY && message != WM_NCDESTROY) {
        lookup->idle(reinterpret_cast<intptr_t>(dialog));
      }
      return FALSE;
  }
}

struct HostQuestion {
  NSIdleProc idle = nullptr;
  intptr_t userData = 0;
  std::string host;
  bool permanent = false;
};

INT_PTR CALLBACK SpecifyHostProc(HWND dialog, UINT message, WPARAM wordParam, LPARAM longParam) {
  auto* question = reinterpret_cast<HostQuestion*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    // For this first message the record comes from the parameter, so the idle call below already
    // works for it; earlier messages find null and are passed over.
    question = reinterpret_cast<HostQuestion*>(longParam);
    SetWindowLongPtrA(dialog, DWLP_USER, longParam);
  }
  if (question != nullptr && question->idle != nullptr && message != WM_NCDESTROY) {
    question->idle(reinterpret_cast<intptr_t>(dialog));
  }
  switch (message) {
    case WM_INITDIALOG:
      CenterOnDisplay(dialog);
      SendDlgItemMessageA(dialog, kHostEdit, EM_LIMITTEXT, 32, 0);
      // OK starts disabled and follows the edit field from then on, so an empty name cannot be
      // confirmed with the button.
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wordParam)) {
        case kHostEdit:
          if (HIWORD(wordParam) == EN_CHANGE) {
            EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, kHostEdit)) > 0);
          }
          return TRUE;
        case IDOK: {
          char text[32] = {};
          GetDlgItemTextA(dialog, kHostEdit, text, sizeof text);
          question->host = text;
          question->permanent = IsDlgButtonChecked(dialog, kPermanentCheck) == BST_CHECKED;
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          question->host.clear();
          question->permanent = false;
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Returns true when the name was resolved to IPv4 addresses, which are appended to whatever the
// list already holds. On false both outputs are left untouched.
bool ResolveInWaitingDialog(const std::string& name, bool quiet, NSIdleProc idle, intptr_t userData,
                            std::vector<in_addr>* addresses, std::string* officialName) {
  TcpModule& m = Module();
  WaitingLookup lookup;
  lookup.name = name;
  lookup.quiet = quiet;
  lookup.idle = idle;
  lookup.userData = userData;
  HWND dialog = CreateDialogParamA(m.instance, MAKEINTRESOURCEA(kWaitingDialog), nullptr, WaitingProc,
                                   reinterpret_cast<LPARAM>(&lookup));
  if (dialog == nullptr) return false;
  MSG message;
  while (lookup.outcome == 0 && GetMessageA(&message, nullptr, 0, 0) > 0) {
    // A modeless dialog gets its keyboard handling from this call; it turns Esc into the IDCANCEL
    // that WaitingProc takes as giving up. Messages for other windows of the thread are dispatched
    // as usual.
    if (!IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  DestroyWindow(dialog);
  if (idle != nullptr) idle(0);
  if (lookup.outcome != 1) return false;
  const hostent* host = reinterpret_cast<const hostent*>(lookup.reply);
  // A length of 4 means IPv4, which the copy into in_addr below relies on.
  if (host->h_length != 4 || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) return false;
  for (char** entry = host->h_addr_list; *entry != nullptr; ++entry) {
    in_addr address;
    std::memcpy(&address, *entry, 4);
    addresses->push_back(address);
  }
  *officialName = host->h_name != nullptr ? host->h_name : name;
  return true;
}

bool AskForHost(NSIdleProc idle, intptr_t userData, std::string* host, bool* permanent) {
  HostQuestion question;
  question.idle = idle;
  question.userData = userData;
  INT_PTR result = DialogBoxParamA(Module().instance, MAKEINTRESOURCEA(kSpecifyHostDialog), nullptr, SpecifyHostProc,
                                   reinterpret_cast<LPARAM>(&question));
  if (idle != nullptr) idle(0);
  // A dialog that could not be opened returns something other than IDOK, so it counts as
  // cancelled, and the caller's values stay as they were.
  if (result != IDOK || question.host.empty()) return false;
  *host = question.host;
  *permanent = question.permanent;
  return true;
}

// Success is silent. A failure is shown as a reason with its number, set into a general sentence.
void AddToHostsFile(const std::string& host) {
  TcpModule& m = Module();
  int outcome = AddHostsEntry(m.hostsPath, host);
  if (outcome == 0) return;
  char reason[200];
  // Both resource strings serve as printf formats: the reason may use one integer and the sentence
  // one string, so edited or translated texts must keep to that. Longer results are cut to fit the
  // buffers.
  std::snprintf(reason, sizeof reason, ModuleString(m.instance, HostsFailureStringId(outcome)).c_str(), outcome);
  char text[400];
  std::snprintf(text, sizeof text, ModuleString(m.instance, kStrAddFailed).c_str(), reason);
  MessageBeep(MB_ICONWARNING);
  MessageBoxA(nullptr, text, nullptr, MB_ICONWARNING | MB_TASKMODAL);
}

}  // namespace tabulo::net::tcp
