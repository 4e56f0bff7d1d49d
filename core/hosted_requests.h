// The seam between hosted storage slots and the guest side of the request
// protocol. A hosted slot turns each operation into a numbered request on
// its session; the protocol code installs the procedure that encodes the
// request, sends it to the host and decodes the reply. Until one is installed
// (and whenever the transport fails) the reply is cleared: reads then answer
// "not found" and positioning leaves the remote cursor unset.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/qvfs.h"

namespace tabulo::core {

enum HostedRequestCode : uint8_t {
  kRequestOpen = 0,
  kRequestClose = 2,
  kRequestSetCursor = 5,
  kRequestCopyCursor = 6,
  kRequestSamePosition = 7,
  kRequestGet = 8,
  kRequestPut = 9,
  kRequestDelete = 10,
  kRequestNext = 11,
  kRequestPrev = 12,
  kRequestDescend = 13,
  kRequestMakePath = 14,
  kRequestFreeCursor = 21,
  kRequestFieldOption = 42,  // value: the request record from +4 (operation, step, field key, text)
};

struct HostedRequest {
  uint8_t code;
  int16_t slot;             // the sending slot
  uint16_t sessionId;
  uint16_t remoteCursor;    // the sending slot's remote cursor
  uint16_t targetCursor;    // copy, set, compare, descend, make path: the other remote cursor
  const uint8_t* key;       // a storage key, or null
  const uint8_t* value;     // put: the bytes, or null
  int32_t valueLength;
  const QVFS* file;         // open: the file
};

struct HostedReply {
  int16_t result = 0;       // open and close: the host's result code
  std::vector<uint8_t> bytes;
  // A value read: the key is there, also when it holds no value (a node, or
  // a record of a list) and `bytes` is empty.
  bool present = false;
};

using HostedRequestProc = HostedReply (*)(const HostedRequest& request);
// The reply, cleared when no procedure is installed.
HostedReply SendFileRequest(const HostedRequest& request);

// A request from a storage slot: its session and remote cursor filled in.
HostedRequest RequestForSlot(int16_t slot, uint8_t code);
// The big-endian word at a reply offset; the unset cursor when the reply is shorter.
uint16_t ReplyWord(const HostedReply& reply, size_t at);

}  // namespace tabulo::core
