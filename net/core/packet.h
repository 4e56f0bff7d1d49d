// Writing and reading the 4-byte packet header that starts every message
// on a session and every lookup datagram.
#pragma once
#include <cstdint>

#include "transport_interface.h"

namespace tabulo::net {

// Writes a header for a packet of `totalLength` bytes (header included).
void WritePacketHeader(uint8_t* out, uint16_t totalLength, uint8_t type);
// The total length announced by a header (network order).
uint16_t PacketLength(const uint8_t* header);
inline uint8_t PacketTypeOf(const uint8_t* header) { return header[2]; }
// A length a peer may announce: at least the header, at most 4,628 bytes.
// Anything else (0 would never advance) ends the session.
inline bool IsAcceptablePacketLength(uint16_t length) {
  return length >= kPacketHeaderBytes && length <= kMaxPacketBytes;
}

}  // namespace tabulo::net
