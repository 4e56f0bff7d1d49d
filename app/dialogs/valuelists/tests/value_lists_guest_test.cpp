// Value lists edited by guests of a hosted file, over the TCP stand-in of
// the transport on 127.0.0.1: the first guest to open the lists holds the
// kind's lock on the host and a second guest is refused with 305 naming
// her; after Done the first guest's order is in the host's file and the
// host and the other guest have the catalog notice, and the other guest's
// menus of value-list names follow the host's order; an edit that changed
// nothing sends none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "sharing/change_notices.h"
#include "sharing/network_session.h"
#include "two_guests_fixture.h"
#include "value_list_catalog.h"
#include "value_list_menu.h"

namespace tabulo::valuelists {
namespace {

using namespace tabulo::core;
using catalog_list::kLockRefusedAlert;
using catalog_list::RefusedLockHolder;

using sharing::testing::KeyBytes;
using sharing::testing::RecordedNotice;
using sharing::testing::RecordedNotices;

class GuestValueLists : public sharing::testing::TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    hostDocument_.mainSlot = hostDocument_.localSlot = hostDocument_.cacheSlot = hostDocument_.scratchSlot = hostSlot_;
    ASSERT_TRUE(CatalogCheckKinds(&hostDocument_));
    sharing::AddNoticeDocument(&hostDocument_);
    for (auto [document, slot, name] : {std::tuple{&annDocument_, annSlot_, "Ann"}, std::tuple{&bobDocument_, bobSlot_, "Bob"}}) {
      MakeDocument(document, slot, name);
      document->localSlot = document->scratchSlot;
      ASSERT_TRUE(CatalogCheckKinds(document));
    }
    sharing::testing::RecordNotices();
  }
  void TearDown() override {
    sharing::SetOtherNoticeProc(nullptr);
    sharing::RemoveNoticeDocument(&hostDocument_);
    TwoGuests::TearDown();
  }

  static std::vector<std::string> Names(const ValueListCatalog& catalog) {
    std::vector<std::string> names;
    for (int row = 0; row < catalog.RowCount(); ++row) names.push_back(catalog.NameAt(row));
    return names;
  }
  // The names in the order the host's file keeps for the kind.
  std::vector<std::string> HostOrder() {
    std::vector<std::string> names;
    for (const catalog_list::CatalogId& id : catalog_list::StoredCatalogOrder(&hostDocument_, kCatalogValueLists)) {
      uint8_t name[256] = {};
      CatalogGetNameEntry(hostSlot_, kCatalogValueLists, id.key, name);
      names.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    return names;
  }
  int NoticesTo(const DocRecord* document) {
    int count = 0;
    for (const RecordedNotice& notice : RecordedNotices())
      if (notice.document == document) {
        EXPECT_EQ(notice.type, sharing::kNoticeCatalog);
        EXPECT_EQ(notice.data, KeyBytes(CatalogKindPrefix(kCatalogValueLists)));
        ++count;
      }
    return count;
  }

  DocRecord hostDocument_;
};

TEST_F(GuestValueLists, ASecondGuestIsRefusedAndTheHostHasTheOrderAndTheNoticeAfterDone) {
  {
    // The host's own user makes a list before the guests edit.
    ValueListCatalog host(&hostDocument_);
    int16_t alert = 0;
    ASSERT_TRUE(host.Load(&alert));
    ASSERT_EQ(host.Add("Sizes", {}, "S\rM\rL"), 0);
    EXPECT_EQ(host.Close(), 0);
  }
  EXPECT_TRUE(RecordedNotices().empty()) << "a file opened here tells no host";
  {
    ValueListCatalog ann(&annDocument_);
    int16_t alert = 0;
    ASSERT_TRUE(ann.Load(&alert));
    EXPECT_EQ(Names(ann), std::vector<std::string>{"Sizes"}) << "the host's lists taken at the start";

    ValueListCatalog bob(&bobDocument_);
    EXPECT_FALSE(bob.Load(&alert));
    EXPECT_EQ(alert, kLockRefusedAlert);
    EXPECT_EQ(RefusedLockHolder(), "Ann");
    EXPECT_FALSE(bob.loaded());

    ASSERT_EQ(ann.Add("Colours", {}, "Red\rGreen"), 1);
    ann.MoveRow(1, 0);
    EXPECT_TRUE(ann.modified());
    EXPECT_EQ(ann.Close(), 0);
  }
  sharing::PollNetwork(0);  // Bob's copy takes its attention messages
  EXPECT_EQ(HostOrder(), (std::vector<std::string>{"Colours", "Sizes"}));
  EXPECT_EQ(NoticesTo(&hostDocument_), 1) << "the host has the notice";
  EXPECT_EQ(NoticesTo(&bobDocument_), 1);
  EXPECT_EQ(NoticesTo(&annDocument_), 0) << "not sent back to the one who changed it";
  // Bob's menus of value-list names follow the host's order.
  std::vector<std::string> menu;
  for (const ValueListMenuItem& item : ValueListMenuItems(&bobDocument_, false)) menu.push_back(item.text);
  EXPECT_EQ(menu, (std::vector<std::string>{"Colours", "Sizes"}));

  // The lock was given back: Bob now edits, sees Ann's order, changes nothing.
  RecordedNotices().clear();
  {
    ValueListCatalog bob(&bobDocument_);
    int16_t alert = 0;
    ASSERT_TRUE(bob.Load(&alert));
    EXPECT_EQ(Names(bob), (std::vector<std::string>{"Colours", "Sizes"}));
    EXPECT_FALSE(bob.modified());
    EXPECT_EQ(bob.Close(), 0);
  }
  sharing::PollNetwork(0);
  EXPECT_TRUE(RecordedNotices().empty()) << "nothing changed, nothing told";

  // A stored change alone (no row added, moved or deleted) is told too.
  {
    ValueListCatalog bob(&bobDocument_);
    int16_t alert = 0;
    ASSERT_TRUE(bob.Load(&alert));
    ASSERT_TRUE(bob.Store(1, "Sizes", {}, "S\rM\rL\rXL"));
    EXPECT_EQ(bob.Close(), 0);
  }
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesTo(&hostDocument_), 1);
  EXPECT_EQ(NoticesTo(&annDocument_), 1);
  std::string values;
  ASSERT_TRUE(ReadValueListText(&hostDocument_, catalog_list::StoredCatalogOrder(&hostDocument_, kCatalogValueLists)[1].key,
                                &values));
  EXPECT_EQ(values, "S\rM\rL\rXL");
}

}  // namespace
}  // namespace tabulo::valuelists
