// Making and verifying stored password entries.
#include "password_entry.h"

#include <cstring>
#include <random>

#include "password_hash.h"
#include "intl/xintl.h"

namespace tabulo::passwords {
namespace {

// Turns passwords into stored entries and tests candidates against them. Both directions
// upper-case the password and derive the hash here with the salt held in the entry, so a change to
// the casing, the cut or the round count would keep entries already stored from matching.
void HashInto(const std::string& password, const uint8_t* salt, uint8_t* hash) {
  std::string upper = UpperCasedPassword(password);
  Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(upper.data()), upper.size(), salt, kSaltBytes,
                   kPasswordHashIterations, hash, kHashBytes);
}

}  // namespace

void RandomBytes(uint8_t* out, size_t count) {
  std::random_device device;
  for (size_t i = 0; i < count; i += 4) {
    uint32_t word = device();
    for (size_t b = 0; b < 4 && i + b < count; ++b) out[i + b] = uint8_t(word >> (8 * b));
  }
}

std::string UpperCasedPassword(const std::string& password) {
  unsigned char text[256] = {};
  size_t length = password.size() < size_t(kMaxPasswordLength) ? password.size() : size_t(kMaxPasswordLength);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, password.data(), length);
  XUpperString(text, 1);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

bool MakePasswordEntry(const std::string& password, uint16_t privileges, PasswordEntry* entry) {
  if (password.size() > size_t(kMaxPasswordLength)) return false;
  // The random fill comes first because it supplies the salt that HashInto reads; bytes 1, 5-20
  // and 53-67 stay as filled.
  RandomBytes(entry->bytes, kEntryBytes);
  entry->bytes[0] = kEntryStoredLength;
  entry->SetPrivileges(privileges);
  entry->bytes[4] = kHashedEntryForm;
  HashInto(password, entry->bytes + kSaltOffset, entry->bytes + kHashOffset);
  return true;
}

bool VerifyPassword(const std::string& candidate, const PasswordEntry& entry) {
  // The length is tested here because hashing cuts at 31: a 40-character candidate would otherwise
  // match on its first 31.
  if (!entry.Usable() || candidate.size() > size_t(kMaxPasswordLength)) return false;
  uint8_t hash[kHashBytes];
  HashInto(candidate, entry.bytes + kSaltOffset, hash);
  uint8_t difference = 0;
  // Differences are gathered over all 32 bytes, so the loop does not end early at the first
  // mismatch.
  for (int i = 0; i < kHashBytes; ++i) difference |= uint8_t(hash[i] ^ entry.bytes[kHashOffset + i]);
  return difference == 0;
}

}  // namespace tabulo::passwords
