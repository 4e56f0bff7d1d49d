// Node and zone list blocks, the lookup datagrams, CNFG1 and the
// Windows-to-Macintosh table the TCP/IP module translates names with.
#include <gtest/gtest.h>

#include <cstring>

#include "lookup_datagram.h"
#include "module_settings.h"
#include "name_charset.h"
#include "node_list.h"
#include "packet.h"

namespace tabulo::net {
namespace {

// Checks the byte layouts that the host and peers read: node and zone list blocks, lookup requests
// and replies, the 18 settings bytes and the name translation table. Tcp makes nodes at 10.0.0.x,
// so a node's last address byte identifies it whatever its name. Blocks made by the list functions
// belong to the caller and go back through FreeTransportBlock.
NodeEntry Tcp(const char* name, uint8_t last) {
  NodeEntry node;
  uint8_t address[4] = {10, 0, 0, last};
  MakeTcpAddressBlock(address, node.address);
  node.name = name;
  return node;
}

TEST(NodeListTest, SortedByNameWithoutCaseOwnNodeAndRepeatedAnswersDropped) {
  uint8_t own[kAddrBlockBytes];
  uint8_t ownAddress[4] = {10, 0, 0, 9};
  MakeTcpAddressBlock(ownAddress, own);
  NodeListBuilder builder(own, TcpAddressesEqual, NodeListBuilder::DuplicateRule::kAddressPassed);
  builder.Add(Tcp("delta", 4));
  builder.Add(Tcp("Alpha", 1));
  builder.Add(Tcp("me", 9));       // this node itself
  builder.Add(Tcp("alpha", 2));    // equal name goes after
  builder.Add(Tcp("Alpha", 1));    // the same node answering twice
  builder.Add(Tcp("Charlie", 3));
  std::vector<std::string> names;
  for (const NodeEntry& node : builder.Nodes()) names.push_back(node.name + "@" + std::to_string(node.address[5]));
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha@1", "alpha@2", "Charlie@3", "delta@4"}));

  size_t size = 0;
  uint8_t* block = MakeNodeListBlock(builder.Nodes(), 38, &size);
  ASSERT_NE(block, nullptr);
  // Two count bytes come before four entries of 76 bytes, 306 in all.
  EXPECT_EQ(size, 4u * 76 + 2);
  uint16_t count;
  std::memcpy(&count, block, 2);
  EXPECT_EQ(count, 4);
  // The third entry starts at 2 + 152 = 154.
  const uint8_t* third = block + 2 + 2 * 76;
  EXPECT_EQ(third[1], kKindTcp);
  // The port is stored high byte first: 19 * 256 + 139 = 5003.
  EXPECT_EQ(third[6] * 256 + third[7], 5003);
  EXPECT_EQ(third[36], 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(third + 37), 7), "Charlie");
  FreeTransportBlock(block);
}

TEST(NodeListTest, EmptyNodeListIsSeventyEightBytesAndZoneEntriesCarryTheirKind) {
  size_t size = 0;
  uint8_t* empty = MakeNodeListBlock({}, 38, &size);
  // An empty list still has room for one entry after its count: 2 + 76 = 78.
  EXPECT_EQ(size, 78u);
  EXPECT_EQ(empty[0] | (empty[1] << 8), 0);
  FreeTransportBlock(empty);
  // Freeing null must be accepted, so callers need not test for it.
  FreeTransportBlock(nullptr);
  uint8_t* zones = MakeZoneListBlock({"Local Hosts", std::string(40, 'x')}, kKindTcp, &size);
  EXPECT_EQ(size, 2u + 2 * 34);
  EXPECT_EQ(zones[2], 11);
  EXPECT_EQ(zones[2 + 33], kKindTcp);
  EXPECT_EQ(zones[2 + 34], 32);  // names cut to 32
  FreeTransportBlock(zones);
}

TEST(LookupDatagramTest, RequestIsFifteenBytesAndReplyNamesTheSendersAddress) {
  uint8_t request[kLookupRequestBytes];
  BuildLookupRequest(request);
  const uint8_t expected[] = {0, 15, 1, 0, 'Q', 'V', ' ', 'I', 'n', 'c', ' ', '5', '.', '0', 0};
  EXPECT_EQ(0, std::memcmp(request, expected, sizeof expected));
  EXPECT_TRUE(IsLookupRequest(request, sizeof request));
  // Ten bytes end inside the identification text, which needs 4 + 11 = 15.
  EXPECT_FALSE(IsLookupRequest(request, 10));

  uint8_t reply[kLookupReplyMaxBytes];
  int length = BuildLookupReply("hostA", "10.0.0.1", reply, sizeof reply);
  EXPECT_EQ(length, 4 + 11 + 6 + 9);
  // A reply claiming another machine's address is listed at its sender's.
  uint8_t sender[4] = {192, 168, 5, 7};
  NodeEntry node;
  ASSERT_TRUE(ParseLookupReply(reply, length, sender, &node));
  EXPECT_EQ(node.name, "hostA");
  EXPECT_EQ(node.address[2], 192);
  EXPECT_EQ(node.address[5], 7);
  // A name running to the datagram's end without its zero is read within it.
  uint8_t cut[4 + 11 + 3] = {0, 200, 2, 0, 'Q', 'V', ' ', 'I', 'n', 'c', ' ', '5', '.', '0', 0, 'a', 'b', 'c'};
  // The header announces 200 bytes but 18 arrived, so the parser must stop at the length it is
  // passed and not at the announced one.
  ASSERT_TRUE(ParseLookupReply(cut, sizeof cut, sender, &node));
  EXPECT_EQ(node.name, "abc");
  EXPECT_FALSE(ParseLookupReply(cut, 4, sender, &node));
  // Byte 2 is the type, and 1 turns the reply into a request.
  cut[2] = 1;
  EXPECT_FALSE(ParseLookupReply(cut, sizeof cut, sender, &node));
  // A name too long for 100 bytes gives no reply.
  EXPECT_EQ(BuildLookupReply(std::string(80, 'n'), "10.0.0.1", reply, sizeof reply), 0);
}

TEST(LookupDatagramTest, DottedAddresses) {
  uint8_t address[4];
  // All ones is a valid address, so a failure has to show in the result and not as a special
  // address value.
  ASSERT_TRUE(ParseDottedAddress("255.255.255.255", address));
  EXPECT_EQ(DottedAddress(address), "255.255.255.255");
  for (const char* bad : {"1.2.3", "1.2.3.4.5", "1.2.3.256", "a.b.c.d", "1..2.3", ""}) {
    EXPECT_FALSE(ParseDottedAddress(bad, address)) << bad;
  }
}

TEST(ModuleSettingsTest, ReadsTheEighteenBytesInLittleEndianOrder) {
  // The bytes E8 03 read as 0x03E8, 1000, and the four bytes 20 BF 02 00 as 0x0002BF20, 180000.
  const uint8_t bytes[18] = {2, 0, 0xE8, 3, 0x60, 0xEA, 0, 0, 0x20, 0xBF, 2, 0, 0x88, 0x13, 0xD0, 7, 10, 0};
  ModuleSettings settings;
  ASSERT_TRUE(ReadModuleSettings(bytes, sizeof bytes, &settings));
  EXPECT_EQ(settings.lookupRounds, 2);
  EXPECT_EQ(settings.roundMilliseconds, 1000);
  EXPECT_EQ(settings.keepAliveMilliseconds, 60000u);
  EXPECT_EQ(settings.silenceMilliseconds, 180000u);
  EXPECT_EQ(settings.connectMilliseconds, 5000);
  EXPECT_FALSE(ReadModuleSettings(bytes, 17, &settings));
}

TEST(CharacterTableTest, WindowsToMacintoshTableMatchesTheModulesList) {
  const char* list =
      "ad b0 e2 c4 e3 c9 a0 e0 f6 e4 b2 dc ce b3 b7 b8 b9 d4 d5 d2 d3 a5 d0 d1 f7 aa ba dd cf bd c3 d9 ca c1 a2 a3 "
      "db b4 c5 a4 ac a9 bb c7 c2 c6 a8 f8 a1 b1 d7 da ab b5 a6 e1 fc de bc c8 df f0 f5 c0 cb e7 e5 cc 80 81 ae 82 "
      "e9 83 e6 e8 ed ea eb ec f9 84 f1 ee ef cd 85 fa af f4 f2 f3 86 fb fd a7 88 87 89 8b 8a 8c be 8d 8f 8e 90 91 "
      "93 92 94 95 b6 96 98 97 99 9b 9a d6 bf 9d 9c 9e 9f fe ff d8";
  std::string every;
  // Starting at 1 puts character c at index c - 1, in the mapped string too.
  for (int c = 1; c < 256; ++c) every.push_back(static_cast<char>(c));
  std::string mapped = NameToMacintosh(every);
  for (int c = 1; c < 128; ++c) EXPECT_EQ(static_cast<uint8_t>(mapped[c - 1]), c);
  for (int c = 128; c < 256; ++c) {
    // Each value takes three characters of the list, two digits and a space. Character 130 reads
    // at offset 6 and finds e2.
    unsigned value = std::stoul(std::string(list + (c - 128) * 3, 2), nullptr, 16);
    EXPECT_EQ(static_cast<uint8_t>(mapped[c - 1]), value) << c;
  }
}

}  // namespace
}  // namespace tabulo::net
