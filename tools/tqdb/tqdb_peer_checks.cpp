// The misbehaving peer's steps and the guest's view of what it did.
#include "tqdb_peer_checks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosted_requests.h"
#include "network_messages.h"
#include "sharing/host_dispatch.h"
#include "sharing/host_state.h"
#include "sharing/network_session.h"
#include "sharing/request_buffer.h"
#include "sharing/request_codec.h"
#include "store_cursor.h"
#include "tqdb_engine.h"

namespace tqdb::peer {
namespace {

using namespace tabulo::core;
using namespace tabulo::core::sharing;
namespace hosts = tabulo::app::hosts;

// The document pointer is null until WatchDocument is called, and the store's callback then
// reports no open document. The slot is meaningful only once a document is set.
struct Watched {
  const void* document = nullptr;
  int16_t slot = 0;
};

// One instance for the whole process, shared by WatchDocument, which sets it, and the store's
// callback, which reads it.
Watched& WatchedDocument() {
  static Watched watched;
  return watched;
}

// A clock in sixtieths of a second. The multiplication comes before the division so that short
// spans survive: 50 ms gives 3, where dividing first would give 0. The cast keeps the low 32 bits,
// so the count wraps.
uint32_t Ticks() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * 60 / 1000);
}

// The store as the program's idle code keeps it: one guest document, the
// session its slot is hosted on.
hosts::NetworkMessageStore& Store() {
  // Built on the first call and kept until the process ends. The callback reads the watched
  // document each time it runs, so the store may be created before or after WatchDocument.
  static hosts::NetworkMessageStore store(
      {Ticks, nullptr,
       [] {
         const Watched& watched = WatchedDocument();
         std::vector<hosts::OpenGuestDocument> open;
         if (watched.document == nullptr) return open;
         const StoreSlot slot = InspectSlot(watched.slot);
         // A slot that is not hosted is reported with session 0 instead of whatever its sessionId
         // holds.
         open.push_back({watched.document, slot.kind == kSlotHosted ? slot.sessionId : uint16_t(0)});
         return open;
       }},
      30);
  return store;
}

// Every byte a terminal would not show as itself, written as \xNN.
std::string Shown(const std::string& text) {
  std::string shown;
  // The loop variable is unsigned so that a byte such as 0xE9 prints as \xE9 and is not
  // sign-extended. The backslash is escaped too, as \x5C, so an escape in the output can't be
  // confused with peer text that looks like one.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown.push_back(char(c));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown;
}

// Four hex digits fit 16 bits, so "00A1" gives 0x00A1 without loss. Text such as "12G4" stops the
// conversion early and is refused, leaving the cursor untouched.
bool CursorFrom(const std::string& text, uint16_t* cursor) {
  if (text.size() != 4) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (*end != '\0') return false;
  *cursor = uint16_t(value);
  return true;
}

}  // namespace

// A malformed attention line still returns true: it was meant for this step, so it is reported
// here and the caller is not told to treat it as another kind of line.
bool SayAttention(const std::string& line) {
  const std::string prefix = "attention:";
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = line.substr(prefix.size());
  // With no first colon the second is npos as well, so the test of second below covers both.
  const size_t first = rest.find(':'), second = first == std::string::npos ? first : rest.find(':', first + 1);
  std::string kind, bytes;
  uint16_t cursor = 0;
  const std::string cursorText = first == std::string::npos ? "" : rest.substr(0, first);
  const bool eachGuests = cursorText == "guest";
  // The npos test has to come first, since the later operands cut the text at both colons. The
  // size test leaves room for the four header bytes and bounds the memcpy below.
  if (second == std::string::npos || (!eachGuests && !CursorFrom(cursorText, &cursor)) ||
      !FromHex(rest.substr(first + 1, second - first - 1), &kind) || kind.size() != 1 ||
      !FromHex(rest.substr(second + 1), &bytes) || bytes.size() + 4 > size_t(kAttentionBytes)) {
    std::printf("bad attention %s\n", rest.c_str());
    std::fflush(stdout);
    return true;
  }
  // The header is the cursor at the start, the kind in byte 2 and a zero in byte 3. Three payload
  // bytes make a length of 7.
  uint8_t message[kAttentionBytes] = {0};
  message[2] = uint8_t(kind[0]);
  memcpy(message + 4, bytes.data(), bytes.size());
  const int16_t length = int16_t(4 + bytes.size());
  int sent = 0;
  for (GuestSession* session = Host().sessions; session; session = session->next) {
    if (eachGuests) {
      // A guest without an entry has no cursor of its own to put in the message, so it is passed
      // over and not counted. For the others the same buffer is reused with just the cursor
      // rewritten.
      if (session->firstEntry == nullptr) continue;
      PutHostCursor(message, session->firstEntry->documentCursor);
    } else {
      PutWord(message, cursor);
    }
    if (SendAttention(session->sessionId, message, length) == 0) ++sent;
  }
  std::printf("sent-attention %02X length %d to %d\n", message[2], int(length), sent);
  std::fflush(stdout);
  return true;
}

void WatchDocument(const void* document, int16_t mainSlot) { WatchedDocument() = {document, mainSlot}; }

// A negative arrived count becomes 0, as casting it to size_t would give a huge length.
void KeepInStore(const void* document, uint16_t session, uint8_t kind, const uint8_t* text, int16_t arrived) {
  // A message the test store cannot keep is missing from the listing, which is what the check reads.
  static_cast<void>(Store().AddNetworkMessage(document, session, kind, text, arrived > 0 ? size_t(arrived) : 0));
}

// Compares the whole raw text, not the escaped form PrintStore shows.
bool HasStoredText(const std::string& text) {
  for (const hosts::NetworkMessage& message : Store().messages())
    if (message.text == text) return true;
  return false;
}

// Sender and text go through Shown, so a line break sent by a peer can't split a message over two
// output lines.
void PrintStore() {
  hosts::NetworkMessageStore& store = Store();
  std::printf("stored %zu\n", store.messages().size());
  for (const hosts::NetworkMessage& message : store.messages())
    std::printf("%d %s|%s\n", int(message.kind), Shown(message.sender).c_str(), Shown(message.text).c_str());
  std::printf("close list %zu\n", store.closeList().size());
  // The close request's list texts: the templates' markers take the
  // sender's name, nothing in a peer's text is expanded.
  const std::vector<std::string> templates = {"", "%0 closes all: ", "%0 closes: ", "%0 says: ", " / "};
  std::printf("dialog %s\n", Shown(store.CloseRequestText(templates)).c_str());
  std::fflush(stdout);
}

void PrintCursor(int16_t slot) {
  std::printf("cursor %04X\n", unsigned(InspectSlot(slot).cursorId));
  std::fflush(stdout);
}

int GetAsCursor(int16_t slot, const std::string& rest) {
  const size_t colon = rest.find(':');
  uint16_t cursor = 0;
  std::string key;
  const StoreSlot entry = InspectSlot(slot);
  if (entry.kind != kSlotHosted) return Fail("getas on a local file");
  // The word "mine" is settled before any hex parsing, because CursorFrom would refuse it or
  // misread it as a number.
  const bool mine = colon != std::string::npos && rest.substr(0, colon) == "mine";
  if (mine) cursor = entry.cursorId;
  if (colon == std::string::npos || (!mine && !CursorFrom(rest.substr(0, colon), &cursor)) ||
      !PathFromHex(rest.substr(colon + 1), &key) || key.size() > 256)
    return Fail("bad getas " + rest);
  HostedRequest request{};
  request.code = kGetValue;
  request.slot = slot;
  request.sessionId = entry.sessionId;
  // Only the cursor is the caller's choice; slot and session stay those of the hosted slot, so the
  // request travels over this guest's own session.
  request.remoteCursor = cursor;
  // The request points into key, which must stay alive and unchanged until the request is encoded.
  request.key = reinterpret_cast<const uint8_t*>(key.data());
  RequestBuffer buffer{};
  if (!EncodeSlotRequest(request, &buffer)) return Fail("getas not encoded");
  const std::string named = rest.substr(0, colon);
  // A refused request gets no reply: the call fails, or answers nothing
  // as the host cuts the session off.
  if (CallHost(entry.sessionId, &buffer, CallIdle, nullptr) != 0 || buffer.length < 2) {
    // A refusal is an outcome for the check to read, so the step still returns 0.
    std::printf("getas %s refused\n", named.c_str());
  } else {
    const HostedReply reply = DecodeSlotReply(kGetValue, buffer);
    if (reply.present)
      std::printf("getas %s value %s\n", named.c_str(), ToHex(reply.bytes.data(), reply.bytes.size()).c_str());
    else
      std::printf("getas %s missing\n", named.c_str());
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace tqdb::peer
