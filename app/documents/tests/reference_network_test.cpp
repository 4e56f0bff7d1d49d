// References to files another copy hosts, resolved over a real host in one
// process (the TCP stand-in of the transport on 127.0.0.1): the host's node
// answers with its own status block, the reference's zone, the whole
// network or the referring guest's own host gives the hosting node, and a
// guest's open of the file found there is admitted by the host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "hosted_files.h"
#include "reference_network.h"
#include "stored_ref_items.h"
#include "table_volumes.h"
#include "two_guests_fixture.h"

namespace tabulo::documents {
namespace {

namespace sharing = core::sharing;

// The node lists the transport module gives: the loopback host's node in
// the zones named, its status block the core's own. As the modules do, a
// node that publishes no status answers no lookup, and a status request to
// it is closed unanswered.
class LoopbackNodes : public HostTransport {
 public:
  std::vector<std::string> ZoneList(int16_t* defaultIndex) override {
    *defaultIndex = 1;
    return {"Office", "Far"};
  }
  std::vector<NodeWithFiles> NodeList(std::string* zoneName) override {
    asked.push_back("list " + *zoneName);
    std::vector<NodeWithFiles> nodes;
    if (Status().empty()) return nodes;
    for (const std::string& zone : zones)
      if (zone == *zoneName || *zoneName == "*") {
        NodeWithFiles node;
        std::memcpy(node.address, address, kNodeAddressBytes);
        node.name = "Hostess";
        nodes.push_back(node);
        break;
      }
    return nodes;
  }
  bool NodeStatus(const uint8_t* node, std::vector<uint8_t>* status) override {
    asked.push_back("status");
    if (std::memcmp(node, address, kNodeAddressBytes) != 0) return false;
    *status = Status();
    return !status->empty();
  }
  std::vector<uint8_t> Status() const {
    return NodeStatusOfSharedFiles([this](int16_t slot) { return hiddenSlot == slot; });
  }
  uint8_t address[kNodeAddressBytes] = {};
  int16_t hiddenSlot = 0;  // the host's file shared but hidden from the lists
  std::vector<std::string> zones = {"Far"};
  std::vector<std::string> asked;
};

class RemoteReferences : public sharing::testing::TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    std::memcpy(nodes_.address, address_, kNodeAddressBytes);
    orders_.mainSlot = orders_.localSlot = orders_.cacheSlot = orders_.stateSlot = NewFile("Orders.TQ5");
    orders_.scratchSlot = NewFile("Orders-scratch.TQ5");
  }

  // A reference of Orders to `name` in `zone`, as the program stores one to
  // a guest document's file.
  void Store(const std::string& name, const std::string& zone) {
    RemoteFile file;
    file.fileName = name;
    file.zoneName = zone;
    std::memset(key_, 0, sizeof key_);
    ASSERT_TRUE(StoreRemoteFileRef(&orders_, file, key_));
  }

  ResolvedFileRef Resolve(const ReferringFile& from, std::vector<OpenFileView> open = {}) {
    TransportReferenceNetwork network(&nodes_, "Office", [open] { return open; });
    ResolvedFileRef resolved;
    EXPECT_TRUE(ResolveFileRef(from, core::kCatalogFileReferences, key_, volumes_, false, nullptr, &resolved,
                               &network));
    return resolved;
  }

  // A guest's open of the file the resolution found: the host's answer.
  int16_t OpenAsGuest(const ResolvedFileRef& resolved) {
    uint16_t session = 0;
    const int16_t connected = sharing::HostConnect(resolved.hosted.nodeAddress, "Carl", &session);
    if (connected != 0) return connected;
    specs_.push_back(folder_.Spec(resolved.hosted.fileName));
    blocks_.emplace_back();
    int16_t slot = 0;
    core::StoreNewCursor(&slot);
    if (!core::StoreOpenFile(slot, &specs_.back(), &blocks_.back(), session, 0)) return core::StoreLastResult;
    return core::KindOfSlot(slot) == core::kSlotHosted ? 0 : -1;
  }

  size_t GuestsOfSharedFile() const {
    size_t count = 0;
    for (const sharing::OpenDocEntry* place : sharing::Host().files->guestTable) count += place ? 1 : 0;
    return count;
  }

  LoopbackNodes nodes_;
  TableVolumes volumes_;
  core::DocRecord orders_;
  uint8_t key_[8] = {};
};

TEST_F(RemoteReferences, AReferenceToAHostedFileHoldsItsNameAndZone) {
  Store("Shared.TQ5", "Far");
  EXPECT_EQ(StoredRefItems(&orders_, key_),
            (std::vector<std::string>{"NAME=\x0a" "Shared.TQ5", "ZONE=\x03" "Far"}));
  RemoteFile read;
  ASSERT_TRUE(GetRemoteFileRefSpec(&orders_, core::kCatalogFileReferences, key_, &read));
  EXPECT_EQ(read.fileName, "Shared.TQ5");
  EXPECT_EQ(read.zoneName, "Far");
  // Rewritten in place as a file of another zone: key and use kept.
  const std::vector<uint8_t> key(key_, key_ + 8);
  RemoteFile moved;
  moved.fileName = "Moved.TQ5";
  moved.zoneName = "*";
  ASSERT_TRUE(UpdateRemoteFileRef(&orders_, moved, key_));
  EXPECT_EQ(std::vector<uint8_t>(key_, key_ + 8), key);
  EXPECT_EQ(StoredRefItems(&orders_, key_), (std::vector<std::string>{"NAME=\x09" "Moved.TQ5", "ZONE=\x01" "*"}));
  core::ItemList list;
  ASSERT_TRUE(core::CatalogGetItems(&orders_, core::kCatalogFileReferences, key_, &list));
  EXPECT_EQ(list.useCount, 1u);
  core::ItemListDispose(&list);
  // A zone longer than the zone field is not stored.
  RemoteFile tooLong;
  tooLong.fileName = "Shared.TQ5";
  tooLong.zoneName = std::string(33, 'z');
  uint8_t other[8] = {};
  EXPECT_FALSE(StoreRemoteFileRef(&orders_, tooLong, other));
  EXPECT_EQ(other[0], 0);
}

TEST_F(RemoteReferences, TheHostingNodeIsFoundAndAdmitsTheGuest) {
  struct Case {
    const char* what;
    std::string name, zone;
    bool referringGuest;
    std::vector<std::string> asked;
  } cases[] = {
      // Another zone: its nodes, the name in another letter case.
      {"the reference's zone", "shared.tq5", "Far", false, {"list Far", "status"}},
      // This copy's zone or any zone: the whole network.
      {"this copy's zone", "Shared.TQ5", "Office", false, {"list *", "status"}},
      {"any zone, the name without its extension", "Shared", "*", false, {"list *", "status"}},
      // A guest document's files are on its own host first.
      {"the guest's own host", "Shared", "Nowhere", true, {"status", "status"}},
  };
  RemoteFile host;
  host.fileName = "Shared.TQ5";
  host.zoneName = "Far";
  host.nodeName = "Hostess";
  std::memcpy(host.nodeAddress, address_, kNodeAddressBytes);
  size_t guests = GuestsOfSharedFile();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Store(each.name, each.zone);
    nodes_.asked.clear();
    ReferringFile from{&orders_, "C:\\WORK\\Orders.TQ5"};
    if (each.referringGuest) from.host = &host;
    const ResolvedFileRef resolved = Resolve(from);
    EXPECT_EQ(resolved.result, 0);
    ASSERT_TRUE(resolved.remote);
    EXPECT_EQ(resolved.hosted.fileName, "Shared.TQ5");
    EXPECT_EQ(resolved.hosted.nodeName, "Hostess");
    EXPECT_EQ(std::memcmp(resolved.hosted.nodeAddress, address_, kNodeAddressBytes), 0);
    EXPECT_EQ(nodes_.asked, each.asked);
    EXPECT_EQ(OpenAsGuest(resolved), 0);
    EXPECT_EQ(GuestsOfSharedFile(), ++guests);
  }
}

TEST_F(RemoteReferences, AHiddenFileIsLeftOutOfTheBrowsedListsButFoundByName) {
  nodes_.hiddenSlot = sharing::Host().files->fileSlot;
  std::string zone = "*";
  // Browsing guests see no file, so not the node that offers only this one.
  EXPECT_TRUE(GetZoneNodeList(nodes_, &zone, true).empty());
  const std::vector<NodeWithFiles> all = GetZoneNodeList(nodes_, &zone, false);
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(all[0].files.size(), 1u);
  EXPECT_EQ(all[0].files[0].name, "Shared.TQ5");
  EXPECT_EQ(all[0].files[0].value, kHiddenFromLists);
  // A reference names it: found on its node and opened there.
  Store("Shared.TQ5", "Far");
  const ResolvedFileRef resolved = Resolve(ReferringFile{&orders_, "C:\\WORK\\Orders.TQ5"});
  EXPECT_EQ(resolved.result, 0);
  ASSERT_TRUE(resolved.remote);
  EXPECT_EQ(resolved.hosted.fileName, "Shared.TQ5");
  const size_t guests = GuestsOfSharedFile();
  EXPECT_EQ(OpenAsGuest(resolved), 0);
  EXPECT_EQ(GuestsOfSharedFile(), guests + 1);
}

TEST_F(RemoteReferences, AnOpenGuestDocumentAnswersWithoutTheNetwork) {
  Store("SHARED.TQ5", "Far");
  OpenFileView guest;
  guest.guest = true;
  guest.remote.fileName = "Shared.TQ5";
  guest.remote.zoneName = "Far";
  guest.remote.nodeName = "Hostess";
  std::memcpy(guest.remote.nodeAddress, address_, kNodeAddressBytes);
  const ResolvedFileRef resolved = Resolve(ReferringFile{&orders_, "C:\\WORK\\Orders.TQ5"}, {guest});
  ASSERT_TRUE(resolved.remote);
  EXPECT_TRUE(SameRemoteFile(resolved.hosted, guest.remote));
  EXPECT_TRUE(nodes_.asked.empty());
}

TEST_F(RemoteReferences, AFileNoHostOffersFallsBackBesideTheReferringFile) {
  struct Case {
    const char* what;
    std::string name, zone;
    bool withdrawn;
  } cases[] = {
      {"a name no node offers", "Missing.TQ5", "Far", false},
      {"the file withdrawn from sharing", "Shared.TQ5", "*", true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    if (each.withdrawn) sharing::Host().files->shared = false;
    Store(each.name, each.zone);
    const ResolvedFileRef resolved = Resolve(ReferringFile{&orders_, "C:\\WORK\\Orders.TQ5"});
    EXPECT_FALSE(resolved.remote);
    EXPECT_EQ(resolved.result, -43);
    EXPECT_EQ(resolved.path(), "C:\\WORK\\" + each.name);
  }
}

// A host whose files are all out of sharing publishes no status: guests
// browsing pass its node over, a guest asking it by address learns nothing,
// and its guests' sessions stay as they were. Shared again, it is found and
// admits a guest.
TEST_F(RemoteReferences, ANodeSharingNothingIsPassedOverUntilItSharesAgain) {
  sharing::SharedFile& file = *sharing::Host().files;
  const size_t guests = GuestsOfSharedFile();
  ASSERT_EQ(guests, 2u);  // Ann and Bob
  struct Case {
    const char* what;
    bool shared;
    size_t nodesListed;
    std::vector<std::string> asked;
  } cases[] = {
      {"out of sharing", false, 0, {"list *", "status"}},
      {"shared again", true, 1, {"list *", "status", "status"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    file.shared = each.shared;
    EXPECT_EQ(nodes_.Status().empty(), !each.shared);
    nodes_.asked.clear();
    std::string zone = "*";
    const std::vector<NodeWithFiles> listed = GetZoneNodeList(nodes_, &zone, false);
    ASSERT_EQ(listed.size(), each.nodesListed);
    if (!listed.empty()) {
      EXPECT_EQ(listed[0].files.size(), 1u);
    }
    RemoteFile asked;
    asked.fileName = "shared.tq5";
    std::memcpy(asked.nodeAddress, address_, kNodeAddressBytes);
    EXPECT_EQ(FindOnNode(nodes_, &asked), each.shared);
    EXPECT_EQ(asked.fileName, each.shared ? "Shared.TQ5" : "shared.tq5");
    EXPECT_EQ(nodes_.asked, each.asked);
    // Ann and Bob keep their sessions on the host throughout.
    EXPECT_EQ(GuestsOfSharedFile(), guests);
  }
  Store("Shared.TQ5", "*");
  const ResolvedFileRef resolved = Resolve(ReferringFile{&orders_, "C:\\WORK\\Orders.TQ5"});
  ASSERT_TRUE(resolved.remote);
  EXPECT_EQ(OpenAsGuest(resolved), 0);
  EXPECT_EQ(GuestsOfSharedFile(), guests + 1);
}

TEST_F(RemoteReferences, NoTransportNoNetworkQuestions) {
  Store("Shared.TQ5", "Far");
  TransportReferenceNetwork network(nullptr, "Office", [] { return std::vector<OpenFileView>(); });
  EXPECT_FALSE(network.Active());
  EXPECT_EQ(network.OwnZone(), "*");
  ResolvedFileRef resolved;
  ASSERT_TRUE(ResolveFileRef(ReferringFile{&orders_, "C:\\WORK\\Orders.TQ5"}, core::kCatalogFileReferences, key_,
                             volumes_, false, nullptr, &resolved, &network));
  EXPECT_FALSE(resolved.remote);
  EXPECT_EQ(resolved.result, -43);
  EXPECT_TRUE(nodes_.asked.empty());
}

}  // namespace
}  // namespace tabulo::documents
