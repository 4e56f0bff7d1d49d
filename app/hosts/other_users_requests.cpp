// The guest's requests about a file's other users.
#include "other_users_requests.h"

#include <algorithm>

#include "close_permission_entries.h"
#include "network_messages.h"
#include "sharing/close_permission.h"
#include "sharing/network_session.h"

namespace tabulo::app::hosts {
namespace {

namespace sharing = core::sharing;
using sharing::RequestBuffer;

// Builds a guest's requests to the host and reads the replies. A request is started with Begin,
// given its payload if it has one, and sent; the same buffer then holds the reply, so its length
// is tested before its bytes are read. A reply too short for its value turns into kNoUserCount,
// 0x80, false or an empty string. Nothing is kept between calls, so a challenge has to be carried
// by the caller from RequestClosePermission to AnswerClosePermission.
constexpr uint8_t kListSubcode = 0, kAskAllSubcode = 1, kCallOffSubcode = 2, kWithMessageSubcode = 3;
constexpr size_t kMaxMessageLength = 250;

void Begin(RequestBuffer* buffer, uint8_t code, uint8_t subcode) {
  sharing::BeginRequest(buffer, sharing::kNoRemoteCursor, code, subcode);
}

// 52/1 and 52/2 are 8 bytes long, as every 52 without a message: the
// payload's two words are not read.
bool AppendUnusedWords(RequestBuffer* buffer) {
  return sharing::AppendWord(buffer, 0) && sharing::AppendWord(buffer, 0);
}

int16_t CountOf(const RequestBuffer& buffer) {
  if (buffer.length < 2) return kNoUserCount;
  // The word is taken as signed, so 0xFFFF from the host reads as -1, the same as kNoUserCount.
  return int16_t(sharing::WordAt(buffer.bytes));
}

}  // namespace

int32_t RequestUserCount(int16_t slot) {
  RequestBuffer buffer;
  Begin(&buffer, sharing::kUserCount, 0);
  sharing::SendRequest(slot, &buffer);
  if (buffer.length < 4) return kNoUserCount;
  // Capping before the cast keeps a large value from turning negative and passing for a missing
  // count: 0x80000001 becomes 32767.
  return int32_t(std::min<uint32_t>(sharing::LongAt(buffer.bytes), 0x7FFF));
}

// Collects the names over as many replies as needed. If the host counts 5 and the first reply
// brings 3 names with index 3, the second request starts at 3 and brings the other 2.
OtherUsersList ListOtherUsers(int16_t slot) {
  OtherUsersList list;
  uint16_t first = 0;
  for (;;) {
    RequestBuffer buffer;
    Begin(&buffer, sharing::kAskHostToClose, kListSubcode);
    if (!sharing::AppendWord(&buffer, first) || !sharing::AppendWord(&buffer, 0)) return list;
    sharing::SendRequest(slot, &buffer);
    if (buffer.length < 4) {
      // A failure on a later reply also drops the count, though names from earlier replies stay in
      // the list, so callers must test the count first.
      list.count = kNoUserCount;
      return list;
    }
    list.count = int16_t(sharing::WordAt(buffer.bytes));
    const uint16_t after = sharing::WordAt(buffer.bytes + 2);
    size_t at = 4;
    const size_t arrived = size_t(buffer.length);
    size_t taken = 0;
    // A negative count is raised to 0 before the cast to size_t, where it would otherwise become a
    // huge limit. Bytes beyond the counted names are not read as names.
    while (at < arrived && list.names.size() < size_t(std::max<int16_t>(list.count, 0))) {
      list.names.push_back(CountedPeerText(buffer.bytes, arrived, at, &at));
      ++taken;
    }
    // A reply that brings no name, or claims an index it did not reach,
    // ends the listing rather than asking the same names for ever.
    if (list.count <= 0 || list.names.size() >= size_t(list.count) || taken == 0 || after != first + taken)
      return list;
    first = after;
  }
}

int16_t RequestAskAllToClose(int16_t slot) {
  RequestBuffer buffer;
  Begin(&buffer, sharing::kAskHostToClose, kAskAllSubcode);
  if (!AppendUnusedWords(&buffer)) return kNoUserCount;
  sharing::SendRequest(slot, &buffer);
  return CountOf(buffer);
}

int16_t RequestAskWithMessage(int16_t slot, uint16_t delayMinutes, const std::string& message) {
  RequestBuffer buffer;
  Begin(&buffer, sharing::kAskHostToClose, kWithMessageSubcode);
  // No password travels: the session's accepted permission stands for it.
  const size_t length = std::min(message.size(), kMaxMessageLength);
  // The payload is the delay word, a zero byte, a length byte and the text. The cut to 250 keeps
  // the length within its one byte: a 300-byte message goes out as its first 250 bytes.
  if (!sharing::AppendWord(&buffer, delayMinutes) || !sharing::AppendByte(&buffer, 0) ||
      !sharing::AppendByte(&buffer, uint8_t(length)) ||
      !sharing::AppendBytes(&buffer, reinterpret_cast<const uint8_t*>(message.data()), int(length)))
    return kNoUserCount;
  sharing::SendRequest(slot, &buffer);
  return CountOf(buffer);
}

void RequestCallOff(int16_t slot) {
  RequestBuffer buffer;
  Begin(&buffer, sharing::kAskHostToClose, kCallOffSubcode);
  if (AppendUnusedWords(&buffer)) sharing::SendRequest(slot, &buffer);
}

uint8_t RequestClosePermission(int16_t slot, RequestBuffer* reply) {
  // Begin reuses the caller's buffer, so an earlier challenge in `reply` is gone after this call.
  Begin(reply, sharing::kClosePermission, sharing::kAskClosePermission);
  if (!sharing::AppendWord(reply, 0) || !sharing::AppendWord(reply, 0)) return 0x80;
  sharing::SendRequest(slot, reply);
  return reply->length >= 1 ? reply->bytes[0] : 0x80;
}

bool AnswerClosePermission(int16_t slot, const RequestBuffer& challenge, const std::string& password) {
  RequestBuffer buffer;
  Begin(&buffer, sharing::kClosePermission, sharing::kAnswerClosePassword);
  // When no answer can be built nothing is sent, so false does not always mean that the host
  // refused the password.
  if (!sharing::AppendClosePasswordAnswers(challenge.bytes, challenge.length, CloseKeyOf(password), &buffer))
    return false;
  sharing::SendRequest(slot, &buffer);
  return buffer.length >= 1 && buffer.bytes[0] == sharing::kCloseAccepted;
}

std::string RequestHostName(int16_t slot) {
  RequestBuffer buffer;
  Begin(&buffer, sharing::kHostName, 0);
  sharing::SendRequest(slot, &buffer);
  size_t next = 0;
  return buffer.length > 0 ? CountedPeerText(buffer.bytes, size_t(buffer.length), 0, &next) : std::string();
}

}  // namespace tabulo::app::hosts
