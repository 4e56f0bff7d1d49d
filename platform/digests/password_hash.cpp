// SHA-256 as FIPS 180-4 gives it, HMAC over it (RFC 2104), PBKDF2 over the
// HMAC (RFC 2898) and the reflected CRC-32 with polynomial 0xEDB88320.
#include "password_hash.h"

#include <cstring>

namespace tabulo::passwords {
namespace {

// Computes SHA-256 digests and builds HMAC and PBKDF2 on the same incremental state; the CRC-32 at
// the end stands apart. Bytes enter through Add, which compresses every full 64-byte block, and
// Finish pads, compresses the rest and writes the digest, after which that state is used up.
// HmacKey keeps two states that have already absorbed the key, and Mac works on copies of them, so
// one key serves many messages.
constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t RotateRight(uint32_t value, int count) { return (value >> count) | (value << (32 - count)); }

// A plain copy forks the hash: both copies continue from the same bytes. HmacKey depends on this,
// so the state must stay copyable by value.
class Sha256State {
 public:
  void Add(const uint8_t* data, size_t length) {
    total_ += length;
    while (length > 0) {
      // Between calls filled_ is below 64. With 60 bytes held and 10 arriving, 4 complete the
      // block and 6 start the next.
      size_t take = 64 - filled_ < length ? 64 - filled_ : length;
      std::memcpy(block_ + filled_, data, take);
      filled_ += take;
      data += take;
      length -= take;
      if (filled_ == 64) {
        Compress();
        filled_ = 0;
      }
    }
  }
  void Finish(uint8_t digest[kSha256Bytes]) {
    // Must be taken before padding, because Add counts the padding bytes in total_ as well.
    uint64_t bits = total_ * 8;
    uint8_t pad = 0x80;
    Add(&pad, 1);
    // Zeros run up to byte 56 to leave 8 for the length. A 60-byte message has 61 bytes after the
    // marker, so the zeros finish that block and fill 56 bytes of another.
    uint8_t zero = 0;
    while (filled_ != 56) Add(&zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = uint8_t(bits >> (56 - 8 * i));
    // Fills the block to exactly 64 bytes, which triggers the last Compress; hash_ is not final
    // before this.
    Add(length, 8);
    for (int i = 0; i < 8; ++i)
      for (int b = 0; b < 4; ++b) digest[4 * i + b] = uint8_t(hash_[i] >> (24 - 8 * b));
  }

 private:
  void Compress() {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(block_[4 * i]) << 24 | uint32_t(block_[4 * i + 1]) << 16 | uint32_t(block_[4 * i + 2]) << 8 |
             block_[4 * i + 3];
    // Stretches the 16 message words to 64, one for each round; sums wrap modulo 2^32, as the
    // algorithm requires.
    for (int i = 16; i < 64; ++i) {
      uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = hash_[0], b = hash_[1], c = hash_[2], d = hash_[3], e = hash_[4], f = hash_[5], g = hash_[6],
             h = hash_[7];
    for (int i = 0; i < 64; ++i) {
      uint32_t t1 = h + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) + ((e & f) ^ (~e & g)) +
                    kRoundConstants[i] + w[i];
      uint32_t t2 = (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      // The order matters: each variable takes its neighbour's old value before that neighbour is
      // overwritten.
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    // Adding to the earlier hash, not replacing it, chains this block to those before it.
    hash_[0] += a;
    hash_[1] += b;
    hash_[2] += c;
    hash_[3] += d;
    hash_[4] += e;
    hash_[5] += f;
    hash_[6] += g;
    hash_[7] += h;
  }

  uint32_t hash_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint8_t block_[64] = {};
  size_t filled_ = 0;
  uint64_t total_ = 0;
};

// The inner and outer states of an HMAC key, kept so that PBKDF2's many
// rounds do not hash the key again each time.
struct HmacKey {
  Sha256State inner, outer;
  HmacKey(const uint8_t* key, size_t keyLength) {
    uint8_t block[64] = {};
    // A key over 64 bytes is replaced by its 32-byte digest; a shorter one is filled up with
    // zeros. A key of exactly 64 bytes is used as it is.
    if (keyLength > 64) {
      Sha256(key, keyLength, block);
    } else if (keyLength > 0) {
      std::memcpy(block, key, keyLength);
    }
    uint8_t pad[64];
    for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x36;
    inner.Add(pad, 64);
    for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x5c;
    outer.Add(pad, 64);
  }
  void Mac(const uint8_t* data, size_t length, uint8_t digest[kSha256Bytes]) const {
    // Works on copies, so the key states stay reusable. The data is absorbed before digest is
    // written, so both may be the same buffer, as PBKDF2 has it.
    Sha256State in = inner;
    in.Add(data, length);
    uint8_t innerDigest[kSha256Bytes];
    in.Finish(innerDigest);
    Sha256State out = outer;
    out.Add(innerDigest, kSha256Bytes);
    out.Finish(digest);
  }
};

}  // namespace

void Sha256(const uint8_t* data, size_t length, uint8_t digest[kSha256Bytes]) {
  Sha256State state;
  state.Add(data, length);
  state.Finish(digest);
}

void HmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t length,
                uint8_t digest[kSha256Bytes]) {
  HmacKey(key, keyLength).Mac(data, length, digest);
}

void Pbkdf2HmacSha256(const uint8_t* password, size_t passwordLength, const uint8_t* salt, size_t saltLength,
                      uint32_t iterations, uint8_t* out, size_t outLength) {
  HmacKey key(password, passwordLength);
  // Block numbers start at 1 and each yields 32 bytes; an outLength of 0 writes nothing.
  for (uint32_t block = 1; outLength > 0; ++block) {
    // U1 = HMAC(salt || INT(block)); T = U1 ^ U2 ^ ... ^ Uc.
    Sha256State first = key.inner;
    first.Add(salt, saltLength);
    // The block number is hashed with its high byte first, whatever the machine's byte order.
    uint8_t counter[4] = {uint8_t(block >> 24), uint8_t(block >> 16), uint8_t(block >> 8), uint8_t(block)};
    first.Add(counter, 4);
    uint8_t innerDigest[kSha256Bytes], u[kSha256Bytes], t[kSha256Bytes];
    first.Finish(innerDigest);
    Sha256State outer = key.outer;
    outer.Add(innerDigest, kSha256Bytes);
    outer.Finish(u);
    std::memcpy(t, u, kSha256Bytes);
    // Starts at 1 because U1 is already in t, so iterations of 0 and 1 give the same result.
    for (uint32_t round = 1; round < iterations; ++round) {
      key.Mac(u, kSha256Bytes, u);
      for (size_t i = 0; i < kSha256Bytes; ++i) t[i] ^= u[i];
    }
    // The last block may be cut: 40 bytes take 32 from block 1 and 8 from block 2.
    size_t take = outLength < kSha256Bytes ? outLength : kSha256Bytes;
    std::memcpy(out, t, take);
    out += take;
    outLength -= take;
  }
}

uint32_t Crc32(const uint8_t* data, size_t length, uint32_t crc) {
  // Undoes the inversion of the return, so passing an earlier result continues that checksum over
  // further data; a new one starts from 0.
  crc = ~crc;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is mixed
    // in only for a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace tabulo::passwords
