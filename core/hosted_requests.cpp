// The installed hosted request procedure.
#include "hosted_requests.h"
#include "core_service_setters.h"


#include "store_cursor.h"
#include "store_slot_table.h"

namespace tabulo::core {
namespace {
// Sends work on a hosted file to its host through one installed procedure, kept here.
// RequestForSlot fills in the slot's session and remote cursor, the callers add a body, and
// SendFileRequest passes it on. A request only points at its body, so the buffer must live until
// the call returns.
HostedRequestProc gRequestProc = nullptr;
}  // namespace

void SetHostedRequestProc(HostedRequestProc proc) { gRequestProc = proc; }

// Without a procedure the caller gets a default reply, which HostIndexRecords turns into
// kNoHostedAnswer.
HostedReply SendFileRequest(const HostedRequest& request) {
  if (!gRequestProc) return HostedReply{};
  return gRequestProc(request);
}

// The slot indexes gStoreSlots directly, so it must be a valid one.
HostedRequest RequestForSlot(int16_t slot, uint8_t code) {
  HostedRequest request{};
  request.code = code;
  request.slot = slot;
  request.sessionId = gStoreSlots[slot].sessionId;
  request.remoteCursor = gStoreSlots[slot].cursorId;
  request.targetCursor = kNoCursor;
  return request;
}

int HostIndexRecords(int16_t slot, uint8_t operation, const uint8_t* recordId, const uint8_t* fieldKey,
                     const std::vector<const uint8_t*>& further) {
  // From +4: the record id, the field key (operation 0; empty for every
  // field), the further record ids, each length-prefixed.
  std::vector<uint8_t> body(recordId, recordId + recordId[0] + 1);
  if (operation == kHostIndexInvert) {
    if (fieldKey) body.insert(body.end(), fieldKey, fieldKey + fieldKey[0] + 1);
    else body.push_back(0);
    // Further ids go along only with a single field; for every field they are dropped.
    if (fieldKey)
      for (const uint8_t* id : further) body.insert(body.end(), id, id + id[0] + 1);
  }
  HostedRequest request = RequestForSlot(slot, kRequestIndex);
  request.flags = operation;
  request.value = body.data();
  request.valueLength = int32_t(body.size());
  const HostedReply reply = SendFileRequest(request);
  // Only a reply of exactly one byte with result 0 counts as an answer.
  if (reply.result != 0 || reply.bytes.size() != 1) return kNoHostedAnswer;
  return reply.bytes[0];
}

void HostDropFieldDefinitions(int16_t slot, const uint8_t* fieldKey) {
  static const uint8_t kEveryField[1] = {0};
  const uint8_t* key = fieldKey ? fieldKey : kEveryField;
  HostedRequest request = RequestForSlot(slot, kRequestDropFieldDefinitions);
  request.value = key;
  request.valueLength = key[0] + 1;
  SendFileRequest(request);
}

// Reads the high byte first: 0x01, 0x2C gives 300. A reply too short for both bytes gives
// kNoCursor.
uint16_t ReplyWord(const HostedReply& reply, size_t at) {
  if (reply.bytes.size() < at + 2) return kNoCursor;
  return uint16_t(reply.bytes[at] << 8 | reply.bytes[at + 1]);
}

}  // namespace tabulo::core
