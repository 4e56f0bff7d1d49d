// SAP queries, advertisements and answers checked byte by byte, and the
// names an IPX/SPX node advertises under.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "sap_packets.h"

namespace tabulo::net {
namespace {

// Compares SAP packets with expected bytes, then feeds built advertisements back through the
// answer parser to see which nodes come out. Address supplies one fixed IPX address, which tests
// alter in a single byte to get a second node. Other tests cover how a node name is shaped and
// made unique, the service GUID, and which system versions use the name service.
IpxAddress Address() {
  IpxAddress address;
  const uint8_t network[4] = {0x12, 0x34, 0x56, 0x78};
  const uint8_t node[6] = {0x00, 0x1B, 0x21, 0xAA, 0xBB, 0xCC};
  std::memcpy(address.network, network, 4);
  std::memcpy(address.node, node, 6);
  // The socket is kept as a number and goes out high byte first, as 81 23 in the expected tail.
  address.socket = 0x8123;
  return address;
}

TEST(SapPacketsTest, QueryAndAdvertisementBytes) {
  uint8_t query[kSapQueryBytes];
  BuildSapQuery(query);
  // The operation comes first, then the server type 0x0432, both high byte first.
  EXPECT_EQ(std::vector<uint8_t>(query, query + 4), (std::vector<uint8_t>{0x00, 0x01, 0x04, 0x32}));
  EXPECT_TRUE(IsSapQueryForUs(query, 4));
  const uint8_t everyType[] = {0x00, 0x01, 0xFF, 0xFF};
  const uint8_t otherType[] = {0x00, 0x01, 0x00, 0x04};
  const uint8_t nearest[] = {0x00, 0x03, 0x04, 0x32};
  EXPECT_TRUE(IsSapQueryForUs(everyType, 4));
  // This query is well formed but asks for another type. The next one has the right type, but its
  // operation is 3 and not 1.
  EXPECT_FALSE(IsSapQueryForUs(otherType, 4));
  EXPECT_FALSE(IsSapQueryForUs(nearest, 4));
  EXPECT_FALSE(IsSapQueryForUs(query, 3));

  uint8_t advert[kSapAdvertisementBytes];
  BuildSapAdvertisement("HOSTA", Address(), kSapHopsGone, advert);
  // The 66 bytes are 2 of operation, 2 of type, 48 of name, 12 of address and 2 of hops, so the
  // address starts at 52.
  std::vector<uint8_t> expected(66, 0);
  expected[1] = 2;
  expected[2] = 0x04;
  expected[3] = 0x32;
  std::memcpy(expected.data() + 4, "HOSTA", 5);
  const uint8_t tail[] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x1B, 0x21, 0xAA, 0xBB, 0xCC, 0x81, 0x23, 0x00, 0x10};
  std::memcpy(expected.data() + 52, tail, sizeof tail);
  EXPECT_EQ(std::vector<uint8_t>(advert, advert + 66), expected);
}

TEST(SapPacketsTest, EveryEntryOfAnAnswerBecomesANode) {
  uint8_t first[kSapAdvertisementBytes];
  BuildSapAdvertisement("HOSTA", Address(), 1, first);
  IpxAddress second = Address();
  second.node[5] = 0xCD;
  uint8_t other[kSapAdvertisementBytes];
  BuildSapAdvertisement(std::string(60, 'B'), second, 1, other);
  std::vector<uint8_t> answer(first, first + 66);
  // The operation stands once per answer, so the second packet is added without its first two
  // bytes, giving 2 + 2 * 64 = 130.
  answer.insert(answer.end(), other + 2, other + 66);
  std::vector<NodeEntry> nodes = ParseSapAnswer(answer.data(), answer.size());
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].name, "HOSTA");
  // The name is cut to the 32 characters kept for a node, although an advertisement's name field
  // is longer.
  EXPECT_EQ(nodes[1].name, std::string(32, 'B'));
  EXPECT_EQ(nodes[0].address[1], kKindIpx);
  EXPECT_EQ(nodes[0].address[2], 0x12);
  // The node part begins at address byte 6, so its last byte, the one changed above, is byte 11.
  EXPECT_EQ(nodes[1].address[11], 0xCD);
  EXPECT_EQ(nodes[1].address[12], 0x81);
  EXPECT_EQ(nodes[1].address[13], 0x23);
  EXPECT_FALSE(IpxAddressesEqual(nodes[0].address, nodes[1].address));
  // One entry needs 66 bytes with the operation, so 64 hold no whole entry.
  EXPECT_TRUE(ParseSapAnswer(answer.data(), 64).empty());
}

TEST(SapPacketsTest, NodeNamesAndTheNameTakenWhenAnotherNodeAdvertisesIt) {
  EXPECT_EQ(IpxNodeName("my-pc.local 2"), "MY_PC_LOCAL_2");
  // 47 characters leave a zero byte in the 48-byte name field.
  EXPECT_EQ(IpxNodeName(std::string(60, 'a')).size(), 47u);
  std::set<std::string> advertised = {"HOST", "HOST-(1)"};
  // The set is captured by reference, so giving it new contents below changes what counts as
  // taken.
  auto taken = [&](const std::string& name) { return advertised.count(name) > 0; };
  EXPECT_EQ(AdvertisedName("FREE", taken), "FREE");
  EXPECT_EQ(AdvertisedName("HOST", taken), "HOST-(2)");
  advertised = {"HOST"};
  EXPECT_EQ(AdvertisedName("HOST", taken), "HOST-(1)");
  std::string longName(47, 'L');
  advertised = {longName};
  // A long name is cut to 40 characters before the suffix is added, which keeps the result at 44,
  // within the limit of 47.
  EXPECT_EQ(AdvertisedName(longName, taken), std::string(40, 'L') + "-(1)");
}


TEST(SapPacketsTest, NameServiceTypeAndSystems) {
  uint8_t guid[16];
  SapServiceTypeGuid(kSapServerType, guid);
  // {000B0432-0000-0000-C000-000000000046}: Data1-3 little-endian, Data4 as written.
  char text[40];
  uint32_t data1 = guid[0] | guid[1] << 8 | guid[2] << 16 | uint32_t(guid[3]) << 24;
  // Data2 and Data3 are stored low byte first, so their bytes are printed in swapped order, 5
  // before 4 and 7 before 6.
  std::snprintf(text, sizeof text, "{%08X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, guid[5],
                guid[4], guid[7], guid[6], guid[8], guid[9], guid[10], guid[11], guid[12], guid[13], guid[14], guid[15]);
  EXPECT_STREQ(text, "{000B0432-0000-0000-C000-000000000046}");
  SapServiceTypeGuid(0x0004, guid);
  // Only the low 16 bits of Data1 carry the service type; the 0B above them stays the same.
  EXPECT_EQ(guid[0], 0x04);
  EXPECT_EQ(guid[1], 0x00);
  EXPECT_EQ(guid[2], 0x0B);

  struct Case {
    uint32_t versionWord;
    bool applies;
  } cases[] = {
      {0x0ECE0004u, true},   // NT 4
      {0x23F00005u, true},   // NT 5
      {0x0A280105u, true},   // NT 5.1
      {0x00000003u, false},  // NT 3
      {0xC0000A04u, false},  // the Windows 95 family, version 4
      {0x80000003u, false},
  };
  // The low byte is the major version and the top bit marks the Windows 95 family. Thus 0x0ECE0004
  // applies as version 4, while 0xC0000A04 is also version 4 but does not.
  for (const Case& c : cases) EXPECT_EQ(NameServiceApplies(c.versionWord), c.applies) << std::hex << c.versionWord;
}

}  // namespace
}  // namespace tabulo::net
