// Request 57: a guest's open password checked by the host (open_password.h).
#include "sharing/open_password.h"

#include <cstring>

#include "sharing/host_dispatch.h"
#include "sharing/host_state.h"
#include "sharing/network_session.h"

namespace tabulo::core::sharing {
namespace {

// Both ends of a two-step password check: the host's handler hands out a challenge and judges the
// answers, and the guest's function drives the exchange over a slot. The steps are linked by the
// nonce kept in the guest's session, so a challenge must come before its answers. The password
// list is fetched anew for each request, and answers are matched to entries by position alone.
// Refusals are ordinary one-byte replies, so the handler returns true for them too.
OpenPasswordHooks gHooks;

bool Reply(ServedRequest& served, uint8_t answer) {
  served.reply[0] = answer;
  *served.length = 1;
  return true;
}

// The caller has bounded the list to 1 through 128 entries, so the count fits its byte. Two
// entries give 2 + 16 + 2 * 16 = 50 bytes.
bool ServeChallenge(ServedRequest& served, GuestSession* session, const std::vector<OpenPasswordEntry>& entries) {
  gHooks.randomBytes(session->openNonce, kCloseNonceBytes);
  session->openNonceLive = true;
  served.reply[0] = kOpenPasswordNeeded;
  served.reply[1] = uint8_t(entries.size());
  std::memcpy(served.reply + 2, session->openNonce, kCloseNonceBytes);
  int at = 2 + kCloseNonceBytes;
  for (const OpenPasswordEntry& entry : entries) {
    std::memcpy(served.reply + at, entry.salt, kCloseSaltBytes);
    at += kCloseSaltBytes;
  }
  *served.length = int16_t(at);
  return true;
}

bool ServeAnswers(ServedRequest& served, GuestSession* session, const std::vector<OpenPasswordEntry>& entries) {
  if (!session->openNonceLive) return Reply(served, kOpenPasswordRefused);
  // A nonce is answered once: a replayed answer meets a nonce no longer live.
  session->openNonceLive = false;
  uint8_t count = 0;
  // The count must equal the list's present size, or positions would no longer pair answers with
  // entries. Two answers need 64 bytes from offset 7.
  if (!served.request.Byte(6, &count) || count != entries.size() || !served.request.Has(7, count * kCloseHashBytes))
    return Reply(served, kOpenPasswordRefused);
  const OpenPasswordEntry* matched = nullptr;
  // The loop runs on after a match, so the work done does not depend on which entry matched; the
  // first match is kept.
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t expected[kCloseHashBytes];
    ClosePasswordAnswer(entries[i].hash, session->openNonce, expected);
    const bool same = SameSecretBytes(expected, served.request.At(7 + int(i) * kCloseHashBytes), kCloseHashBytes);
    if (same && !matched) matched = &entries[i];
  }
  if (!matched) return Reply(served, kOpenPasswordRefused);
  served.reply[0] = kOpenPasswordMatched;
  PutWord(served.reply + 1, matched->privileges);
  // The key travels with its length byte: a 5-byte key makes a reply of 3 + 5 + 1 = 9 bytes.
  std::memcpy(served.reply + 3, matched->key, size_t(matched->key[0]) + 1);
  *served.length = int16_t(3 + matched->key[0] + 1);
  return true;
}

}  // namespace

void SetOpenPasswordHooks(const OpenPasswordHooks& hooks) { gHooks = hooks; }

bool ServeOpenPassword(ServedRequest& served) {
  const OpenDocEntry* requester = Host().currentEntry;
  GuestSession* session = requester ? requester->session : nullptr;
  // A session implies a requester, so the requester may be dereferenced below this test.
  if (!session || !gHooks.entries || !gHooks.randomBytes) return Reply(served, kOpenPasswordRefused);
  std::vector<OpenPasswordEntry> entries;
  const bool kept = gHooks.entries(requester->document->fileSlot, &entries);
  if (served.flags == kAskOpenChallenge) {
    // Asking again ends the earlier nonce, even when no new one is issued.
    session->openNonceLive = false;
    if (!kept) return Reply(served, kOpenPasswordNoList);
    if (entries.empty() || entries.size() > size_t(kMaxOpenSalts)) return Reply(served, kOpenPasswordRefused);
    return ServeChallenge(served, session, entries);
  }
  // An empty list passes here, but ServeAnswers then finds no match and refuses.
  if (served.flags != kAnswerOpenChallenge || entries.size() > size_t(kMaxOpenSalts))
    return Reply(served, kOpenPasswordRefused);
  return ServeAnswers(served, session, entries);
}

// Writes the entry key and privileges only for kMatched; other results leave both untouched.
HostPasswordCheck AskHostWhichEntryOpens(int16_t hostedSlot, const DeriveCloseKey& derive, uint8_t* entryKey,
                                         uint16_t* privileges) {
  RequestBuffer challenge;
  BeginRequest(&challenge, kNoRemoteCursor, kOpenPassword, kAskOpenChallenge);
  if (!AppendWord(&challenge, 0) || !AppendWord(&challenge, 0)) return HostPasswordCheck::kNotAnswered;
  SendRequest(hostedSlot, &challenge);
  if (challenge.length < 1) return HostPasswordCheck::kNotAnswered;
  if (challenge.bytes[0] == kOpenPasswordNoList) return HostPasswordCheck::kNoList;
  RequestView view(challenge.bytes, challenge.length);
  uint8_t count = 0;
  // A refusal at this step lands here as kNotAnswered, not as a wrong password.
  if (challenge.bytes[0] != kOpenPasswordNeeded || !view.Byte(1, &count) || count == 0 || count > kMaxOpenSalts ||
      !view.Has(2, kCloseNonceBytes + count * kCloseSaltBytes))
    return HostPasswordCheck::kNotAnswered;
  RequestBuffer answer;
  BeginRequest(&answer, kNoRemoteCursor, kOpenPassword, kAnswerOpenChallenge);
  if (!AppendWord(&answer, 0) || !AppendByte(&answer, count)) return HostPasswordCheck::kNotAnswered;
  // Points into the challenge buffer, which stays unchanged because the answers are built in a
  // second one.
  const uint8_t* nonce = view.At(2);
  for (int i = 0; i < count; ++i) {
    uint8_t key[kCloseHashBytes], made[kCloseHashBytes];
    derive(nonce + kCloseNonceBytes + i * kCloseSaltBytes, key);
    ClosePasswordAnswer(key, nonce, made);
    if (!AppendBytes(&answer, made, kCloseHashBytes)) return HostPasswordCheck::kNotAnswered;
  }
  SendRequest(hostedSlot, &answer);
  RequestView reply(answer.bytes, answer.length);
  uint8_t first = 0;
  uint16_t word = 0;
  if (!reply.Byte(0, &first)) return HostPasswordCheck::kNotAnswered;
  // Tested before the longer fields, which a one-byte refusal lacks.
  if (first == kOpenPasswordRefused) return HostPasswordCheck::kNoMatch;
  const uint8_t* key = reply.Counted(3);
  if (first != kOpenPasswordMatched || !reply.Word(1, &word) || !key) return HostPasswordCheck::kNotAnswered;
  *privileges = word;
  KeyCopy(entryKey, key);
  return HostPasswordCheck::kMatched;
}

}  // namespace tabulo::core::sharing
