// Request 42 on the host: the next serial value of a field and the
// operations that set it, over the field option area of the file.
#include "rules/serial_requests.h"

#include <cstring>

#include "calc/calc_serial_text.h"
#include "os/engine_errors.h"
#include "fields/field_options.h"
#include "hosted_requests.h"
#include "store_cursor.h"
#include "fields/field_options.h"
#include "rules/auto_enter.h"

namespace tabulo::core {
namespace {

// Both ends of the serial request, which share one record layout of operation, step, field key and
// text. SendSerialRequest packs the record, sends it to the host and unpacks the answer;
// ServeSerialRequest reads or changes the stored serial and writes its answer into the record it
// was given. Numbers travel high byte first. A normal answer reaches past the start of the text,
// while a refused write is answered with two bytes, so the length tells them apart.
constexpr int kSerialStepAt = 6;
// Includes the key's length byte, so a key's length must stay below this number.
constexpr int kKeyRoom = kSerialRequestTextAt - kSerialRequestKeyAt;

// High byte first whatever the machine's own order: the bytes 0x01 0x2C give 300.
uint16_t WordAt(const uint8_t* at) { return uint16_t(at[0] << 8 | at[1]); }
int32_t LongAt(const uint8_t* at) {
  return int32_t(uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]));
}
void PutLong(uint8_t* at, int32_t value) {
  const auto bits = uint32_t(value);
  at[0] = uint8_t(bits >> 24);
  at[1] = uint8_t(bits >> 16);
  at[2] = uint8_t(bits >> 8);
  at[3] = uint8_t(bits);
}

int16_t Reply(uint8_t* record, int32_t step) {
  PutLong(record + kSerialStepAt, step);
  // The answer's length ends with the text's last byte, so the text must be in the record before
  // this is called.
  return int16_t(kSerialRequestTextAt + 1 + record[kSerialRequestTextAt]);
}

// A write the disk refused: the engine's error alone, as a refused put is
// answered, so the guest never takes a serial the file did not count.
int16_t Refused(uint8_t* record, int16_t error) {
  record[0] = uint8_t(uint16_t(error) >> 8);
  record[1] = uint8_t(error);
  return 2;
}

}  // namespace

int16_t ServeSerialRequest(uint8_t* record, int16_t length, int16_t slot) {
  uint8_t* key = record + kSerialRequestKeyAt;
  uint8_t* text = record + kSerialRequestTextAt;
  // The length is tested first so that the key and text length bytes are known to lie inside the
  // record before they are read. A malformed request is answered with an empty text and step 0,
  // not with an error.
  if (length <= kSerialRequestTextAt || key[0] == 0 || key[0] >= kKeyRoom || 1 + text[0] > length - kSerialRequestTextAt) {
    text[0] = 0;
    return Reply(record, 0);
  }
  FieldDocument fields{};
  fields.localSlot = fields.mainSlot = slot;
  const uint16_t operation = WordAt(record + 4);
  if (operation == kSerialStore) {
    if (int16_t error = PutFieldSerialNext(&fields, key, text)) return Refused(record, error);
    return Reply(record, LongAt(record + kSerialStepAt));
  }
  if (operation == kSerialStorePlusStep) {
    const int32_t step = LongAt(record + kSerialStepAt);
    uint8_t next[256];
    // Only the copy is incremented, so the answer keeps the text that was sent: "41" with step 1
    // stores "42" and returns "41".
    std::memcpy(next, text, size_t(text[0]) + 1);
    IncrementSerialText(next, step);
    if (int16_t error = PutFieldSerialNext(&fields, key, next)) return Refused(record, error);
    return Reply(record, step);
  }
  FieldEntryOptions entry{};
  const bool hasEntryOptions = GetFieldEntryOptions(&fields, key, &entry);
  // Whatever is neither a store nor a read takes the next serial, also for a field without entry
  // options, whose step is then answered as 0.
  if (operation != kSerialRead) {
    if (int16_t error = TakeNextSerial(&fields, key, text)) return Refused(record, error);
  } else if (hasEntryOptions) {
    GetFieldSerialNext(&fields, key, text);
  } else {
    text[0] = 0;
  }
  // The step is taken as a signed 16-bit number, so the bits 0xFFFF answer -1.
  return Reply(record, hasEntryOptions ? int16_t(entry.number16) : 0);
}

int16_t SendSerialRequest(int16_t slot, uint16_t operation, const uint8_t* fieldKey, uint8_t* text, int32_t* step) {
  // The length is saved and the caller's text emptied before any check, so each failure leaves an
  // empty text. The bytes after the length byte are untouched and are copied below.
  const uint8_t given = text[0];
  text[0] = 0;
  if (KindOfSlot(slot) != kSlotHosted || fieldKey == nullptr || fieldKey[0] == 0 || fieldKey[0] >= kKeyRoom)
    return kErrBadParameter;
  // The record from +4: operation, step, field key in its room, text.
  uint8_t body[kSerialRequestBytes - 4] = {};
  body[0] = uint8_t(operation >> 8);
  body[1] = uint8_t(operation);
  PutLong(body + 2, *step);
  // The body starts at byte 4 of the record, so the record's offsets are lowered by 4 here, and by
  // 3 for the text's bytes, which follow their length byte.
  std::memcpy(body + kSerialRequestKeyAt - 4, fieldKey, size_t(fieldKey[0]) + 1);
  body[kSerialRequestTextAt - 4] = given;
  std::memcpy(body + kSerialRequestTextAt - 3, text + 1, given);
  HostedRequest request = RequestForSlot(slot, kRequestFieldOption);
  request.value = body;
  // Sends up to the end of the given text, not the whole buffer.
  request.valueLength = kSerialRequestTextAt - 4 + 1 + given;
  const HostedReply reply = SendFileRequest(request);
  // An answer too short to hold a text is a failure even when the result is 0. The caller's step
  // is then unchanged.
  if (reply.bytes.size() <= size_t(kSerialRequestTextAt)) return reply.result != 0 ? reply.result : int16_t(kErrBadParameter);
  *step = LongAt(reply.bytes.data() + kSerialStepAt);
  const uint8_t* answered = reply.bytes.data() + kSerialRequestTextAt;
  std::memcpy(text, answered, size_t(answered[0]) + 1);
  return kEngineNoErr;
}

}  // namespace tabulo::core
