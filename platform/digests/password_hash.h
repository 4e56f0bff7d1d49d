// The digests the password list is kept with: SHA-256, HMAC-SHA256 and
// PBKDF2-HMAC-SHA256 (RFC 2898) for the stored password hashes, and CRC-32
// (the polynomial of zlib and PNG) for the list's checksum. Self-contained so
// that the native and the Windows builds compute the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tabulo::passwords {

constexpr size_t kSha256Bytes = 32;

void Sha256(const uint8_t* data, size_t length, uint8_t digest[kSha256Bytes]);
void HmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t length,
                uint8_t digest[kSha256Bytes]);
// Fills `out` (any length) with the derived key.
void Pbkdf2HmacSha256(const uint8_t* password, size_t passwordLength, const uint8_t* salt, size_t saltLength,
                      uint32_t iterations, uint8_t* out, size_t outLength);

// CRC-32 of the bytes, continuing from `crc` (0 to start), as zlib.crc32 computes it.
uint32_t Crc32(const uint8_t* data, size_t length, uint32_t crc = 0);

}  // namespace tabulo::passwords
