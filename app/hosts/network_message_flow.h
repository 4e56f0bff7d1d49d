// The way network messages reach the user of this copy: the core hands the
// messages for the user (a request to close a file, a host's message, a
// request to close every file of a host) to the message store; the network
// poll, outside modal waits, shows the store's dialog; the dialog's timer
// steps it; its end marks the files to close, which the idle pass closes.
//
// The store is the one this copy has (the core's hook carries no context);
// the dialog and the close marks are the program's, so the flow runs
// without windows.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network_messages.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::app::hosts {

// Results of the message dialog besides kReplacedByCloseRequest.
constexpr int16_t kMessageDialogOk = 1;

// Runs the message dialog of one template until it ends; its result.
class NetworkMessageDialog {
 public:
  virtual ~NetworkMessageDialog() = default;
  virtual int16_t Run(int16_t dialogTemplate, NetworkMessageStore& store) = 0;
};

struct NetworkMessageWiring {
  NetworkMessageStore* store = nullptr;
  NetworkMessageDialog* dialog = nullptr;
  // Gives a document its close mark.
  std::function<void(core::DocRecord*)> markForClose;
  // Called once before the messages' dialog first opens, so the window
  // that has the focus can finish what it is doing (the program sends it
  // message 1526); may be empty.
  std::function<void()> beforeDialog;
  // Gives a document cut off from its host its close mark (after the
  // storage alert).
  std::function<void(core::DocRecord*)> markCutOff;
};

// Installs the wiring as the core's receiver of the user's messages and as
// what the network poll shows waiting messages with; null removes it.
void InstallNetworkMessages(const NetworkMessageWiring* wiring);

// The open document as the store sees it: the host session its main slot
// is on, 0 for a local one.
OpenGuestDocument GuestDocumentOf(core::DocRecord* document);

// Shows the waiting messages: the dialog of the store's template; a plain
// message replaced by a close request runs again as the close request;
// at OK (or the countdown's end) the listed documents get their close mark.
// `beforeDialog` runs once when a dialog is about to open, not before the
// replacing run.
void ShowNetworkMessages(NetworkMessageStore& store, NetworkMessageDialog& dialog,
                         const std::function<void(core::DocRecord*)>& markForClose,
                         const std::function<void()>& beforeDialog = nullptr);

// One timer step of the shown dialog, as the view redraws it.
struct MessageDialogUpdate {
  int16_t endWith = 0;        // 0 while it runs; kMessageDialogOk or kReplacedByCloseRequest
  bool textChanged = false;   // control 100 gets `text`
  std::string text;
  std::string sender;         // a plain message's sender (parameter ^0)
  bool secondsChanged = false;
  int seconds = 0;            // parameter ^2 of control 101
  std::vector<const void*> newRows;  // files added to the close list
  uint32_t timeoutTicks = 0;
};
// `templates` are the texts of the close request's list (text k at k).
MessageDialogUpdate StepMessageDialog(NetworkMessageStore& store, int16_t dialogTemplate,
                                      const std::vector<std::string>& templates);

}  // namespace tabulo::app::hosts
