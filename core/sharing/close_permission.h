// The permission a guest needs before it may send the other users of a
// file a message with its request to close (request 49), and what the
// request that follows it (52 subcode 3) relies on.
//
// No password travels: when the file has password entries, the host's
// answer 3 carries a fresh nonce and the salt of each entry with access to
// the entire file; the guest answers, per salt, HMAC-SHA256 over the nonce
// keyed by the key it derives from the password and that salt; the host
// computes the same from the entries' stored hashes. A nonce answers once.
// An accepted permission holds for the session until the call-off (52/2).
//
// Answer 3: +0 3, +1 the number of salts, +2 the nonce (16 bytes), then the
// salts (16 bytes each). Request 49 subcode 1: +4 u16 0, +6 the number of
// answers, then the answers (32 bytes each), in the order of the salts.
// Reply byte 0: 0 accepted, 1 refused, 2 allowed without a password, 3 a
// password is needed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sharing/request_buffer.h"

namespace tabulo::core::sharing {

constexpr int kCloseNonceBytes = 16;
constexpr int kCloseSaltBytes = 16;
constexpr int kCloseHashBytes = 32;
constexpr int kMaxCloseSalts = 32;
enum ClosePermissionAnswer : uint8_t {
  kCloseAccepted = 0,
  kCloseRefused = 1,
  kCloseAllowed = 2,
  kClosePasswordNeeded = 3,
};
enum ClosePermissionSubcode : uint8_t { kAskClosePermission = 0, kAnswerClosePassword = 1 };

struct ClosePasswordEntry {
  uint8_t salt[kCloseSaltBytes];
  uint8_t hash[kCloseHashBytes];  // the key derived from the password and the salt
};

// What the host needs of the program: the entries of the file's password
// list with access to the entire file (false when the file keeps no
// password list, so that any user may ask), and random bytes.
struct ClosePermissionHooks {
  bool (*passwordEntries)(int16_t fileSlot, std::vector<ClosePasswordEntry>* entries) = nullptr;
  void (*randomBytes)(uint8_t* out, size_t count) = nullptr;
};
// Without hooks every request for the permission is refused.
void SetClosePermissionHooks(const ClosePermissionHooks& hooks);
const ClosePermissionHooks& CurrentClosePermissionHooks();

// The guest's side: from answer 3 (`reply`, `length` bytes), appends to a
// begun request 49 subcode 1 the answers made with `derive`, which gives
// the key of the password for a salt. False when the reply is not a
// well-formed answer 3 or the answers do not fit.
using DeriveCloseKey = std::function<void(const uint8_t* salt, uint8_t key[kCloseHashBytes])>;
bool AppendClosePasswordAnswers(const uint8_t* reply, int length, const DeriveCloseKey& derive, RequestBuffer* request);

// The same bytes, compared in a time that does not depend on where they differ.
bool SameSecretBytes(const uint8_t* a, const uint8_t* b, int count);

// The answer a guest gives for one salt.
void ClosePasswordAnswer(const uint8_t key[kCloseHashBytes], const uint8_t nonce[kCloseNonceBytes],
                         uint8_t answer[kCloseHashBytes]);

}  // namespace tabulo::core::sharing
