/*
 * Fills a three-button message dialog from a step's message and ends it with the id of the button
 * clicked. OnInitDialog sets the texts, hides the buttons without one and focuses the first;
 * OnCommand turns a click into the dialog's result and leaves other commands to the base class.
 * The controls get converted text, the log the text as stored.
 */
#include "message_box_dlg.h"

#include "event_log.h"
#include "replace_dialogs.h"

namespace tabulo::app {
namespace {

constexpr UINT kMessageBoxTemplate = 5512;
constexpr int kMessageText = 103;

}  // namespace

CMessageBoxDlg::CMessageBoxDlg(const scripts::StepMessage& message)
    : CQVDialog(kMessageBoxTemplate, nullptr, nullptr, 1), m_message(message) {}

BOOL CMessageBoxDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  // The texts are stored in the Macintosh character set.
  if (!m_message.text.empty())
    ::SetDlgItemTextA(m_hWnd, kMessageText, replace::WindowsText(m_message.text).c_str());
  for (int n = 0; n < 3; ++n) {
    HWND button = ::GetDlgItem(m_hWnd, scripts::kFirstMessageButton + n);
    const std::string& text = m_message.buttons[size_t(n)];
    if (text.empty()) {
      ::ShowWindow(button, SW_HIDE);
      ::EnableWindow(button, FALSE);
      continue;
    }
    ::SetWindowTextA(button, replace::WindowsText(text).c_str());
    // Where the button lies on the screen, for whoever presses it from outside.
    RECT place{};
    ::GetWindowRect(button, &place);
    LogEvent("script message button %d \"%s\" at %ld %ld size %ld %ld", scripts::kFirstMessageButton + n, text.c_str(),
             place.left, place.top, place.right - place.left, place.bottom - place.top);
  }
  LogEvent("script message shown \"%s\"", m_message.text.c_str());
  ::SetFocus(::GetDlgItem(m_hWnd, scripts::kFirstMessageButton));
  return FALSE;  // the focus was set here
}

BOOL CMessageBoxDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // With the first id at 100, a click on 102 ends the box, while 103, the message text, falls to
  // the base class.
  if (HIWORD(wParam) == BN_CLICKED && id >= scripts::kFirstMessageButton && id < scripts::kFirstMessageButton + 3) {
    EndDialog(id);
    return TRUE;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

}  // namespace tabulo::app
