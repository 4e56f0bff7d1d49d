// Node lists and the search for a file's host over a transport double: the
// records read byte by byte, nodes that offer nothing dropped, marked files
// hidden, the dialog's rows, rows picked by index and by name, and the
// search by node address, zone, other name and any zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host_search.h"

namespace tabulo::documents {
namespace {

std::vector<uint8_t> Address(uint8_t last) {
  std::vector<uint8_t> address(kNodeAddressBytes, 0);
  address[1] = 2;
  address[2] = 10, address[3] = 0, address[4] = 0, address[5] = last;
  return address;
}

// A status block: the header, then each file's Pascal name and value.
std::vector<uint8_t> Status(uint8_t flags, uint8_t icon, const std::vector<std::pair<std::string, uint32_t>>& files) {
  std::vector<uint8_t> status = {flags, icon};
  for (const auto& [name, value] : files) {
    uint8_t entry[kStatusEntryBytes] = {uint8_t(name.size())};
    std::memcpy(entry + 1, name.data(), name.size());
    entry[32] = uint8_t(value >> 24), entry[33] = uint8_t(value >> 16), entry[34] = uint8_t(value >> 8);
    entry[35] = uint8_t(value);
    status.insert(status.end(), entry, entry + kStatusEntryBytes);
  }
  return status;
}

const std::string kBranch = "Branch Office With A Very Long Node";  // the name cut to 35

struct FakeNode {
  std::string zone, name;
  uint8_t last;
  bool answers;
  std::vector<uint8_t> status;
};

class FakeTransport : public HostTransport {
 public:
  std::vector<FakeNode> nodes;
  std::vector<std::string> listed;  // the zones asked for
  int statusCalls = 0;

  std::vector<std::string> ZoneList(int16_t* defaultIndex) override {
    *defaultIndex = 1;
    return {"Local Hosts", "10.0.0.1"};
  }
  std::vector<NodeWithFiles> NodeList(std::string* zoneName) override {
    listed.push_back(*zoneName);
    // The list as the module hands it: a count and 76-byte entries.
    std::vector<uint8_t> block(2);
    uint16_t count = 0;
    for (const FakeNode& node : nodes) {
      if (*zoneName != "*" && node.zone != *zoneName) continue;
      uint8_t entry[kNodeRecordBytes] = {};
      std::vector<uint8_t> address = Address(node.last);
      std::memcpy(entry, address.data(), kNodeAddressBytes);
      // The length byte as given; the characters as far as the entry holds them.
      entry[36] = uint8_t(node.name.size());
      std::memcpy(entry + 37, node.name.data(), std::min(node.name.size(), size_t(kNodeRecordBytes - 37)));
      block.insert(block.end(), entry, entry + kNodeRecordBytes);
      ++count;
    }
    std::memcpy(block.data(), &count, 2);
    return ParseNodeList(block.data());
  }
  bool NodeStatus(const uint8_t* address, std::vector<uint8_t>* status) override {
    ++statusCalls;
    for (const FakeNode& node : nodes)
      if (std::memcmp(Address(node.last).data(), address, kNodeAddressBytes) == 0 && node.answers) {
        *status = node.status;
        return true;
      }
    return false;
  }
};

FakeTransport Network() {
  FakeTransport network;
  network.nodes = {
      {"Local Hosts", "Accounts", 1, true, Status(0, 2, {{"Ledger.TQ5", 0}, {"Hidden.TQ5", 7}})},
      {"Local Hosts", "Idle", 2, true, Status(0, 1, {})},
      {"Local Hosts", "Kiosk", 3, true, Status(1, 3, {})},
      {"Local Hosts", "Silent", 4, false, {}},
      {"Branch", "Branch Office With A Very Long Node Name", 5, true,
       Status(0, 9, {{"Sales", 0}, {"A Name Of Thirty-Two Characters!", 0}})},
  };
  return network;
}

TEST(HostSearch, RecordsAreReadAsTheTransportHandsThem) {
  uint8_t zones[2 + 2 * kZoneRecordBytes] = {};
  uint16_t count = 2;
  std::memcpy(zones, &count, 2);
  std::memcpy(zones + 2, "\x0bLocal Hosts", 12);
  zones[2 + 33] = 2;
  std::memcpy(zones + 2 + kZoneRecordBytes, "\x04Zone", 5);
  EXPECT_EQ(ParseZoneList(zones), (std::vector<std::string>{"Local Hosts", "Zone"}));
  EXPECT_TRUE(ParseZoneList(nullptr).empty());

  FakeTransport network = Network();
  std::string zone = "Branch";
  std::vector<NodeWithFiles> nodes = network.NodeList(&zone);
  ASSERT_EQ(nodes.size(), 1u);
  // The name is read as at most 35 characters; the address block whole.
  EXPECT_EQ(nodes[0].name, std::string("Branch Office With A Very Long Node Name").substr(0, 35));
  EXPECT_EQ(std::vector<uint8_t>(nodes[0].address, nodes[0].address + kNodeAddressBytes), Address(5));
  std::vector<uint8_t> status = Status(1, 2, {{"Ledger.TQ5", 0x01020304}});
  ParseNodeStatus(status.data(), int(status.size()), &nodes[0]);
  ASSERT_EQ(nodes[0].files.size(), 1u);
  EXPECT_EQ(nodes[0].files[0].name, "Ledger.TQ5");
  EXPECT_EQ(nodes[0].files[0].value, 0x01020304u);
  EXPECT_TRUE(nodes[0].listedWithoutFiles());
  // A partial entry at the end is not read.
  status.resize(status.size() - 1);
  ParseNodeStatus(status.data(), int(status.size()), &nodes[0]);
  EXPECT_TRUE(nodes[0].files.empty());
}

TEST(HostSearch, ZoneListsKeepNodesThatOfferSomething) {
  FakeTransport network = Network();
  std::string zone = "Local Hosts";
  std::vector<NodeWithFiles> nodes = GetZoneNodeList(network, &zone, false);
  // Idle offers nothing, Silent does not answer; Kiosk is listed without files.
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].name, "Accounts");
  EXPECT_EQ(nodes[1].name, "Kiosk");
  EXPECT_EQ(nodes[0].files.size(), 2u);
  nodes = GetZoneNodeList(network, &zone, true);
  ASSERT_EQ(nodes[0].files.size(), 1u);
  EXPECT_EQ(nodes[0].files[0].name, "Ledger.TQ5");
  // A node whose only file is hidden goes with it.
  network.nodes[0].status = Status(0, 2, {{"Hidden.TQ5", 1}});
  nodes = GetZoneNodeList(network, &zone, true);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].name, "Kiosk");
}

TEST(HostSearch, RowsAndPicks) {
  FakeTransport network = Network();
  std::string zone = "*";
  std::vector<NodeWithFiles> nodes = GetZoneNodeList(network, &zone, false);
  std::vector<HostRow> rows = HostRows(nodes);
  const struct {
    bool isNode;
    std::string text;
    int icon;
  } kRows[] = {{true, "Accounts", 2},
               {false, "Ledger.TQ5", kHostedFileIcon},
               {false, "Hidden.TQ5", kHostedFileIcon},
               {true, "Kiosk", 3},
               {true, std::string("Branch Office With A Very Long Node Name").substr(0, 35), 0},
               {false, "Sales", kHostedFileIcon},
               {false, "A Name Of Thirty-Two Characters", kHostedFileIcon}};
  ASSERT_EQ(rows.size(), std::size(kRows));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].isNode, kRows[i].isNode);
    EXPECT_EQ(rows[i].text, kRows[i].text);
    EXPECT_EQ(rows[i].icon, kRows[i].icon);
  }
  RemoteFile file;
  bool nodeChosen = true;
  ASSERT_TRUE(FindInNodeList(2, nodes, false, &file, &nodeChosen));
  EXPECT_EQ(file.fileName, "Hidden.TQ5");
  EXPECT_EQ(file.nodeName, "Accounts");
  EXPECT_EQ(file.nodeAddress[5], 1);
  EXPECT_FALSE(nodeChosen);
  // Node rows: only with the switch, and only a node listed without files.
  EXPECT_FALSE(FindInNodeList(0, nodes, true, &file));
  EXPECT_FALSE(FindInNodeList(3, nodes, false, &file));
  ASSERT_TRUE(FindInNodeList(3, nodes, true, &file, &nodeChosen));
  EXPECT_TRUE(nodeChosen);
  EXPECT_EQ(file.nodeName, "Kiosk");
  EXPECT_FALSE(FindInNodeList(7, nodes, false, &file));
  // By name: letter case ignored, both names cut to 31 characters.
  const struct {
    std::string name, found, node;
  } kNames[] = {{"ledger.tq5", "Ledger.TQ5", "Accounts"},
                {"A NAME OF THIRTY-TWO CHARACTERS?", "A Name Of Thirty-Two Characters", nodes[2].name},
                {"Ledger", "", ""}};
  for (const auto& c : kNames) {
    SCOPED_TRACE(c.name);
    RemoteFile byName;
    byName.fileName = c.name;
    EXPECT_EQ(FindInNodeList(-1, nodes, false, &byName), !c.found.empty());
    if (!c.found.empty()) {
      EXPECT_EQ(byName.fileName, c.found);
      EXPECT_EQ(byName.nodeName, c.node);
    }
  }
}

TEST(HostSearch, FindFileHost) {
  const struct {
    std::string name, zone;
    bool tryOther, fromDisk;
    uint8_t nodeFirst;
    bool found;
    std::string fileAfter, nodeAfter, zoneAfter;
    std::vector<std::string> zonesListed;
  } kCases[] = {
      {"Ledger.TQ5", "Local Hosts", false, false, 0, true, "Ledger.TQ5", "Accounts", "Local Hosts", {"Local Hosts"}},
      // The other form of the name, on the same list.
      {"Sales.TQ5", "Branch", true, false, 0, true, "Sales", kBranch, "Branch", {"Branch"}},
      {"Sales.TQ5", "Branch", false, false, 0, false, "Sales.TQ5", "", "Branch", {"Branch"}},
      // A zone from the file's own block that lacks it: any zone next.
      {"Sales", "Local Hosts", false, true, 0, true, "Sales", kBranch, "*", {"Local Hosts", "*"}},
      {"Sales", "Local Hosts", false, false, 0, false, "Sales", "", "Local Hosts", {"Local Hosts"}},
      {"Sales", "Home", false, true, 0, false, "Sales", "", "Home", {"Home"}},
      {"Missing", "*", false, true, 0, false, "Missing", "", "*", {"*"}},
      // A known node is asked first and alone.
      {"Ledger.TQ5", "Branch", false, false, 1, true, "Ledger.TQ5", "Accounts", "Branch", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name + " in " + c.zone);
    FakeTransport network = Network();
    RemoteFile file;
    file.fileName = c.name;
    file.zoneName = c.zone;
    if (c.nodeFirst != 0) {
      std::vector<uint8_t> address = Address(c.nodeFirst);
      std::memcpy(file.nodeAddress, address.data(), kNodeAddressBytes);
      file.nodeName = "Accounts";
    }
    EXPECT_EQ(FindFileHost(network, &file, c.tryOther, c.fromDisk, "Home", "TQ5"), c.found);
    EXPECT_EQ(file.fileName, c.fileAfter);
    EXPECT_EQ(file.nodeName, c.nodeFirst != 0 ? "Accounts" : c.nodeAfter);
    EXPECT_EQ(file.zoneName, c.zoneAfter);
    EXPECT_EQ(network.listed, c.zonesListed);
    if (!c.found && c.nodeFirst == 0) {
      EXPECT_EQ(file.nodeAddress[5], 0);
    }
  }
}

TEST(HostSearch, HostSessionsAreSharedByTheGuestDocumentsOfANode) {
  std::vector<uint8_t> a = Address(7), b = Address(8), none(kNodeAddressBytes, 0);
  int connects = 0;
  auto connect = [&connects](const uint8_t* address) { return uint16_t(++connects == 1 && address[5] == 8 ? 40 : 0); };
  bool opened = true;
  EXPECT_EQ(FindHostSession(none.data(), {}, connect, &opened), 0) << "no node: no session";
  EXPECT_FALSE(opened);
  EXPECT_EQ(connects, 0);
  // A guest document of node A lends its session; node B gets a new one.
  const std::vector<GuestSessionUse> open = {{a.data(), 31}};
  EXPECT_EQ(FindHostSession(a.data(), open, connect, &opened), 31);
  EXPECT_FALSE(opened);
  EXPECT_EQ(FindHostSession(b.data(), open, connect, &opened), 40);
  EXPECT_TRUE(opened);
  EXPECT_EQ(FindHostSession(b.data(), open, connect, &opened), 0) << "a refused connection";
  EXPECT_FALSE(opened);
  EXPECT_EQ(connects, 2);
  // Closing one of two documents of a node keeps the session; the last lets it go.
  EXPECT_FALSE(HostSessionUnused(31, {{a.data(), 31}}));
  EXPECT_TRUE(HostSessionUnused(31, {{b.data(), 40}}));
  EXPECT_TRUE(HostSessionUnused(31, {}));
  EXPECT_FALSE(HostSessionUnused(0, {}));
  // The network's shut-down lets each session go once.
  EXPECT_EQ(SessionsInUse({{a.data(), 31}, {b.data(), 40}, {a.data(), 31}, {none.data(), 0}}),
            (std::vector<uint16_t>{31, 40}));
  EXPECT_TRUE(SessionsInUse({}).empty());
}

}  // namespace
}  // namespace tabulo::documents
