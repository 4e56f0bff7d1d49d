// The TCP/IP module's lookup datagrams on UDP port 5003: the 15-byte
// request, the reply naming the node, and the reading of replies. A reply is
// read only within the bytes of the datagram, and the node it names is
// listed at the address the datagram came from: a reply cannot send guests
// to a third machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "node_list.h"

namespace tabulo::net {

constexpr int kLookupRequestBytes = 15;
constexpr int kLookupReplyMaxBytes = 100;

void BuildLookupRequest(uint8_t out[kLookupRequestBytes]);
bool IsLookupRequest(const uint8_t* bytes, size_t length);
// The reply for this node; 0 when it does not fit in 100 bytes.
[[nodiscard]] int BuildLookupReply(const std::string& nodeName, const std::string& dottedAddress, uint8_t* out,
                                   int capacity);
// A node from a reply that came from `senderAddress` (IPv4, network order
// bytes); false when the datagram is not a reply.
[[nodiscard]] bool ParseLookupReply(const uint8_t* bytes, size_t length, const uint8_t senderAddress[4],
                                    NodeEntry* node);
// A TCP/IP address block for an IPv4 address (network order bytes).
void MakeTcpAddressBlock(const uint8_t address[4], uint8_t out[kAddrBlockBytes]);
// The dotted form of four address bytes.
std::string DottedAddress(const uint8_t address[4]);
// Parses a dotted IPv4 address ("255.255.255.255" included).
[[nodiscard]] bool ParseDottedAddress(const std::string& text, uint8_t out[4]);

}  // namespace tabulo::net
