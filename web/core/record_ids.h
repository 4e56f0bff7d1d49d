// Record IDs: the decimal form that web clients see of a host record key.
// A record key is a length-prefixed string whose second byte is the length
// of its one segment; the segment is a serial number whose lead byte says
// how long it is (1 byte: 0x00-0x7F, 2: 0x80-0xBF, 3: 0xC0-0xDF,
// 4: 0xE0-0xEF, 5: 0xF0-0xF7, 6: 0xF8-0xFB). The ID is the segment read as
// one unsigned big-endian number, so IDs of two-byte keys lie between 32768
// and 49151. Container values come back from the host in the same key form.
#pragma once
#include <cstdint>

#include "char_buffer.h"

namespace tabulo::web {

// The longest record ID text: the 15 digits of a six-byte segment.
constexpr int kRecordIdDigits = 15;
// Key limits: record keys (at most 7 bytes) and picture keys.
constexpr int kRecordKeyLimit = 8;
constexpr int kPictureKeyLimit = 64;

// Appends the decimal ID of a key given without its first length byte
// (`bytes` starts at the segment length; `length` is the key's length).
void WriteRecordIdText(const unsigned char* bytes, int length, CharBuffer& out);

// The record key of a record ID text. False, with an empty key (key[0] 0),
// when the text is not the ID of any key: not a plain decimal number, 0,
// longer than 15 digits, too large for the limit, or a number whose key
// would be written back as another ID (so 300 names no record, where its low
// byte alone would name record 44).
bool RecIdToRecordKey(const CharBuffer& id, unsigned char* key, int limit);

}  // namespace tabulo::web
