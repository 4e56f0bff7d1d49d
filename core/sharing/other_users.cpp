// Requests from a guest's file dialogs about the other users of a file: the
// name of the file a host offers (47), the list of the other users and
// asking them to close the file (52), and the permission to ask (49).
//
// Request 52: byte 3 the subcode. 0 list: bytes 4-5 the index of the first
// name wanted; reply bytes 0-1 the number of other users, 2-3 the index after
// the last name sent, then the names, length-prefixed. 1 ask all to close,
// 3 ask with a delay, password and message: reply bytes 0-1 the number of
// other users. 2 call off: no reply.
#include <cstring>
#include <vector>

#include "sharing/change_notices.h"
#include "sharing/close_permission.h"
#include "sharing/host_dispatch.h"
#include "sharing/host_state.h"

namespace tabulo::core::sharing {
namespace {

enum : uint8_t { kListUsers = 0, kAskAllToClose = 1, kCallOff = 2, kAskWithMessage = 3 };

// The names of the document's guests other than the requester, in the order
// they came. The host's own user is none of the "other users": the file the
// requester wants to itself is the one the host keeps open for it, so the
// host's user could only leave by ending the sharing, the requester's too.
// A request therefore ends when every other guest has closed the file.
int OtherUserNames(const OpenDocEntry* requester, const uint8_t** names, int room) {
  int count = 0;
  for (const GuestSession* session = Host().sessions; session; session = session->next)
    for (const OpenDocEntry* entry = session->firstEntry; entry; entry = entry->next)
      if (entry != requester && entry->document == requester->document && count < room)
        names[count++] = HolderName(entry);
  return count;
}

bool ServeUserList(ServedRequest& served, int count, const uint8_t* const* names) {
  uint16_t first = 0;
  if (!served.request.Word(4, &first)) return false;
  int at = 4;
  int index = first;
  for (; index < count; ++index) {
    const uint8_t* name = names[index];
    if (at + name[0] + 1 > kRequestBufferBytes) break;
    memcpy(served.reply + at, name, size_t(name[0]) + 1);
    at += name[0] + 1;
  }
  PutWord(served.reply, uint16_t(count));
  PutWord(served.reply + 2, uint16_t(index));
  *served.length = int16_t(at);
  return true;
}

bool ReplyPermission(ServedRequest& served, uint8_t answer) {
  served.reply[0] = answer;
  *served.length = 1;
  return true;
}

// Request 49 (close_permission.h).
bool ServeClosePermission(ServedRequest& served) {
  const OpenDocEntry* requester = Host().currentEntry;
  GuestSession* session = requester ? requester->session : nullptr;
  const ClosePermissionHooks& hooks = CurrentClosePermissionHooks();
  if (!session || !hooks.passwordEntries || !hooks.randomBytes) return ReplyPermission(served, kCloseRefused);
  std::vector<ClosePasswordEntry> entries;
  const bool kept = hooks.passwordEntries(requester->document->fileSlot, &entries);
  if (entries.size() > size_t(kMaxCloseSalts)) entries.resize(kMaxCloseSalts);
  if (served.flags == kAskClosePermission) {
    session->closeNonceLive = false;
    if (!kept) {
      session->closeAllowed = true;
      return ReplyPermission(served, kCloseAllowed);
    }
    if (entries.empty()) return ReplyPermission(served, kCloseRefused);
    hooks.randomBytes(session->closeNonce, kCloseNonceBytes);
    session->closeNonceLive = true;
    served.reply[0] = kClosePasswordNeeded;
    served.reply[1] = uint8_t(entries.size());
    memcpy(served.reply + 2, session->closeNonce, kCloseNonceBytes);
    int at = 2 + kCloseNonceBytes;
    for (const ClosePasswordEntry& entry : entries) {
      memcpy(served.reply + at, entry.salt, kCloseSaltBytes);
      at += kCloseSaltBytes;
    }
    *served.length = int16_t(at);
    return true;
  }
  if (served.flags != kAnswerClosePassword || !session->closeNonceLive) return ReplyPermission(served, kCloseRefused);
  // A nonce is answered once: a replayed answer meets a nonce no longer live.
  session->closeNonceLive = false;
  uint8_t count = 0;
  if (!served.request.Byte(6, &count) || count != entries.size() || !served.request.Has(7, count * kCloseHashBytes))
    return ReplyPermission(served, kCloseRefused);
  bool accepted = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t expected[kCloseHashBytes];
    ClosePasswordAnswer(entries[i].hash, session->closeNonce, expected);
    accepted = SameSecretBytes(expected, served.request.At(7 + int(i) * kCloseHashBytes), kCloseHashBytes) || accepted;
  }
  if (!accepted) return ReplyPermission(served, kCloseRefused);
  session->closeAllowed = true;
  return ReplyPermission(served, kCloseAccepted);
}

bool ServeAskHostToClose(ServedRequest& served) {
  OpenDocEntry* requester = Host().currentEntry;
  const uint8_t* names[kGuestTableSize + 8];
  int count = OtherUserNames(requester, names, kGuestTableSize + 8);
  switch (served.flags) {
    case kListUsers:
      return ServeUserList(served, count, names);
    case kAskWithMessage:
      // Only a guest given the permission (request 49) sends the others a message.
      if (!requester->session || !requester->session->closeAllowed) {
        PutWord(served.reply, 0xFFFF);
        *served.length = 2;
        return true;
      }
      // +4 the delay, +6 the password field (empty: the permission is the
      // session's), then the message; the others read it before the request.
      if (served.request.Counted(6)) {
        const uint8_t* message = served.request.Counted(served.request.After(6));
        if (message && message[0] > 0) BroadcastMessage(HolderName(requester), message, MessageReceivers::kGuests);
      }
      [[fallthrough]];
    case kAskAllToClose:
      BroadcastNoticeToGuests(kNoticeCloseFile, Host().hostDisplayName);
      PutWord(served.reply, uint16_t(count));
      *served.length = 2;
      return true;
    case kCallOff:
      if (requester->session) requester->session->closeAllowed = false;
      *served.length = 0;
      return true;
    default:
      return false;
  }
}

// Request 47: status byte 0 and the name of the first file offered, or
// status 1 when none is.
bool ServeFileName(ServedRequest& served) {
  for (const SharedFile* file = Host().files; file; file = file->next) {
    if (!file->shared) continue;
    served.reply[0] = 0;
    memcpy(served.reply + 1, file->name, size_t(file->name[0]) + 1);
    *served.length = int16_t(file->name[0] + 2);
    return true;
  }
  served.reply[0] = 1;
  *served.length = 1;
  return true;
}

}  // namespace

bool ServeOtherUsersRequest(ServedRequest& served) {
  switch (served.code) {
    case kOfferedFileName:
      return ServeFileName(served);
    case kClosePermission:
      return ServeClosePermission(served);
    default:  // kAskHostToClose
      return ServeAskHostToClose(served);
  }
}

}  // namespace tabulo::core::sharing
