// The layout order model over a file: moving the current layout from
// place 3 to the first makes the window's position 1 and the order list
// follows; unchecking it writes the not-listed marker and flag 0x2000 in
// the window's settings and in the stored settings (read as the stored
// big-endian bytes); OK without changes writes nothing beyond the current
// layout's entry; and the list made anew hides the unchecked layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_schema.h"
#include "layout_keys.h"
#include "layout_list.h"
#include "layout_order_model.h"
#include "layout_requests.h"
#include "layout_store_writer.h"
#include "node_cursor.h"
#include "storage_fixture.h"

namespace tabulo::layout {
namespace {

class LayoutOrderTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("order.TQ5");
    for (const char* name : {"A", "B", "C", "D"}) {
      uint8_t key[8];
      ASSERT_TRUE(CreateLayoutStorage(slot_, name, key));
    }
    int16_t third = 3;
    uint8_t key[8] = {};
    GetLayoutKeyByNumber(slot_, &third, key);
    ASSERT_TRUE(OpenWindowLayout(&window_, slot_, key));
    ASSERT_EQ(window_.number, 3);
  }
  void TearDown() override {
    UnloadWindowLayout(&window_);
    StorageTest::TearDown();
  }
  std::vector<std::string> Order() {
    LayoutNameList list;
    RebuildLayoutList(&list, slot_, CurrentLayoutView{}, "?", nullptr);
    std::vector<std::string> names;
    for (const LayoutListItem& item : list.items) names.push_back(item.name + (item.shown ? "" : "(hidden)"));
    return names;
  }
  // The stored settings' flags word, as the file keeps it (big-endian at byte 2).
  uint16_t StoredFlags(const uint8_t* key) {
    core::StoreKey dataKey;
    EXPECT_TRUE(LayoutDataKey(key, dataKey));
    core::NodeCursor data(slot_, dataKey);
    uint8_t bytes[64] = {};
    uint16_t length = 0;
    EXPECT_TRUE(core::StoreGetData(data.slot(), core::KeyOfByte(kSettingsItem), bytes, &length));
    EXPECT_EQ(length, 16);
    return uint16_t(bytes[2] << 8 | bytes[3]);
  }
  int16_t slot_ = 0;
  WindowLayout window_;
};

TEST_F(LayoutOrderTest, MovingAndUncheckingTheCurrentLayout) {
  LayoutOrderModel model;
  ASSERT_TRUE(ReadLayoutOrder(&model, &window_, "C"));
  ASSERT_EQ(model.rows.size(), 4u);
  EXPECT_EQ(model.selected, 2);
  EXPECT_EQ(ApplyLayoutOrder(model, &window_), 0);
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C", "D"})) << "no change, nothing written";

  MoveLayoutRow(&model, 2, 0);
  EXPECT_EQ(model.selected, 0);
  SetLayoutRowListed(&model, 0, false);
  ASSERT_TRUE(model.changed);
  ASSERT_EQ(ApplyLayoutOrder(model, &window_), 0);
  EXPECT_EQ(window_.number, 1) << "the window's position follows its layout";
  EXPECT_NE(window_.settings.viewFlags & kViewHidden, 0);
  EXPECT_EQ(StoredFlags(window_.key), kViewHidden);
  EXPECT_EQ(Order(), (std::vector<std::string>{"C(hidden)", "A", "B", "D"}));
  EXPECT_EQ(GetLayoutNumberByKey(slot_, window_.key), 1);

  // Checked again and moved to the end: the marker and the flag go.
  ASSERT_TRUE(ReadLayoutOrder(&model, &window_, "C"));
  EXPECT_FALSE(model.rows[0].listed);
  SetLayoutRowListed(&model, 0, true);
  MoveLayoutRow(&model, 0, 3);
  ASSERT_EQ(ApplyLayoutOrder(model, &window_), 0);
  EXPECT_EQ(window_.number, 4);
  EXPECT_EQ(StoredFlags(window_.key), 0);
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "D", "C"}));
  EXPECT_EQ(CountLayouts(slot_), 4);
}

}  // namespace
}  // namespace tabulo::layout
