// The check of a guest's open password, made by the host against the
// stored keys of the file's password list, which never leave it (a guest
// reads the list with its keys blanked, hidden_values.h). No form of the
// password travels: the guest proves it knows the password, the host tells
// it which entry the password opens.
//
// Request 57 subcode 0, +4 two u16 0: the challenge. Reply byte 0: 3 a
// password is needed, +1 the number of entries, +2 a fresh nonce (16 bytes),
// then the salt of each entry (16 bytes each) in the list's key order; 2 the
// file keeps no password list; 1 refused (the host checks no passwords).
// Request 57 subcode 1, +4 u16 0, +6 the number of answers, then per salt
// HMAC-SHA256 over the nonce keyed by the key the guest derives from the
// password and that salt (32 bytes each). Reply byte 0: 0 matched, +1 u16
// the entry's privilege word, +3 the entry's key (length-prefixed): the
// first entry in key order whose stored key gives that answer; 1 none
// matched, or the nonce was not live (it answers once).
#pragma once
#include <cstdint>
#include <vector>

#include "sharing/close_permission.h"
#include "sharing/host_dispatch.h"
#include "store_key.h"

namespace tabulo::core::sharing {

constexpr int kMaxOpenSalts = 128;  // the answers fill a request buffer
enum OpenPasswordAnswer : uint8_t {
  kOpenPasswordMatched = 0,
  kOpenPasswordRefused = 1,
  kOpenPasswordNoList = 2,
  kOpenPasswordNeeded = 3,
};
enum OpenPasswordSubcode : uint8_t { kAskOpenChallenge = 0, kAnswerOpenChallenge = 1 };

struct OpenPasswordEntry {
  StoreKey key;  // the entry's key in the list
  uint16_t privileges;
  uint8_t salt[kCloseSaltBytes];
  uint8_t hash[kCloseHashBytes];
};

// The program's password list, in key order; false when the file keeps
// none. Without hooks every challenge is refused.
struct OpenPasswordHooks {
  bool (*entries)(int16_t fileSlot, std::vector<OpenPasswordEntry>* entries) = nullptr;
  void (*randomBytes)(uint8_t* out, size_t count) = nullptr;
};
void SetOpenPasswordHooks(const OpenPasswordHooks& hooks);

// The host's handler.
bool ServeOpenPassword(ServedRequest& served);

// The guest's side over its slot on the hosted file.
enum class HostPasswordCheck { kMatched, kNoMatch, kNoList, kNotAnswered };
HostPasswordCheck AskHostWhichEntryOpens(int16_t hostedSlot, const DeriveCloseKey& derive, uint8_t* entryKey,
                                         uint16_t* privileges);

}  // namespace tabulo::core::sharing
