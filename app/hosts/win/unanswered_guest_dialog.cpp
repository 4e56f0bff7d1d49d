// Dialog 2590 over the sharing core's question hooks.
#include "unanswered_guest_dialog.h"

#include <windows.h>

#include "native_dialogs.h"
#include "sharing/network_session.h"

namespace tabulo::app {
namespace {

constexpr int16_t kUnansweredGuestDialog = 2590;
constexpr uint16_t kUnansweredGuestFlags = 0x402;

void* AskAboutGuest(const uint8_t* guestName) {
  static const unsigned char kEmpty[1] = {0};
  SetNativeDialogParamTexts(guestName, kEmpty, kEmpty, kEmpty);
  HWND dialog = OpenNativeDialogShown(kUnansweredGuestDialog, kUnansweredGuestFlags);
  if (dialog != nullptr) ::MessageBeep(MB_OK);
  return dialog;
}

int16_t PollQuestion(void* question) {
  int16_t item = 0;
  return PollNativeDialog(static_cast<HWND>(question), &item) ? item : 0;
}

void CloseQuestion(void* question) {
  HWND dialog = static_cast<HWND>(question);
  CloseNativeDialog(&dialog);
}

}  // namespace

void InstallUnansweredGuestDialog() {
  core::sharing::SetUnansweredGuestHooks({AskAboutGuest, PollQuestion, CloseQuestion});
}

}  // namespace tabulo::app
