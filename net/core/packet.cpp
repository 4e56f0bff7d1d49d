// Packet headers: length in network order, the type, a zero byte.
#include "packet.h"

namespace tabulo::net {

void WritePacketHeader(uint8_t* out, uint16_t totalLength, uint8_t type) {
  out[0] = static_cast<uint8_t>(totalLength >> 8);
  out[1] = static_cast<uint8_t>(totalLength & 0xFF);
  out[2] = type;
  out[3] = 0;
}

uint16_t PacketLength(const uint8_t* header) {
  return static_cast<uint16_t>((header[0] << 8) | header[1]);
}

}  // namespace tabulo::net
