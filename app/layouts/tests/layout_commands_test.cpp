// New, Duplicate and Delete Layout on a local file, with the window's
// layout list patched item by item: the new layout's name (the prefix and
// the count + 1) and its one body of 234 points; two duplicates named
// apart within 63 characters (also from a 63-character name); deleting the
// last layout in the order shows the new last one; pictures' values gain a
// use with a copy and lose it with a delete; the only layout is
// refused with 3410 (the window's count of 1 greys Delete Layout); a layout added by someone else
// is listed as "?" until named, and a list whose count differs is rebuilt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "key_schema.h"
#include "layout_commands.h"
#include "layout_keys.h"
#include "layout_list_items.h"
#include "layout_requests.h"
#include "layout_storage_copies.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "storage_fixture.h"

namespace tabulo::layout {
namespace {

const LayoutCommandTexts kTexts{"Layout #", "Untitled", "Copy"};

class RecordingHost : public LayoutCommandHost {
 public:
  explicit RecordingHost(WindowLayout* layout) : layout_(layout) {}
  bool MayEdit() override { return mayEdit; }
  bool Ask(int16_t code) override {
    asked.push_back(code);
    return answer;
  }
  void ShowAlert(int16_t code) override { alerts.push_back(code); }
  void GoToLayout(uint8_t* key) override { SwitchToLayout(layout_, key); }
  void ChangePictureUse(const uint8_t* pictureKey, bool added) override {
    uses.push_back((added ? "+" : "-") + std::to_string(pictureKey[pictureKey[0]]));
  }
  bool mayEdit = true, answer = true;
  std::vector<int16_t> asked, alerts;
  std::vector<std::string> uses;

 private:
  WindowLayout* layout_;
};

class LayoutCommandsTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("commands.TQ5");
  }
  void TearDown() override {
    UnloadWindowLayout(&window_);
    StorageTest::TearDown();
  }
  void Open(const std::vector<std::string>& names) {
    uint8_t key[8];
    for (const std::string& name : names) ASSERT_TRUE(CreateLayoutStorage(slot_, name, key));
    ASSERT_TRUE(OpenWindowLayout(&window_, slot_, nullptr));
    CurrentLayoutList(&list_, &window_, kTexts.unnamedLayout);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const LayoutListItem& item : list_.list.items) names.push_back(item.name);
    return names;
  }
  // The names as a list made anew from the file reads them.
  std::vector<std::string> StoredNames() {
    LayoutNameList fresh;
    RebuildLayoutList(&fresh, slot_, CurrentLayoutView{}, kTexts.unnamedLayout, nullptr);
    std::vector<std::string> names;
    for (const LayoutListItem& item : fresh.items) names.push_back(item.name);
    return names;
  }
  int16_t slot_ = 0;
  WindowLayout window_;
  WindowLayoutList list_;
};

TEST_F(LayoutCommandsTest, NewLayoutIsNamedByTheCountAndHasOneBody) {
  Open({"Form", "List", "Report"});
  RecordingHost host(&window_);
  ASSERT_EQ(NewLayoutCommand(&window_, &list_, host, kTexts), 0);
  EXPECT_EQ(window_.layoutCount, 4);
  EXPECT_EQ(window_.number, 4) << "the window shows the new layout";
  EXPECT_EQ(Names(), (std::vector<std::string>{"Form", "List", "Report", "Layout #4"}));
  EXPECT_EQ(StoredNames(), Names()) << "the patched list equals the file's";
  ASSERT_EQ(window_.parts.size(), 1u);
  EXPECT_EQ(window_.parts[0].type, kBody);
  EXPECT_EQ(window_.parts[0].height, kBlankBodyHeight);
  EXPECT_EQ(window_.parts[0].height, 234);
  int16_t objects = -1;
  LookupLayoutEntry(window_.id, &objects);
  EXPECT_EQ(objects, 0);
}

TEST_F(LayoutCommandsTest, DuplicatingTwiceGivesTwoDistinctNamesOfAtMost63Characters) {
  const std::string longName(63, 'N');
  struct Case {
    std::string name;
    std::string first, second;
  };
  const Case cases[] = {
      {"Form", "Form Copy", "Form Copy2"},
      {longName, std::string(58, 'N') + " Copy", std::string(57, 'N') + " Copy2"},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    UnloadWindowLayout(&window_);
    window_ = WindowLayout{};
    list_ = WindowLayoutList{};
    slot_ = NewFile("duplicate" + std::to_string(++file) + ".TQ5");
    Open({c.name});
    RecordingHost host(&window_);
    uint8_t original[8];
    std::memcpy(original, window_.key, sizeof window_.key);
    ASSERT_EQ(DuplicateLayoutCommand(&window_, &list_, host, kTexts), 0);
    SwitchToLayout(&window_, original);
    ASSERT_EQ(DuplicateLayoutCommand(&window_, &list_, host, kTexts), 0);
    const std::vector<std::string> names = StoredNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], c.first);
    EXPECT_EQ(names[2], c.second);
    EXPECT_NE(names[1], names[2]);
    for (const std::string& name : names) EXPECT_LE(name.size(), 63u);
    EXPECT_EQ(Names(), names);
    // The copy's data came along: its settings and parts as the original's.
    LayoutSettings a, b;
    uint8_t copy[8] = {};
    int16_t number = 3;
    GetLayoutKeyByNumber(slot_, &number, copy);
    ASSERT_TRUE(ReadLayoutSettings(slot_, original, &a));
    ASSERT_TRUE(ReadLayoutSettings(slot_, copy, &b));
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  }
}

TEST_F(LayoutCommandsTest, DeletingTheLastLayoutShowsTheNewLastAndTheOnlyLayoutIsRefused) {
  Open({"One", "Two", "Three"});
  RecordingHost host(&window_);
  int16_t number = 3;
  uint8_t key[8] = {};
  GetLayoutKeyByNumber(slot_, &number, key);
  SwitchToLayout(&window_, key);
  ASSERT_EQ(window_.number, 3);

  host.answer = false;
  EXPECT_EQ(DeleteLayoutCommand(&window_, &list_, host, true, kTexts), 1) << "no to the question";
  EXPECT_EQ(host.asked, std::vector<int16_t>{kDeleteLayoutQuestion});
  EXPECT_EQ(CountLayouts(slot_), 3);

  host.answer = true;
  ASSERT_EQ(DeleteLayoutCommand(&window_, &list_, host, true, kTexts), 0);
  EXPECT_EQ(window_.layoutCount, 2);
  EXPECT_EQ(window_.number, 2) << "the new last layout";
  EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(StoredNames(), Names());
  EXPECT_FALSE(IsStoredLayout(slot_, key));
  core::StoreKey dataKey;
  ASSERT_TRUE(LayoutDataKey(key, dataKey));
  EXPECT_FALSE(core::NodeCursor(slot_, dataKey).open()) << "its data went with it";

  // The first of two: the order closes up and the next layout is shown.
  number = 1;
  GetLayoutKeyByNumber(slot_, &number, key);
  SwitchToLayout(&window_, key);
  ASSERT_EQ(DeleteLayoutCommand(&window_, &list_, host, false, kTexts), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"Two"});
  EXPECT_EQ(window_.number, 1);
  EXPECT_EQ(CountLayouts(slot_), 1);
  EXPECT_EQ(window_.layoutCount, 1) << "the count the menu greys Delete Layout by";

  EXPECT_EQ(DeleteLayoutCommand(&window_, &list_, host, false, kTexts), kLastLayoutNotDeleted);
  EXPECT_EQ(host.alerts, std::vector<int16_t>{kLastLayoutNotDeleted});
  EXPECT_EQ(CountLayouts(slot_), 1);
  EXPECT_EQ(window_.number, 1);

  host.mayEdit = false;
  EXPECT_EQ(DuplicateLayoutCommand(&window_, &list_, host, kTexts), 1) << "the editing phase refused";
  EXPECT_EQ(CountLayouts(slot_), 1);
}

// Two picture objects (values 7 and 9) and a rectangle: a duplicate adds a
// use of each picture's value, deleting that copy gives them back.
TEST_F(LayoutCommandsTest, PicturesGainAUseWithADuplicateAndLoseItWithADelete) {
  uint8_t key[8];
  ASSERT_TRUE(CreateLayoutStorage(slot_, "Pictures", key));
  {
    StoredLayoutWriter writer(slot_, key);
    for (uint8_t value : {7, 0, 9}) {
      LayoutObjectRecord record{};
      record.objectType = value == 0 ? uint8_t(kRectangle) : uint8_t(kPictureObject);
      record.bounds = LayoutRect{10, 10, 40, 40};
      record.portalIndex = -1;
      if (value != 0) {
        record.styleKey[0] = 2;
        record.styleKey[1] = 1;
        record.styleKey[2] = value;
      }
      writer.AddObject(record, nullptr, "");
    }
    ASSERT_TRUE(writer.Finish());
  }
  ASSERT_TRUE(OpenWindowLayout(&window_, slot_, key));
  RecordingHost host(&window_);
  ASSERT_EQ(DuplicateLayoutCommand(&window_, &list_, host, kTexts), 0);
  EXPECT_EQ(host.uses, (std::vector<std::string>{"+7", "+9"}));
  ASSERT_EQ(DeleteLayoutCommand(&window_, &list_, host, false, kTexts), 0);
  EXPECT_EQ(host.uses, (std::vector<std::string>{"+7", "+9", "-7", "-9"}));
  EXPECT_EQ(CountLayouts(slot_), 1);
}

TEST_F(LayoutCommandsTest, ListItemsArePatchedOrRebuiltAndNamesFoundByKeyOrNumber) {
  Open({"Form", "-", ""});
  uint8_t other[8];
  // Another user's new layout, known by its count before its list entry is there.
  ASSERT_TRUE(CreateLayoutStorage(slot_, "Theirs", other));
  core::StoreKey entryKey;
  ASSERT_TRUE(LayoutListEntryKey(other, entryKey));
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(slot_, entryKey)), kEngineNoErr);
  ++window_.layoutCount;
  UpdateLayoutListItem(&list_, &window_, other, window_.layoutCount, false, kTexts.unnamedLayout);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Form", "-", "Untitled", "?"}));
  EXPECT_EQ(GetLayoutNameInList(&list_, &window_, other, 0, kTexts.unnamedLayout), "")
      << "a layout without its list entry is not found by its key";
  EXPECT_EQ(GetLayoutNameInList(&list_, &window_, window_.key, 0, kTexts.unnamedLayout), "Form");
  EXPECT_EQ(GetLayoutNameInList(&list_, &window_, nullptr, 3, kTexts.unnamedLayout), "Untitled");
  EXPECT_EQ(GetLayoutNameInList(&list_, &window_, nullptr, 9, kTexts.unnamedLayout), "");
  const uint8_t missing[3] = {2, 1, 99};
  EXPECT_EQ(GetLayoutNameInList(&list_, &window_, missing, 0, kTexts.unnamedLayout), "");

  // The current layout's unpublished hidden flag wins while the window holds its lock.
  window_.lockHeld = true;
  window_.settings.viewFlags |= kViewHidden;
  UpdateLayoutListItem(&list_, &window_, window_.key, window_.number, false, kTexts.unnamedLayout);
  EXPECT_FALSE(IsLayoutShownInMenu(&list_, &window_, window_.number, kTexts.unnamedLayout));
  EXPECT_TRUE(IsLayoutShownInMenu(&list_, &window_, 2, kTexts.unnamedLayout));
  EXPECT_FALSE(IsLayoutShownInMenu(&list_, &window_, 0, kTexts.unnamedLayout));
  EXPECT_FALSE(IsLayoutShownInMenu(&list_, &window_, 5, kTexts.unnamedLayout));
  window_.lockHeld = false;
  window_.settings.viewFlags &= uint16_t(~kViewHidden);

  // Two more than the list holds: patched no more, made anew from the file.
  uint8_t more[8];
  ASSERT_TRUE(CreateLayoutStorage(slot_, "Fifth", more));
  ASSERT_TRUE(CreateLayoutStorage(slot_, "Sixth", more));
  window_.layoutCount += 2;
  UpdateLayoutListItem(&list_, &window_, more, window_.layoutCount, false, kTexts.unnamedLayout);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Form", "-", "Untitled", "Untitled", "Fifth", "Sixth"}));
  EXPECT_EQ(window_.layoutCount, 6);
}

}  // namespace
}  // namespace tabulo::layout
