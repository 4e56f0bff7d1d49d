// Dialog 2590 over the sharing core's question hooks.
#include "unanswered_guest_dialog.h"

#include <windows.h>

#include "event_log.h"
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
  // The template is made hidden: opened alone, the question would wait for
  // an answer nobody could see.
  if (dialog != nullptr) {
    ShowNativeDialog(dialog);
    ::UpdateWindow(dialog);
    ::MessageBeep(MB_OK);
  }
  LogEvent("unanswered-guest %.*s shown %d", int(guestName[0]), reinterpret_cast<const char*>(guestName + 1),
           dialog != nullptr ? 1 : 0);
  return dialog;
}

int16_t PollQuestion(void* question) {
  int16_t item = 0;
  if (!PollNativeDialog(static_cast<HWND>(question), &item)) return 0;
  if (item != 0) LogEvent("unanswered-guest item %d", int(item));
  return item;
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
