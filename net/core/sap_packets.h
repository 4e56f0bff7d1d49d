// IPX/SPX service advertising: the SAP query and the 66-byte answer and
// advertisement (all numbers in network order), answers of several 64-byte
// entries, the node's name as IPX/SPX allows it, and the advertised name
// "%.40s-(%d)" taken when another node advertises the name already.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "node_list.h"

namespace tabulo::net {

constexpr uint16_t kSapServerType = 0x0432;
constexpr uint16_t kSapSocket = 0x0452;
constexpr int kSapQueryBytes = 4;
constexpr int kSapAdvertisementBytes = 66;
constexpr int kSapEntryBytes = 64;
constexpr int kSapNameBytes = 48;
constexpr uint16_t kSapHopsAlive = 1;
constexpr uint16_t kSapHopsGone = 16;

struct IpxAddress {
  uint8_t network[4] = {};
  uint8_t node[6] = {};
  uint16_t socket = 0;  // host order
};

void BuildSapQuery(uint8_t out[kSapQueryBytes]);
// True for a general query (type 1) for 0x0432 or for every type.
bool IsSapQueryForUs(const uint8_t* bytes, size_t length);
void BuildSapAdvertisement(const std::string& name, const IpxAddress& address, uint16_t hops,
                           uint8_t out[kSapAdvertisementBytes]);
// Every 64-byte entry of an answer longer than 64 bytes, as nodes (names
// cut to 32 characters).
std::vector<NodeEntry> ParseSapAnswer(const uint8_t* bytes, size_t length);
void MakeIpxAddressBlock(const IpxAddress& address, uint8_t out[kAddrBlockBytes]);

// The node name: at most 47 characters, upper-cased, every character other
// than a digit or capital letter replaced by "_".
std::string IpxNodeName(const std::string& raw);
// The name to advertise: the node name, else "%.40s-(%d)" with 1, 2, ...
// while `taken` says another node advertises it.
std::string AdvertisedName(const std::string& nodeName, const std::function<bool(const std::string&)>& taken);

// The system's SAP name space: the service type of a SAP type as its
// GUID's 16 bytes in memory order ({000B0432-0000-0000-C000-000000000046} for
// 0x0432), and whether a system version word (GetVersion) allows the
// registration: the NT family (high bit clear), major version 4 or later.
void SapServiceTypeGuid(uint16_t sapType, uint8_t out[16]);
bool NameServiceApplies(uint32_t versionWord);
constexpr char kNameServiceTypeName[] = "Tabulo Pro";
constexpr char kNameServiceValueName[] = "ConnectionOriented";

}  // namespace tabulo::net
