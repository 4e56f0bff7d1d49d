// The copy that holds a file hands out the serial numbers of its fields:
// guests ask it with a field option request (request 42), so that two
// users never take the same number.
#pragma once
#include <cstdint>

namespace tabulo::core {

// The request record, big-endian as every request: +4 the operation
// (16 bits), +6 the step (signed 32 bits), +10 the field key (length byte
// first, room for 8 bytes), +18 the value text (length-prefixed).
enum SerialOperation : uint16_t {
  kSerialRead = 2,          // the next value and the field's increment into the record
  kSerialStorePlusStep = 4,  // stores the record's text plus its step
  kSerialStore = 6,         // stores the record's text as the next value
  kSerialTake = 0,          // any other: reads as kSerialRead, then stores the value plus the increment
};
constexpr int kSerialRequestKeyAt = 10;
constexpr int kSerialRequestTextAt = 18;
constexpr int kSerialRequestBytes = kSerialRequestTextAt + 256;

// Serves the request in `record` (`length` bytes arrived, the buffer holds
// kSerialRequestBytes) over the field options of the file in `slot`; the
// reply is the record itself, 19 bytes plus its text. A record too short
// for its field key or text, or a key that does not fit its room, is
// answered with no value, step 0 and no change. A write the disk refused is
// answered with its engine error alone (2 bytes, big-endian), which the
// guest takes as a failed request.
[[nodiscard]] int16_t ServeSerialRequest(uint8_t* record, int16_t length, int16_t slot);

// Sends request 42 on a slot that stands for a file another copy holds, and
// answers as the host did: the value text (length-prefixed) into `text` and
// the step into `step`. The transport's or the host engine's error when no
// reply came (the text is then empty); kErrBadParameter for a slot that is
// not hosted or a field key that does not fit its room.
[[nodiscard]] int16_t SendSerialRequest(int16_t slot, uint16_t operation, const uint8_t* fieldKey, uint8_t* text,
                                        int32_t* step);

}  // namespace tabulo::core
