// Lookup request and reply datagrams.
#include "lookup_datagram.h"

#include <cstring>

#include "packet.h"

namespace tabulo::net {

// Builds and recognises the datagrams by which nodes find each other: a packet header, then the
// ident, and in a reply two zero-terminated strings, the node name and its dotted address.
// Requests are matched on the full ident, replies on its text alone. ParseLookupReply turns a
// reply into a NodeEntry, using MakeTcpAddressBlock to store the sender's address. The two
// dotted-address functions convert between four bytes and text.
void BuildLookupRequest(uint8_t out[kLookupRequestBytes]) {
  WritePacketHeader(out, kLookupRequestBytes, kLookupRequest);
  std::memcpy(out + kPacketHeaderBytes, kIdentText, kIdentBytes);
}

static bool HasIdent(const uint8_t* payload, size_t length) {
  return length >= kIdentBytes && std::memcmp(payload, kIdentText, kIdentBytes) == 0;
}

bool IsLookupRequest(const uint8_t* bytes, size_t length) {
  return length >= static_cast<size_t>(kPacketHeaderBytes) && PacketTypeOf(bytes) == kLookupRequest &&
         HasIdent(bytes + kPacketHeaderBytes, length - kPacketHeaderBytes);
}

int BuildLookupReply(const std::string& nodeName, const std::string& dottedAddress, uint8_t* out, int capacity) {
  // The two added ones are the strings' terminating zeros, which are sent as well.
  size_t total = kPacketHeaderBytes + kIdentBytes + nodeName.size() + 1 + dottedAddress.size() + 1;
  // Checked before the first write, so a reply that does not fit leaves `out` untouched.
  if (total > static_cast<size_t>(kLookupReplyMaxBytes) || total > static_cast<size_t>(capacity)) return 0;
  WritePacketHeader(out, static_cast<uint16_t>(total), kLookupReply);
  uint8_t* cursor = out + kPacketHeaderBytes;
  std::memcpy(cursor, kIdentText, kIdentBytes);
  cursor += kIdentBytes;
  std::memcpy(cursor, nodeName.c_str(), nodeName.size() + 1);
  cursor += nodeName.size() + 1;
  std::memcpy(cursor, dottedAddress.c_str(), dottedAddress.size() + 1);
  return static_cast<int>(total);
}

bool ParseLookupReply(const uint8_t* bytes, size_t length, const uint8_t senderAddress[4], NodeEntry* node) {
  if (length <= static_cast<size_t>(kPacketHeaderBytes) || PacketTypeOf(bytes) != kLookupReply) return false;
  const uint8_t* payload = bytes + kPacketHeaderBytes;
  size_t payloadLength = length - kPacketHeaderBytes;
  // The ident's text must open the payload; its zero may be the datagram's end.
  size_t identText = std::strlen(kIdentText);
  if (payloadLength < identText || std::memcmp(payload, kIdentText, identText) != 0) return false;
  // Skips the ident's zero. If the datagram ends right after the text, this lies past the payload,
  // the loop below does not run and the name is empty.
  size_t nameStart = identText + 1;
  std::string name;
  // The name ends at its zero or at the datagram's last byte; the address text behind it is not
  // read.
  for (size_t i = nameStart; i < payloadLength && payload[i] != 0; ++i) name.push_back(static_cast<char>(payload[i]));
  node->name = name;
  MakeTcpAddressBlock(senderAddress, node->address);
  return true;
}

void MakeTcpAddressBlock(const uint8_t address[4], uint8_t out[kAddrBlockBytes]) {
  std::memset(out, 0, kAddrBlockBytes);
  out[1] = kKindTcp;
  std::memcpy(out + 2, address, 4);
  // High byte first, as network order requires: a port of 0x1234 would be stored as 0x12, 0x34.
  out[6] = static_cast<uint8_t>(kTransportPort >> 8);
  out[7] = static_cast<uint8_t>(kTransportPort & 0xFF);
}

std::string DottedAddress(const uint8_t address[4]) {
  return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
         std::to_string(address[3]);
}

bool ParseDottedAddress(const std::string& text, uint8_t out[4]) {
  int part = 0;
  // -1 means no digit seen yet, which tells an empty part from a zero: "1..2.3" fails at its
  // second dot.
  int value = -1;
  for (size_t i = 0; i <= text.size(); ++i) {
    // One step past the end acts as a closing dot, so the last number is stored by the same branch
    // as the others.
    char c = i < text.size() ? text[i] : '.';
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      // Testing at each digit keeps `value` small however long the text is: "256" fails when 25 *
      // 10 + 6 is reached.
      if (value > 255) return false;
    } else if (c == '.') {
      // `part > 3` stops a fifth number before it is written past `out`. Numbers stored before a
      // failure remain there.
      if (value < 0 || part > 3) return false;
      out[part++] = static_cast<uint8_t>(value);
      value = -1;
    } else {
      return false;
    }
  }
  return part == 4;
}

}  // namespace tabulo::net
