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
  kRequestFind = 4,  // value: the search from +4 (mode, 0, text, field key, record id)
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
  kRequestLockObject = 28,    // value: from +4 (lock kind, 0, key); refused: the holder's name
  kRequestUnlockObject = 29,  // value: from +4 (0, 0, key)
  kRequestNewObject = 30,  // value: from +4 (lock kind, 0, parent key, data)
  kRequestDropFieldDefinitions = 40,  // value: the field key (empty: every field)
  kRequestDateStamp = 41,  // no value; the reply's byte: the date calculations are due
  kRequestFieldOption = 42,  // value: the request record from +4 (operation, step, field key, text)
  kRequestIndex = 43,  // flags: the operation; value: the record ids and field key from +4
};

struct HostedRequest {
  uint8_t code;
  uint8_t flags;            // the header's byte 3
  int16_t slot;             // the sending slot
  uint16_t sessionId;
  uint16_t remoteCursor;    // the sending slot's remote cursor
  uint16_t targetCursor;    // copy, set, compare, descend, make path: the other remote cursor
  const uint8_t* key;       // a storage key, or null
  const uint8_t* value;     // put: the bytes, or null
  int32_t valueLength;
  const QVFS* file;         // open: the file
};

// The result of a find or index request no reply came to.
constexpr int16_t kNoHostedAnswer = -1;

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
// (The requests that carry a value from +4 send it as it is and answer the
// host's reply bytes as they came.)
HostedRequest RequestForSlot(int16_t slot, uint8_t code);
// The big-endian word at a reply offset; the unset cursor when the reply is shorter.
uint16_t ReplyWord(const HostedReply& reply, size_t at);

// Request 43: the host of the slot's file keeps its word index in step with
// a record a guest stored. Record ids and the field key are storage keys
// (a length byte, then one segment). Operation kHostIndexInvert indexes the
// record (the field, or every field with no field key) and, with a field
// key, each further record too; kHostIndexUnInvert takes the record's
// entries out; kHostIndexReInvert indexes it again against the before-image
// the guest put on the host first. Answers how many further records the
// host indexed, or kNoHostedAnswer.
enum HostIndexOperation : uint8_t { kHostIndexInvert = 0, kHostIndexUnInvert = 1, kHostIndexReInvert = 2 };
int HostIndexRecords(int16_t slot, uint8_t operation, const uint8_t* recordId, const uint8_t* fieldKey,
                     const std::vector<const uint8_t*>& further = {});
// Request 40: the host forgets its cached definition of the field (of every
// field with a null key) after a guest changed it.
void HostDropFieldDefinitions(int16_t slot, const uint8_t* fieldKey);

}  // namespace tabulo::core
