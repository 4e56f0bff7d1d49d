// The plug-in's requests to the host of a guest file, through the sharing
// side's sender (which waits for the reply while serving this copy's guests).
#include "plugin_host_request_service.h"

#include <cstring>

#include "sharing/network_session.h"
#include "sharing/request_buffer.h"
#include "store_cursor.h"

namespace tabulo::hosts {
namespace {

constexpr int16_t kHostTimeRequest = 36;
constexpr int16_t kFirstSessionRequest = 47, kLastSessionRequest = 51;

bool RequestAllowed(int16_t slot, int16_t code) {
  const core::StoreSlot entry = core::InspectSlot(slot);
  if (entry.kind != core::kSlotHosted) return false;
  if (code == kHostTimeRequest) return true;
  return code >= kFirstSessionRequest && code <= kLastSessionRequest && entry.sessionId != 0;
}

}  // namespace

bool QV_SERVICE_CALL SendHostRequest(uint8_t* buffer, int16_t slot, int16_t code, int16_t* size) {
  using core::sharing::kRequestBufferBytes;
  using core::sharing::kRequestHeaderBytes;
  if (!buffer || !size || *size < kRequestHeaderBytes || *size > kRequestBufferBytes || !RequestAllowed(slot, code))
    return false;
  core::sharing::RequestBuffer request;
  std::memcpy(request.bytes, buffer, size_t(*size));
  request.bytes[2] = uint8_t(code);
  request.length = *size;
  core::sharing::SendRequest(slot, &request);
  const int16_t replied = request.length < 0 ? 0 : request.length;
  std::memcpy(buffer, request.bytes, size_t(replied));
  *size = replied;
  return true;
}

}  // namespace tabulo::hosts
