// The guest's answers to a request for a password, and the host's hooks.
#include "sharing/close_permission.h"

#include "password_hash.h"

namespace tabulo::core::sharing {
namespace {

// Keeps the program's hooks for the host side and builds the guest's reply to a password request:
// one keyed digest of the nonce per salt in the host's answer.
ClosePermissionHooks gHooks;

}  // namespace

void SetClosePermissionHooks(const ClosePermissionHooks& hooks) { gHooks = hooks; }
const ClosePermissionHooks& CurrentClosePermissionHooks() { return gHooks; }

bool SameSecretBytes(const uint8_t* a, const uint8_t* b, int count) {
  uint8_t difference = 0;
  // Differences are ORed together with no early exit, so one mismatched bit anywhere keeps the
  // result nonzero.
  for (int i = 0; i < count; ++i) difference = uint8_t(difference | (a[i] ^ b[i]));
  return difference == 0;
}

void ClosePasswordAnswer(const uint8_t key[kCloseHashBytes], const uint8_t nonce[kCloseNonceBytes],
                         uint8_t answer[kCloseHashBytes]) {
  passwords::HmacSha256(key, kCloseHashBytes, nonce, kCloseNonceBytes, answer);
}

bool AppendClosePasswordAnswers(const uint8_t* reply, int length, const DeriveCloseKey& derive, RequestBuffer* request) {
  RequestView view(reply, length);
  uint8_t answer = 0, count = 0;
  // Two salts, for example, need 16 + 2 * 16 = 48 bytes from offset 2; this check keeps the salt
  // pointers below inside the reply.
  if (!view.Byte(0, &answer) || answer != kClosePasswordNeeded || !view.Byte(1, &count) || count == 0 ||
      count > kMaxCloseSalts || !view.Has(2, kCloseNonceBytes + count * kCloseSaltBytes))
    return false;
  const uint8_t* nonce = view.At(2);
  // A false from here on can leave the request partly filled, so the caller must not send it.
  if (!AppendWord(request, 0) || !AppendByte(request, count)) return false;
  for (int i = 0; i < count; ++i) {
    uint8_t key[kCloseHashBytes], made[kCloseHashBytes];
    derive(nonce + kCloseNonceBytes + i * kCloseSaltBytes, key);
    ClosePasswordAnswer(key, nonce, made);
    if (!AppendBytes(request, made, kCloseHashBytes)) return false;
  }
  return true;
}

}  // namespace tabulo::core::sharing
