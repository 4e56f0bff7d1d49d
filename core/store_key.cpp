// Storage key operations: copying, comparing, joining, the number keys and
// the arithmetic of serial numbers.
#include "store_key.h"

#include <cstring>

#include "core/xcore.h"

namespace tabulo::core {

uint8_t gSerialLeadBytes[8];

void BuildSerialLeadBytes() {
  gSerialLeadBytes[0] = 0x00;
  for (int i = 0; i < 7; ++i) gSerialLeadBytes[i + 1] = uint8_t((gSerialLeadBytes[i] >> 1) + 0x80);
}

namespace {

// The table is built at engine start; code running before it (tools, tests of
// keys alone) gets it built on first use.
const uint8_t* LeadBytes() {
  if (gSerialLeadBytes[1] == 0) BuildSerialLeadBytes();
  return gSerialLeadBytes;
}

// First byte past the serials of `length` bytes: the next length's lead
// byte, and 0xFF after the eight-byte range (FE).
int NextRangeStart(int length) { return length < 8 ? LeadBytes()[length] : 0xFF; }

}  // namespace

int SerialLengthFor(uint8_t firstByte) {
  const uint8_t* lead = LeadBytes();
  int length = 1;
  while (length < 8 && firstByte >= lead[length]) ++length;
  return length;
}

namespace {
bool FirstByteFits(uint8_t firstByte, int length) {
  return firstByte >= LeadBytes()[length - 1] && firstByte < NextRangeStart(length);
}
}  // namespace

uint8_t* KeyBytes(uint8_t* k) { return k; }

uint8_t* KeyCopy(uint8_t* dst, const uint8_t* src) {
  memmove(dst, src, src[0] == 0 ? 2 : size_t(src[0]) + 1);
  return dst;
}

void KeyAssign(uint8_t* dst, const uint8_t* src) {
  if (dst != src) KeyCopy(dst, src);
}

void KeyCopyBytes(uint8_t* dst, const uint8_t* src) { KeyCopy(dst, src); }
void KeyCopyTo(const uint8_t* src, uint8_t* dst) { KeyCopy(dst, src); }

// The length bytes first, so that a short key is never read past its end.
bool KeyCompare(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && memcmp(a + 1, b + 1, b[0]) == 0; }
bool KeyDiffers(const uint8_t* a, const uint8_t* b) { return !KeyCompare(a, b); }

int KeyOrder(const uint8_t* a, const uint8_t* b) {
  int posA = 1, posB = 1;
  const int endA = a[0] + 1, endB = b[0] + 1;
  while (posA < endA && posB < endB) {
    // A segment that claims more bytes than the key holds is taken as far as it goes.
    int lengthA = a[posA] < endA - posA - 1 ? a[posA] : endA - posA - 1;
    int lengthB = b[posB] < endB - posB - 1 ? b[posB] : endB - posB - 1;
    int order = XCompareBytes(a + posA + 1, b + posB + 1, lengthA, lengthB);
    if (order != 0) return order;
    posA += lengthA + 1;
    posB += lengthB + 1;
  }
  return (endA - posA) - (endB - posB);
}

bool KeyAfter(const uint8_t* a, const uint8_t* b) { return KeyOrder(a, b) > 0; }

uint8_t KeyByteAt(const uint8_t* k, int i) { return k[i]; }
uint8_t KeyLength(const uint8_t* k) { return k[0]; }

void KeyClear(uint8_t* k) {
  k[0] = 0;
  k[1] = 0;
}

bool KeyAppend(uint8_t* k, const uint8_t* s) {
  if (k[0] + s[0] > 255) return false;
  memmove(k + 1 + k[0], s + 1, s[0]);
  k[0] = uint8_t(k[0] + s[0]);
  return true;
}

namespace {

bool JoinAll(uint8_t* k, const uint8_t* const* parts, int count) {
  int total = 0;
  for (int i = 0; i < count; ++i) total += parts[i][0];
  if (total > 255) return false;
  StoreKey joined;
  KeyCopy(joined, parts[0]);
  for (int i = 1; i < count; ++i) KeyAppend(joined, parts[i]);
  KeyCopy(k, joined);
  return true;
}

}  // namespace

bool KeyIsWellFormed(const uint8_t* k) {
  int at = 1;
  while (at <= k[0]) {
    if (k[at] == 0) return false;
    at += k[at] + 1;
  }
  return at == k[0] + 1;
}

bool KeyJoin2(uint8_t* k, const uint8_t* a, const uint8_t* b) {
  const uint8_t* parts[] = {a, b};
  return JoinAll(k, parts, 2);
}
bool KeyJoin3(uint8_t* k, const uint8_t* a, const uint8_t* b, const uint8_t* c) {
  const uint8_t* parts[] = {a, b, c};
  return JoinAll(k, parts, 3);
}
bool KeyJoin4(uint8_t* k, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d) {
  const uint8_t* parts[] = {a, b, c, d};
  return JoinAll(k, parts, 4);
}
bool KeyJoin5(uint8_t* k, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
              const uint8_t* e) {
  const uint8_t* parts[] = {a, b, c, d, e};
  return JoinAll(k, parts, 5);
}

uint8_t* KeyFromByte(uint8_t* k, uint8_t v) {
  k[0] = 2;
  k[1] = 1;
  k[2] = v;
  return k;
}

uint8_t* KeyFromNumber(uint8_t* k, uint16_t n) {
  KeySetNumber(k, n);
  return k;
}

void KeySetNumber(uint8_t* k, uint16_t n) {
  k[0] = 3;
  k[1] = 2;
  k[2] = uint8_t(n >> 8);
  k[3] = uint8_t(n);
}

uint16_t KeyToNumber(const uint8_t* k) { return uint16_t(k[2] << 8 | k[3]); }

void KeyAddNumber(uint8_t* k, int32_t d) { KeySetNumber(k, uint16_t(KeyToNumber(k) + d)); }

uint8_t* KeyFromLong(uint8_t* k, uint32_t n) {
  KeySetLong(k, n);
  return k;
}

void KeySetLong(uint8_t* k, uint32_t n) {
  k[0] = 5;
  k[1] = 4;
  for (int i = 0; i < 4; ++i) k[2 + i] = uint8_t(n >> (24 - 8 * i));
}

uint32_t KeyToLong(const uint8_t* k) {
  return uint32_t(k[2]) << 24 | uint32_t(k[3]) << 16 | uint32_t(k[4]) << 8 | uint32_t(k[5]);
}

void KeyAddLong(uint8_t* k, int64_t d) { KeySetLong(k, uint32_t(int64_t(KeyToLong(k)) + d)); }

bool KeyIsSerial(const uint8_t* k) {
  int length = k[0];
  if (length < 2 || length > 9 || k[1] != length - 1) return false;
  return FirstByteFits(k[2], k[1]);
}

bool KeyIsNone(const uint8_t* k) { return k[0] == 0 && k[1] == 2; }

bool KeyIncSerial(uint8_t* k, uint32_t amount) {
  if (k[0] == 0) KeyFromByte(k, 0);
  int length = k[1];
  if (length < 1 || length > 8 || k[0] != length + 1) return false;
  uint8_t digits[16] = {};
  memcpy(digits, k + 2, size_t(length));
  // Add from the last byte to the first; what carries out of the first stays pending.
  uint64_t carry = amount;
  for (int i = length - 1; i >= 0; --i) {
    uint64_t sum = digits[i] + carry;
    digits[i] = uint8_t(sum);
    carry = sum >> 8;
  }
  // Widen while the first byte (with the pending carry above it) has left its
  // length's range: the excess over the next range's start becomes the new
  // second byte, and its whole 256s the new first byte's offset.
  while (carry != 0 || digits[0] >= NextRangeStart(length)) {
    if (length >= 8) return false;
    int64_t excess = int64_t(digits[0]) + int64_t(carry << 8) - NextRangeStart(length);
    memmove(digits + 1, digits, size_t(length));
    digits[1] = uint8_t(excess);
    uint64_t first = uint64_t(NextRangeStart(length)) + uint64_t(excess >> 8);
    digits[0] = uint8_t(first);
    carry = first >> 8;
    ++length;
  }
  k[0] = uint8_t(length + 1);
  k[1] = uint8_t(length);
  memcpy(k + 2, digits, size_t(length));
  return true;
}

uint64_t SerialKeyToNumber(const uint8_t* k) {
  if (!KeyIsSerial(k)) return 0;
  int length = k[1];
  uint64_t before = 0;  // the values of all shorter lengths
  for (int shorter = 1; shorter < length; ++shorter)
    before += uint64_t(NextRangeStart(shorter) - LeadBytes()[shorter - 1]) << (8 * (shorter - 1));
  uint64_t offset = uint64_t(k[2] - LeadBytes()[length - 1]);
  for (int i = 1; i < length; ++i) offset = offset << 8 | k[2 + i];
  return before + offset;
}

uint8_t KeyNormSerial(uint8_t* k) {
  if (k[0] == 0) return 0;
  int length = SerialLengthFor(k[2]);
  if (k[0] > length + 1) {
    k[0] = uint8_t(length + 1);
    k[1] = uint8_t(length);
  }
  return k[0];
}

}  // namespace tabulo::core
