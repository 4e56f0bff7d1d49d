// The guest side of the wire: the storage slots' requests (see
// hosted_requests.h) packed into request buffers, the host's replies read
// back into the form the slots expect, and the reply a guest makes up when
// the transport failed a call.
//
// Replies are outside input too: a reply shorter than its layout, or whose
// counts reach past what arrived, reads as "nothing" (not found, no cursor,
// end of the list) and never past the buffer.
#pragma once
#include <cstdint>

#include "hosted_requests.h"
#include "sharing/request_buffer.h"

namespace tabulo::core::sharing {

// Packs a storage slot's request; false when the code is not one the slots
// send or the request does not fit.
bool EncodeSlotRequest(const HostedRequest& request, RequestBuffer* buffer);
// The host's reply to a slot's request (length as it came back).
HostedReply DecodeSlotReply(uint8_t code, const RequestBuffer& buffer);

// Requests on a key: the kind at byte 4 and the key at byte 6 (locks and
// record notices) or the key at byte 4 (transfers).
void BuildKeyRequest(RequestBuffer* buffer, uint16_t cursor, uint8_t code, uint8_t flags, uint8_t kind,
                     const uint8_t* key);
// Request 53: the message type in byte 3 and the data, length-prefixed, from byte 4.
void BuildChangeNotice(RequestBuffer* buffer, uint16_t cursor, uint8_t type, const uint8_t* data);
// Request 32: the user name, the label with its platform suffix and the
// transport's version text, three length-prefixed strings.
void BuildIntroduction(RequestBuffer* buffer, const uint8_t* userName, const uint8_t* label,
                       const uint8_t* version);

// The reply when the transport failed the call of this code. Answers whether
// the documents of the session are to be marked as cut off.
bool MakeFailureReply(uint8_t code, uint8_t* bytes, int16_t* length);

}  // namespace tabulo::core::sharing
