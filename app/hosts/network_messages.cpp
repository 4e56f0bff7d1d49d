// The network message store and the countdown of its dialog.
#include "network_messages.h"

#include <algorithm>
#include <utility>

namespace tabulo::app::hosts {
namespace {

// Holds the waiting messages, the documents to close and the countdown of the dialog that shows
// them. AddNetworkMessage checks and reads an arrival, merges it with what is stored and extends
// the close list. DialogToShow picks the template, DialogOpened sets the deadline, and Tick then
// reports time and replacement until Accept and DialogClosed end the round. closeRequest_ links
// these steps: once set it selects the close dialog and lets Accept return documents, until the
// store is emptied.
constexpr uint32_t kTicksPerSecond = 60;
constexpr size_t kSeparatorLength = 63;
enum TemplateText { kCloseHostFilesText = 1, kCloseFileText = 2, kHostMessageText = 3, kSeparatorText = 4 };

// Folds ASCII letters only; accented letters and other bytes must match exactly.
char Folded(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool SameSender(const std::string& a, const std::string& b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Folded(x) == Folded(y); });
}

bool IsKnownKind(uint8_t kind) {
  return kind == kCloseFileMessage || kind == kHostTextMessage || kind == kCloseHostFilesMessage;
}

}  // namespace

// A length-prefixed string at `at`, cut to what arrived, without control
// characters; `next` gets the offset after it as counted.
std::string CountedPeerText(const uint8_t* bytes, size_t arrived, size_t at, size_t* next) {
  std::string text;
  *next = arrived;
  if (at >= arrived) return text;
  const size_t count = bytes[at];
  // Cannot wrap, since `at` is below `arrived` here. A count of 10 at offset 0 with 6 bytes
  // arrived gives 5 characters, and `next` stays at 6.
  const size_t available = std::min(count, arrived - at - 1);
  for (size_t i = 0; i < available; ++i) {
    const uint8_t c = bytes[at + 1 + i];
    if (c >= 0x20 && c != 0x7F) text.push_back(char(c));
  }
  // Moves on by the counted length, not by the characters kept, so dropped control characters do
  // not shift the next string.
  if (available == count) *next = at + 1 + count;
  return text;
}

PeerTexts ReadPeerTexts(const uint8_t* text, size_t arrived) {
  PeerTexts texts;
  if (text == nullptr) return texts;
  size_t next = 0;
  texts.sender = CountedPeerText(text, arrived, 0, &next);
  // If the sender was cut, `next` equals `arrived` and the message comes out empty.
  texts.message = CountedPeerText(text, arrived, next, &next);
  return texts;
}

// A countdown of zero or less falls back to 30 seconds, which is 1800 ticks.
NetworkMessageStore::NetworkMessageStore(NetworkMessageServices services, int countdownSeconds)
    : services_(std::move(services)), countdownTicks_(uint32_t(countdownSeconds > 0 ? countdownSeconds : 30) * kTicksPerSecond) {}

void NetworkMessageStore::AddToCloseList(const void* document) {
  // Beyond 50 entries a document is silently left out. Entries are only appended, which keeps
  // listedRows_ valid as the position up to which rows were handed out.
  if (document == nullptr || int(closeList_.size()) >= kMaxCloseList) return;
  if (std::find(closeList_.begin(), closeList_.end(), document) == closeList_.end()) closeList_.push_back(document);
}

bool NetworkMessageStore::AddNetworkMessage(const void* document, uint16_t session, uint8_t kind, const uint8_t* text,
                                            size_t arrived) {
  if (!IsKnownKind(kind)) return false;
  std::vector<OpenGuestDocument> open = services_.openDocuments ? services_.openDocuments() : std::vector<OpenGuestDocument>{};
  if (kind == kHostTextMessage) {
    // With no document, all host texts count as being about the same one, so a new text from the
    // same sender replaces the earlier one instead of taking another place.
    document = nullptr;
  } else {
    // A request to close names a document hosted on the session it came on.
    const bool hostedThere = session != 0 && std::any_of(open.begin(), open.end(), [&](const OpenGuestDocument& each) {
      return each.document == document && each.hostSession == session;
    });
    // Refused before closeRequest_ is set, so a request for a document not open on that session
    // cannot bring up the close dialog.
    if (document == nullptr || !hostedThere) return false;
    closeRequest_ = true;
  }
  const PeerTexts texts = ReadPeerTexts(text, arrived);
  enum class Outcome { kNew, kRepeat, kReplacement, kAlreadyThere } outcome = Outcome::kNew;
  for (size_t i = 0; i < messages_.size(); ++i) {
    const NetworkMessage& stored = messages_[i];
    if (stored.kind != kind || !SameSender(stored.sender, texts.sender)) continue;
    // With "x" about document A stored, "x" about B is a repeat, "y" about A is a replacement, and
    // "x" about A again changes nothing.
    const bool sameText = stored.text == texts.message, sameDocument = stored.document == document;
    if (sameText && sameDocument) {
      outcome = Outcome::kAlreadyThere;
      break;
    }
    if (sameText || sameDocument) {
      outcome = sameText ? Outcome::kRepeat : Outcome::kReplacement;
      // Shifts the vector and leaves `stored` stale, so the loop must end right after it.
      messages_.erase(messages_.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  if (outcome != Outcome::kAlreadyThere) {
    // Only a new message can exceed the limit, as the other outcomes erased one first. Documents
    // of the message pushed out stay on the close list.
    if (outcome == Outcome::kNew && int(messages_.size()) == kMaxStoredMessages) messages_.pop_back();
    messages_.insert(messages_.begin(), NetworkMessage{document, texts.sender, kind, texts.message});
    changed_ = true;
  }
  if (outcome == Outcome::kReplacement && services_.beep) services_.beep();
  if (outcome == Outcome::kNew || outcome == Outcome::kRepeat) {
    const uint32_t now = services_.ticks ? services_.ticks() : 0;
    // The signed difference survives a wrap of the tick counter: deadline 10 and now 0xFFFFFFF6
    // give 20 ticks left.
    const int32_t left = int32_t(deadline_ - now);
    // Gives time to read a message arriving in the last 5 seconds. It is only a flag, so several
    // arrivals before the next Tick add 300 ticks once.
    if (shownDialog_ != 0 && messages_.size() > 1 && left < int32_t(kExtensionTicks)) extend_ = true;
    if (kind == kCloseHostFilesMessage) {
      for (const OpenGuestDocument& each : open)
        if (each.hostSession == session) AddToCloseList(each.document);
    } else if (kind == kCloseFileMessage) {
      AddToCloseList(document);
    }
    if (outcome == Outcome::kNew && services_.beep) services_.beep();
  }
  return shownDialog_ == 0;
}

int16_t NetworkMessageStore::DialogToShow() const {
  if (messages_.empty() || shownDialog_ != 0) return 0;
  // One close request among the messages is enough; plain messages waiting with it are shown in
  // the same dialog.
  return closeRequest_ ? kCloseRequestDialog : kPlainMessageDialog;
}

void NetworkMessageStore::DialogOpened(int16_t dialog) {
  shownDialog_ = dialog;
  deadline_ = (services_.ticks ? services_.ticks() : 0) + countdownTicks_;
  lastShownSeconds_ = -1;
  // Forces the first step to draw the text, also in a replacing dialog where no message has
  // changed since.
  changed_ = true;
}

NetworkMessageStore::Step NetworkMessageStore::Tick() {
  const uint32_t now = services_.ticks ? services_.ticks() : 0;
  Step step{};
  // Applied before the time left is worked out, so a countdown 10 ticks overdue becomes 290 ticks
  // left and does not end the dialog.
  if (extend_) {
    deadline_ += kExtensionTicks;
    extend_ = false;
  }
  const int32_t left = int32_t(deadline_ - now);
  step.remainingSeconds = int((left < 0 ? -left : left) / int32_t(kTicksPerSecond));
  step.timeoutTicks = uint32_t(left > 0 ? left : 0);
  step.countdownOver = left <= 0;
  step.replaceDialog = shownDialog_ == kPlainMessageDialog && closeRequest_;
  // Many steps fall within one second, so the last value shown is remembered. From 1800 ticks the
  // text reads 30, stays so through 29 to 26, and becomes 25 at 1500.
  step.secondsShown = step.remainingSeconds != lastShownSeconds_ && step.remainingSeconds % 5 == 0;
  if (step.secondsShown) lastShownSeconds_ = step.remainingSeconds;
  return step;
}

// Joins the messages newest first. The template "From %0: " with sender "Ann" and text "Hi" gives
// "From Ann: Hi"; a missing template counts as empty, leaving just the message.
std::string NetworkMessageStore::CloseRequestText(const std::vector<std::string>& templates) {
  auto textOf = [&](int index) { return index < int(templates.size()) ? templates[size_t(index)] : std::string(); };
  std::string separator = textOf(kSeparatorText).substr(0, kSeparatorLength);
  std::string whole;
  for (size_t i = 0; i < messages_.size(); ++i) {
    const NetworkMessage& message = messages_[i];
    const int which = message.kind == kCloseFileMessage   ? kCloseFileText
                      : message.kind == kHostTextMessage ? kHostMessageText
                                                         : kCloseHostFilesText;
    // Only the template's marker takes the sender's name: the peer's texts
    // are shown as they came.
    std::string line = textOf(which);
    const size_t marker = line.find("%0");
    if (marker != std::string::npos) line.replace(marker, 2, message.sender);
    if (i > 0) whole += separator;
    whole += line + message.text;
  }
  changed_ = false;
  return whole;
}

std::string NetworkMessageStore::PlainMessageText() {
  changed_ = false;
  return messages_.empty() ? std::string() : messages_.front().text;
}

std::vector<const void*> NetworkMessageStore::NewCloseListRows() {
  // With 2 rows already listed and 5 on the list, returns the last 3; the next call returns none
  // until another is added.
  std::vector<const void*> rows(closeList_.begin() + std::ptrdiff_t(std::min(listedRows_, closeList_.size())), closeList_.end());
  listedRows_ = closeList_.size();
  return rows;
}

std::vector<const void*> NetworkMessageStore::Accept() {
  // Returns a copy, which stays usable after DialogClosed clears the list.
  return closeRequest_ ? closeList_ : std::vector<const void*>{};
}

void NetworkMessageStore::DialogClosed(bool replaced) {
  shownDialog_ = 0;
  // A replaced dialog keeps everything but its shown mark, so the close dialog opens on the same
  // messages.
  if (replaced) return;
  messages_.clear();
  closeList_.clear();
  // Reset together with the list: with an old count of 3, the first rows of the next list would be
  // taken as already shown.
  listedRows_ = 0;
  closeRequest_ = changed_ = extend_ = false;
  lastShownSeconds_ = -1;
}

}  // namespace tabulo::app::hosts
