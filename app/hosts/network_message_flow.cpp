// The network messages between the core, the store and the dialog.
#include "network_message_flow.h"

#include "records/record_set.h"
#include "sharing/change_notices.h"
#include "store_cursor.h"

namespace tabulo::app::hosts {
namespace {

// Connects the core's message hooks to one store and one dialog through a single wiring pointer.
// Arrivals go into the store; the show hook later runs the dialog over what waits there and hands
// the accepted documents to the close mark. StepMessageDialog turns one store tick into what the
// dialog must redraw or end with. Only the pointer is kept, so the wiring must live until it is
// replaced or removed with null.
const NetworkMessageWiring* gWiring = nullptr;

bool ReceiveNetworkMessage(core::DocRecord* document, uint16_t fromSession, uint8_t type, const uint8_t* text,
                           int16_t arrived) {
  if (gWiring == nullptr || gWiring->store == nullptr) return false;
  // A negative length becomes 0; cast directly to size_t it would claim a huge buffer.
  return gWiring->store->AddNetworkMessage(document, fromSession, type, text, arrived > 0 ? size_t(arrived) : 0);
}

void ShowWaitingMessages() {
  if (gWiring == nullptr || gWiring->store == nullptr || gWiring->dialog == nullptr) return;
  ShowNetworkMessages(*gWiring->store, *gWiring->dialog, gWiring->markForClose, gWiring->beforeDialog);
}

void MarkCutOffDocument(core::DocRecord* document) {
  if (gWiring != nullptr && gWiring->markCutOff) gWiring->markCutOff(document);
}

}  // namespace

void InstallNetworkMessages(const NetworkMessageWiring* wiring) {
  // Set before the hooks, so a hook finds its wiring from its first call; on removal the null
  // checks in the hooks cover the moment until they are cleared.
  gWiring = wiring;
  core::sharing::SetNetworkMessageProc(wiring != nullptr ? ReceiveNetworkMessage : nullptr);
  core::sharing::SetShowHostMessagesProc(wiring != nullptr ? ShowWaitingMessages : nullptr);
  core::sharing::SetCutOffProc(wiring != nullptr ? MarkCutOffDocument : nullptr);
}

OpenGuestDocument GuestDocumentOf(core::DocRecord* document) {
  const core::StoreSlot slot = core::InspectSlot(document->mainSlot);
  // Session 0 stands for a slot that is not hosted; the store never matches a close request to it.
  return {document, slot.kind == core::kSlotHosted ? slot.sessionId : uint16_t(0)};
}

void ShowNetworkMessages(NetworkMessageStore& store, NetworkMessageDialog& dialog,
                         const std::function<void(core::DocRecord*)>& markForClose,
                         const std::function<void()>& beforeDialog) {
  int16_t shown = store.DialogToShow();
  if (shown != 0 && beforeDialog) beforeDialog();
  while (shown != 0) {
    // Must precede Run: it starts the countdown and records the template that Tick compares with a
    // pending close request.
    store.DialogOpened(shown);
    const int16_t result = dialog.Run(shown, store);
    if (result == kReplacedByCloseRequest && shown == kPlainMessageDialog) {
      // Closing as replaced keeps the messages and the close list, which the second run then
      // shows.
      store.DialogClosed(true);
      shown = kCloseRequestDialog;
      continue;
    }
    // The marked documents close at the next idle pass, after the dialog.
    if (result == kMessageDialogOk && markForClose)
      for (const void* document : store.Accept()) markForClose(static_cast<core::DocRecord*>(const_cast<void*>(document)));
    // Empties the store, so it has to follow Accept; with a result other than OK the messages go
    // without a document being marked.
    store.DialogClosed(false);
    shown = 0;
  }
}

MessageDialogUpdate StepMessageDialog(NetworkMessageStore& store, int16_t dialogTemplate,
                                      const std::vector<std::string>& templates) {
  MessageDialogUpdate update;
  const NetworkMessageStore::Step step = store.Tick();
  update.timeoutTicks = step.timeoutTicks;
  // Replacement is tested before the countdown. If both are due in one step, the close request
  // still opens and gets a full countdown of its own.
  if (step.replaceDialog) {
    update.endWith = kReplacedByCloseRequest;
    return update;
  }
  if (step.countdownOver) {
    update.endWith = kMessageDialogOk;
    return update;
  }
  // Building either text clears the flag, so later steps leave the control alone until a message
  // changes.
  if (store.TextsChanged()) {
    update.textChanged = true;
    if (dialogTemplate == kCloseRequestDialog) {
      update.text = store.CloseRequestText(templates);
    } else {
      if (!store.messages().empty()) update.sender = store.messages().front().sender;
      update.text = store.PlainMessageText();
    }
  }
  update.secondsChanged = step.secondsShown;
  update.seconds = step.remainingSeconds;
  // Each row is handed out once; the dialog must append these to its list, not replace it.
  if (dialogTemplate == kCloseRequestDialog) update.newRows = store.NewCloseListRows();
  return update;
}

}  // namespace tabulo::app::hosts
