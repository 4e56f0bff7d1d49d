// Storage keys: the names of every entry of a database file.
//
// A key is a length byte L followed by L bytes of length-prefixed segments
// ([n][n bytes] ...). Segment kinds: one byte [1][v]; a 16-bit number
// [2][hi][lo]; a 32-bit number [4][b3][b2][b1][b0]; a serial number of 1 to 8
// big-endian bytes whose first byte also tells its length (00-7F one byte,
// 80-BF two, C0-DF three, E0-EF four, F0-F7 five, F8-FB six, FC-FD seven, FE
// eight), so that serials of one length sort before all longer ones and the
// value runs on across lengths: [1][7F] + 1 is [2][80][00].
//
// The empty key [0][0] names the cursor's own node; [0][2] is the none marker
// (no key, and what a plain read of a large value answers). A key buffer holds
// kStoreKeyBytes bytes; copying the empty key writes two bytes.
#pragma once
#include <cstdint>

namespace tabulo::core {

constexpr int kStoreKeyBytes = 256;
using StoreKey = uint8_t[kStoreKeyBytes];

// Lead bytes of serial numbers: entry i is the first byte of the smallest
// serial of length i + 1. Built when the storage engine starts.
extern uint8_t gSerialLeadBytes[8];
void BuildSerialLeadBytes();
// The length (1 to 8) a serial's first byte calls for.
int SerialLengthFor(uint8_t firstByte);

uint8_t* KeyBytes(uint8_t* k);
uint8_t* KeyCopy(uint8_t* dst, const uint8_t* src);
void KeyAssign(uint8_t* dst, const uint8_t* src);
void KeyCopyBytes(uint8_t* dst, const uint8_t* src);
void KeyCopyTo(const uint8_t* src, uint8_t* dst);

// Equality of the length byte and the bytes it covers (so [0][0] equals [0][2]).
bool KeyCompare(const uint8_t* a, const uint8_t* b);
bool KeyDiffers(const uint8_t* a, const uint8_t* b);
// Segment-by-segment order; a key that is a prefix of another sorts first.
int KeyOrder(const uint8_t* a, const uint8_t* b);
bool KeyAfter(const uint8_t* a, const uint8_t* b);

uint8_t KeyByteAt(const uint8_t* k, int i);
uint8_t KeyLength(const uint8_t* k);
void KeyClear(uint8_t* k);

// Appending keeps the key whole: false (k unchanged) when the result would be
// longer than 255 bytes.
bool KeyAppend(uint8_t* k, const uint8_t* s);
bool KeyJoin2(uint8_t* k, const uint8_t* a, const uint8_t* b);
bool KeyJoin3(uint8_t* k, const uint8_t* a, const uint8_t* b, const uint8_t* c);
bool KeyJoin4(uint8_t* k, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d);
bool KeyJoin5(uint8_t* k, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
              const uint8_t* e);

// The one-segment keys of small, 16-bit and 32-bit numbers.
uint8_t* KeyFromByte(uint8_t* k, uint8_t v);
uint8_t* KeyFromNumber(uint8_t* k, uint16_t n);
void KeySetNumber(uint8_t* k, uint16_t n);
uint16_t KeyToNumber(const uint8_t* k);
void KeyAddNumber(uint8_t* k, int32_t d);  // wraps within 16 bits
uint8_t* KeyFromLong(uint8_t* k, uint32_t n);
void KeySetLong(uint8_t* k, uint32_t n);
uint32_t KeyToLong(const uint8_t* k);
void KeyAddLong(uint8_t* k, int64_t d);  // wraps within 32 bits

bool KeyIsSerial(const uint8_t* k);
bool KeyIsNone(const uint8_t* k);
// Whether the key's segments (each of 1 byte or more) fill its length
// exactly; a key that is not would name a different path once joined to others.
bool KeyIsWellFormed(const uint8_t* k);
// Adds an amount to a one-segment serial key (the empty key counts as serial
// 0), widening it as the value crosses into the next length. False, with the
// key unchanged, when the sum would need more than 8 bytes or k is not a
// one-segment key.
bool KeyIncSerial(uint8_t* k, uint32_t amount = 1);
// Cuts a key to the length its first segment byte calls for; the new length.
uint8_t KeyNormSerial(uint8_t* k);
// The number a one-segment serial key encodes (record ids are taken this
// way); 0 for a key that is not a well-formed serial.
uint64_t SerialKeyToNumber(const uint8_t* k);

}  // namespace tabulo::core
