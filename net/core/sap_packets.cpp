// SAP packets and IPX/SPX node names.
#include "sap_packets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tabulo::net {
namespace {
void Put16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value >> 8);
  out[1] = static_cast<uint8_t>(value & 0xFF);
}
uint16_t Get16(const uint8_t* in) { return static_cast<uint16_t>((in[0] << 8) | in[1]); }
}  // namespace

void BuildSapQuery(uint8_t out[kSapQueryBytes]) {
  Put16(out, 1);
  Put16(out + 2, kSapServerType);
}

// An operation other than 1 or any length but 4 is refused; the length test comes first, so Get16
// reads no byte past a short datagram.
bool IsSapQueryForUs(const uint8_t* bytes, size_t length) {
  if (length != kSapQueryBytes || Get16(bytes) != 1) return false;
  uint16_t type = Get16(bytes + 2);
  return type == kSapServerType || type == 0xFFFF;
}

// Layout: operation 2 at 0, type at 2, name at 4, network at 52, node at 56, socket at 62, hops at
// 64, which makes 66 bytes.
void BuildSapAdvertisement(const std::string& name, const IpxAddress& address, uint16_t hops,
                           uint8_t out[kSapAdvertisementBytes]) {
  std::memset(out, 0, kSapAdvertisementBytes);
  Put16(out, 2);
  Put16(out + 2, kSapServerType);
  // At most 47 bytes are copied, so the zeroed 48-byte field keeps its terminating zero.
  std::memcpy(out + 4, name.data(), std::min<size_t>(name.size(), kSapNameBytes - 1));
  std::memcpy(out + 52, address.network, 4);
  std::memcpy(out + 56, address.node, 6);
  Put16(out + 62, address.socket);
  Put16(out + 64, hops);
}

void MakeIpxAddressBlock(const IpxAddress& address, uint8_t out[kAddrBlockBytes]) {
  std::memset(out, 0, kAddrBlockBytes);
  out[1] = kKindIpx;
  std::memcpy(out + 2, address.network, 4);
  std::memcpy(out + 6, address.node, 6);
  Put16(out + 12, address.socket);
}

std::vector<NodeEntry> ParseSapAnswer(const uint8_t* bytes, size_t length) {
  std::vector<NodeEntry> nodes;
  if (length <= static_cast<size_t>(kSapEntryBytes)) return nodes;
  // Entries start after the 2-byte operation: 66 bytes give one entry, 130 give two, and a cut
  // entry at the end is ignored.
  for (size_t at = 2; at + kSapEntryBytes <= length; at += kSapEntryBytes) {
    const uint8_t* entry = bytes + at;
    const char* name = reinterpret_cast<const char*>(entry + 2);
    // The scan stops at 48 because a name may fill its field without a zero.
    size_t nameLength = 0;
    while (nameLength < static_cast<size_t>(kSapNameBytes) && name[nameLength] != 0) ++nameLength;
    IpxAddress address;
    std::memcpy(address.network, entry + 50, 4);
    std::memcpy(address.node, entry + 54, 6);
    address.socket = Get16(entry + 60);
    NodeEntry node;
    node.name.assign(name, std::min<size_t>(nameLength, 32));
    MakeIpxAddressBlock(address, node.address);
    nodes.push_back(node);
  }
  return nodes;
}

// Capitals are made before the test, so "acct.srv 2" becomes "ACCT_SRV_2" and not a row of
// underscores.
std::string IpxNodeName(const std::string& raw) {
  std::string name = raw.substr(0, 47);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) c = '_';
  }
  return name;
}

// The suffix is built from nodeName each time, so a second clash gives "NODE-(2)", not
// "NODE-(1)-(2)". After 99,999 the last name is returned even if taken.
std::string AdvertisedName(const std::string& nodeName, const std::function<bool(const std::string&)>& taken) {
  std::string name = nodeName;
  for (int counter = 1; taken(name) && counter < 100000; ++counter) {
    char text[64];
    std::snprintf(text, sizeof text, "%.40s-(%d)", nodeName.c_str(), counter);
    name = text;
  }
  return name;
}

void SapServiceTypeGuid(uint16_t sapType, uint8_t out[16]) {
  static const uint8_t kTail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  // For 0x0432 this is 0x000B0432, stored low byte first as 32 04 0B 00.
  const uint32_t first = (0x000Bu << 16) | sapType;  // Data1, then Data2 and Data3 zero
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(first >> (8 * i));
  for (int i = 4; i < 8; ++i) out[i] = 0;
  for (int i = 0; i < 8; ++i) out[8 + i] = kTail[i];
}

bool NameServiceApplies(uint32_t versionWord) {
  // The major version is the low byte: 0x00000004 passes, 0x80000004 does not.
  return (versionWord & 0x80000000u) == 0 && (versionWord & 0xFFu) >= 4;
}

}  // namespace tabulo::net
