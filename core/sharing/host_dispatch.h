// The host's one path for storage requests: from its guests (served while
// it polls the network) and from its own user for its own files. The
// dispatcher decides which open document a request is about, refuses what
// the state does not allow, and hands the request to its handler.
//
// A guest may only use the host cursors it opened: every cursor a request
// names (the header's and a target's) must be a slot tagged with that
// guest. A refused request answers false; the caller closes the guest's
// session.
#pragma once
#include <cstdint>

#include "sharing/host_state.h"
#include "sharing/request_buffer.h"

namespace tabulo::core::sharing {

// Serves the request in the buffer with these entries (the sending guest's,
// or the host's own); the reply replaces it. False when refused.
bool HostDispatch(OpenDocEntry** entries, uint8_t* buffer, int16_t* length);

// Cursor values are the host's slot numbers in its own (little-endian)
// order; the guest only echoes them.
uint16_t HostCursorAt(const uint8_t* at);
void PutHostCursor(uint8_t* at, uint16_t cursor);

// One request being served: a copy of what arrived, and the buffer that
// takes the reply.
struct ServedRequest {
  RequestView request;
  uint8_t code;
  uint8_t flags;
  int16_t slot;  // the request's cursor
  uint8_t* reply;
  int16_t* length;
};

// Work a host serves outside the storage layer (the opening information of
// a file, layouts, scripts, ...) goes to the service installed here, with
// the shared file the request is about; without one, or when it declines,
// the request gets the reply a failed call gives.
using HostWorkService = bool (*)(ServedRequest& served, SharedFile& file);
void SetHostWorkService(HostWorkService service);

// Told of each request a host served: its code, the reply's first byte and
// how many storage blocks the work asked the cache for. A find served over
// an index asks for a few blocks per record found; one that tested the
// records one by one would ask for at least one per record of the file.
using ServedRequestObserver = void (*)(uint8_t code, uint8_t replyByte, int64_t blocksAsked);
void SetServedRequestObserver(ServedRequestObserver observer);

// A guest was told its earlier writes were taken into the host's cache; when
// a flush since could not write them, the guest's next write is not served
// but answered with the engine's error, as a local write meets the disk's
// failure, unless the file's own flush now writes them: nothing more is
// taken into a cache the disk does not empty. 0 when the write may go on.
int16_t UnwrittenFailure(const ServedRequest& served);

// Handlers of other files.
bool ServeLockRequest(ServedRequest& served);      // 28, 29, 33, 34, 35, 44, 45, 46
bool ServeNewRecord(ServedRequest& served);        // 30 with no parent key
bool ServeTransferRequest(ServedRequest& served);  // 24 to 27
bool ServeNoticeRequest(ServedRequest& served);    // 53
bool ServeOtherUsersRequest(ServedRequest& served);  // 47, 49, 52
bool ServeFindRequest(ServedRequest& served);        // 4
bool ServeIndexRequest(ServedRequest& served);       // 43
bool ServeDropFieldDefinitions(ServedRequest& served);  // 40

}  // namespace tabulo::core::sharing
