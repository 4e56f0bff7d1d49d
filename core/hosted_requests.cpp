// The installed hosted request procedure.
#include "hosted_requests.h"
#include "core_service_setters.h"

#include "store_cursor.h"
#include "store_slot_table.h"

namespace tabulo::core {
namespace {
HostedRequestProc gRequestProc = nullptr;
}  // namespace

void SetHostedRequestProc(HostedRequestProc proc) { gRequestProc = proc; }

HostedReply SendFileRequest(const HostedRequest& request) {
  if (!gRequestProc) return HostedReply{};
  return gRequestProc(request);
}

HostedRequest RequestForSlot(int16_t slot, uint8_t code) {
  HostedRequest request{};
  request.code = code;
  request.slot = slot;
  request.sessionId = gStoreSlots[slot].sessionId;
  request.remoteCursor = gStoreSlots[slot].cursorId;
  request.targetCursor = kNoCursor;
  return request;
}

uint16_t ReplyWord(const HostedReply& reply, size_t at) {
  if (reply.bytes.size() < at + 2) return kNoCursor;
  return uint16_t(reply.bytes[at] << 8 | reply.bytes[at + 1]);
}

}  // namespace tabulo::core
