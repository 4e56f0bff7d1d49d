// The store of network messages a guest received: a host's request to close
// a file (kind 7), a message from a host's user (13) and a host's request
// to close every file this copy has from it (14). Messages wait in the
// store until the message dialog shows them, counting down; when the
// countdown ends, the files a close request named get their close mark.
//
// The store keeps five messages, the newest first, and up to 50 files to
// close. A message repeated by the same sender (same kind, the sender's name
// compared without letter case) is stored once: the same text about another
// document moves to the top (a repeat, no beep); another text about the same
// document replaces the older one (a replacement, one beep). A new message
// beeps once; a sixth pushes out the oldest.
//
// Texts from peers are outside input: a name or message is read only as far
// as the bytes that arrived, control characters are dropped, and a marker
// such as "%0" in them is shown as it is, never expanded. A request to close
// names only documents hosted on the session it came from.
//
// The clock (ticks, 60 a second), the beep and the open documents are the
// caller's, so the model runs without windows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabulo::app::hosts {

enum NetworkMessageKind : uint8_t { kCloseFileMessage = 7, kHostTextMessage = 13, kCloseHostFilesMessage = 14 };
// Templates of the message dialog: a close request counts down with the
// files listed; a plain message shows the text.
constexpr int16_t kCloseRequestDialog = 2558;
constexpr int16_t kPlainMessageDialog = 2560;
// What the plain message dialog ends with when a close request arrives.
constexpr int16_t kReplacedByCloseRequest = 126;
constexpr int kMaxStoredMessages = 5;
constexpr int kMaxCloseList = 50;
constexpr uint32_t kExtensionTicks = 300;

struct NetworkMessage {
  const void* document = nullptr;  // none for kind 13
  std::string sender;
  uint8_t kind = 0;
  std::string text;
};

// A document open on this copy, with the host session it is a guest on (0
// for a local file).
struct OpenGuestDocument {
  const void* document;
  uint16_t hostSession;
};

struct NetworkMessageServices {
  std::function<uint32_t()> ticks;
  std::function<void()> beep;
  std::function<std::vector<OpenGuestDocument>()> openDocuments;
};

// A sender's name and message as an attention text carries them: two
// length-prefixed strings, each cut to what arrived and cleaned of control
// characters.
struct PeerTexts {
  std::string sender;
  std::string message;
};
PeerTexts ReadPeerTexts(const uint8_t* text, size_t arrived);
// One length-prefixed string at `at` of what arrived, read the same way;
// `next` gets the offset after it as counted (`arrived` when it was cut).
std::string CountedPeerText(const uint8_t* bytes, size_t arrived, size_t at, size_t* next);

class NetworkMessageStore {
 public:
  // countdownSeconds: the dialog's countdown ('CNFG' 1; 30 without it).
  NetworkMessageStore(NetworkMessageServices services, int countdownSeconds);

  // Stores a message that came on `session` about `document` (its open
  // document; none for kind 13). True when the message is in the store and
  // no dialog shows it yet (the caller shows the dialog at its next idle);
  // false while a dialog is shown (it takes the message up itself) and
  // when the message was not stored.
  bool AddNetworkMessage(const void* document, uint16_t session, uint8_t kind, const uint8_t* text, size_t arrived);
  void AddToCloseList(const void* document);

  bool HasMessages() const { return !messages_.empty(); }
  bool closeRequest() const { return closeRequest_; }
  const std::vector<NetworkMessage>& messages() const { return messages_; }
  const std::vector<const void*>& closeList() const { return closeList_; }

  // The dialog to show for the waiting messages, 0 when none waits or one
  // is shown already.
  int16_t DialogToShow() const;
  // The dialog opened: the countdown starts now.
  void DialogOpened(int16_t dialog);
  // One timer step of the shown dialog.
  struct Step {
    int remainingSeconds;
    bool secondsShown;     // the seconds text is rewritten (changed, a multiple of 5)
    bool replaceDialog;    // a plain message dialog ends with kReplacedByCloseRequest
    bool countdownOver;    // the dialog ends as with OK
    uint32_t timeoutTicks; // the dialog's own time-out from now
  };
  Step Tick();
  // The dialog's texts, rebuilt when messages changed: for a close request
  // each message after its kind's template (its first "%0" taken by the
  // sender's name) with the separator between messages; for a plain message
  // the newest text. `templates[k]` is text k of the close request's list.
  bool TextsChanged() const { return changed_; }
  std::string CloseRequestText(const std::vector<std::string>& templates);
  std::string PlainMessageText();
  // Files added to the close list since the dialog last listed them.
  std::vector<const void*> NewCloseListRows();
  // OK, or the countdown over: the documents to mark for closing (none for a
  // plain message). The dialog then closes.
  std::vector<const void*> Accept();
  // The dialog closed; unless it is being replaced the store empties.
  void DialogClosed(bool replaced);

 private:
  NetworkMessageServices services_;
  uint32_t countdownTicks_;
  std::vector<NetworkMessage> messages_;
  std::vector<const void*> closeList_;
  size_t listedRows_ = 0;
  bool closeRequest_ = false;
  bool changed_ = false;
  bool extend_ = false;
  int16_t shownDialog_ = 0;
  uint32_t deadline_ = 0;
  int lastShownSeconds_ = -1;
};

}  // namespace tabulo::app::hosts
