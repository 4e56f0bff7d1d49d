// Table view's header: the ELF hash and the sort entry map with its
// archive, column selection with Shift and Command around the anchor, the
// width an edge drag gives, the sort order built from selected columns
// (previous directions kept, globals and containers left out, summaries
// alone giving none, the window's copy made from the file's order), the
// direction toggle, the column menu's value-list items (names shown with
// their ampersands, commands by place, the 256th list and past it sharing
// the last id, a command naming its list's key, other commands and places
// past the lists naming none), the column width dialog's units, and the
// index build that makes the variant anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "column_width_model.h"
#include "layout_indexes.h"
#include "layout_object_store.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "usage_index.h"
#include "fields/field_area.h"
#include "sort_order_store.h"
#include "sorting/found_set_sort.h"
#include "storage_fixture.h"
#include "table_sort.h"
#include "table_variant.h"

namespace tabulo::browse {
namespace {

using layout::LayoutObjectRecord;

LayoutObjectRecord Column(uint8_t keyByte, uint8_t storageKind = core::kStandardField, uint8_t dataType = 1) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = layout::kFieldObject;
  r.objectFlags = layout::kColumnObjectFlag;
  r.kind.field.storageKind = storageKind;
  r.kind.field.dataType = dataType;
  r.tail.field.fieldKey[0] = 2;
  r.tail.field.fieldKey[1] = 1;
  r.tail.field.fieldKey[2] = keyByte;
  return r;
}

std::vector<int> Selected(const std::vector<LayoutObjectRecord>& columns) {
  std::vector<int> selected;
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].stateFlags & layout::kColumnSelected) selected.push_back(int(i));
  return selected;
}

TEST(SortEntryMapTest, HashesAsTheSystemVObjectFormatAndArchives) {
  // Values of the hash as Python computes it over the same bytes.
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t hash;
  };
  for (const Case& c : {Case{{}, 0}, Case{{'a'}, 0x61}, Case{{2, 1, 7, 0}, 0x2170},
                        Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0xAEEAB4F}})
    EXPECT_EQ(SortEntryMap::ElfHash(c.bytes.data(), c.bytes.size()), c.hash);
  SortEntryMap map;
  const uint8_t none[1] = {0}, related[3] = {2, 1, 9};
  std::vector<SortEntryKey> keys;
  for (uint8_t n = 1; n <= 25; ++n) {
    const uint8_t field[3] = {2, 1, n};
    keys.push_back(SortEntryMap::KeyOf(field, n % 2 ? none : related));
    core::SortSpec entry{};
    entry.options = n;
    map.Put(keys.back(), entry);
  }
  EXPECT_EQ(keys[0][0], 4) << "field key and empty relationship key";
  EXPECT_EQ(keys[1][0], 6);
  const std::string archive = map.Archive();
  EXPECT_EQ(archive.size(), 4u + 25u * 36u);
  SortEntryMap back;
  ASSERT_TRUE(back.Unarchive(archive));
  for (size_t i = 0; i < keys.size(); ++i) {
    core::SortSpec entry{};
    ASSERT_TRUE(back.Get(keys[i], &entry));
    EXPECT_EQ(entry.options, i + 1);
  }
  EXPECT_FALSE(back.Unarchive(archive.substr(0, archive.size() - 1)));
}

TEST(ColumnSelectionTest, ShiftAndCommandWorkAroundTheAnchor) {
  std::vector<LayoutObjectRecord> columns(6, Column(1));
  struct Step {
    int16_t column;
    bool shift, command;
    std::vector<int> selected;
    int16_t anchor;
  };
  int16_t anchor = -1;
  const Step steps[] = {
      {1, false, false, {1}, 1},           // a plain click selects one
      {4, true, false, {1, 2, 3, 4}, 4},   // Shift: from the anchor to the click
      {2, true, false, {2, 3, 4}, 2},      // Shift again: the range from the last anchor
      {0, false, true, {0, 2, 3, 4}, 0},   // Command adds one
      {3, false, true, {0, 2, 4}, 3},      // Command on a selected one takes it away
      {4, false, false, {0, 2, 4}, 4},     // a plain click on a selected one changes nothing
      {5, false, false, {5}, 5},
  };
  for (const Step& s : steps) {
    SelectColumnsOnClick(columns.data(), int16_t(columns.size()), s.column, s.shift, s.command, &anchor);
    EXPECT_EQ(Selected(columns), s.selected) << "click on " << s.column;
    EXPECT_EQ(anchor, s.anchor);
  }
  EXPECT_TRUE(ClearColumnSelection(columns.data(), int16_t(columns.size()), &anchor, true));
  EXPECT_EQ(anchor, -1);
  EXPECT_FALSE(AnyColumnSelected(columns.data(), int16_t(columns.size())));
}

TEST(ColumnSelectionTest, AnEdgeDraggedPastItsLeftLeavesTwoPoints) {
  struct Case {
    int16_t width;
    int32_t moved;
    int16_t result;
  };
  for (const Case& c : {Case{120, 30, 150}, Case{120, -119, 1}, Case{120, -120, 2}, Case{120, -500, 2}})
    EXPECT_EQ(DraggedColumnWidth(c.width, c.moved), c.result) << c.moved;
}

TEST(ColumnSelectionTest, TheWidthCommandStartsFromTheFirstSelectedWidth) {
  auto sized = [](int16_t width, bool selected) {
    LayoutObjectRecord r = Column(1);
    r.bounds.left = 10;
    r.bounds.right = int16_t(10 + width);
    if (selected) r.stateFlags |= layout::kColumnSelected;
    return r;
  };
  LayoutObjectRecord text = sized(90, true);
  text.objectFlags = 0;  // selected bits of objects that are no columns count for nothing
  struct Case {
    std::vector<LayoutObjectRecord> records;
    int16_t count, first;
    bool mixed;
  };
  const Case cases[] = {
      {{sized(120, false), sized(75, true), sized(75, true)}, 2, 75, false},
      {{sized(120, true), sized(75, false), sized(50, true)}, 2, 120, true},
      {{text, sized(60, true)}, 1, 60, false},
      {{sized(120, false)}, 0, 0, false},
  };
  for (const Case& c : cases) {
    const SelectedWidths widths = SelectedColumnWidths(c.records.data(), int16_t(c.records.size()));
    EXPECT_EQ(widths.count, c.count);
    EXPECT_EQ(widths.first, c.first);
    EXPECT_EQ(widths.mixed, c.mixed);
  }
}

class HeaderSortTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    place_.fileSlot = NewFile("file.TQ5");
    place_.windowSlot = NewFile("window.TQ5");
  }
  std::vector<sort_dialog::SortRow> Rows() { return sort_dialog::ReadSortRows(place_.windowSlot, core::kDocumentSortOrderKey); }
  SortOrderPlace place_;
};

TEST_F(HeaderSortTest, SelectedColumnsMakeTheOrderKeepingEarlierDirections) {
  // The file's own order sorts field 3 descending: the window starts from it.
  sort_dialog::SortRow fileRow;
  fileRow.number = 1;
  fileRow.spec.options = sort_dialog::kDescending;
  const uint8_t three[3] = {2, 1, 3};
  std::memcpy(fileRow.spec.fieldKey, three, 3);
  ASSERT_EQ(sort_dialog::PutSortRow(place_.fileSlot, core::kDocumentSortOrderKey, fileRow), 0);
  std::vector<LayoutObjectRecord> columns = {Column(2), Column(3), Column(4, core::kGlobalField),
                                            Column(5, core::kStandardField, core::kContainerType), Column(6)};
  for (LayoutObjectRecord& c : columns) c.stateFlags |= layout::kColumnSelected;
  columns[4].stateFlags &= uint8_t(~layout::kColumnSelected);
  int16_t error = 0;
  ASSERT_TRUE(BuildSortFromColumns(place_, columns.data(), int16_t(columns.size()), sort_dialog::kAscending, nullptr,
                                   false, &error));
  const std::vector<sort_dialog::SortRow> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[0].spec.fieldKey[2], 2);
  EXPECT_EQ(rows[0].spec.options, sort_dialog::kAscending);
  EXPECT_EQ(rows[1].spec.fieldKey[2], 3);
  EXPECT_EQ(rows[1].spec.options, sort_dialog::kDescending) << "the earlier direction stays";
  // The file's own order is untouched.
  EXPECT_EQ(sort_dialog::ReadSortRows(place_.fileSlot, core::kDocumentSortOrderKey).size(), 1u);
  ASSERT_TRUE(ToggleColumnSortDirection(place_, three));
  EXPECT_EQ(Rows()[1].spec.options, sort_dialog::kAscending);
  const uint8_t nine[3] = {2, 1, 9};
  EXPECT_FALSE(ToggleColumnSortDirection(place_, nine));
  // A plain click on the selected column 2 toggles it; a click elsewhere rebuilds.
  ASSERT_TRUE(HeaderClickSortOrder(place_, columns.data(), int16_t(columns.size()), 0, true, &error));
  EXPECT_EQ(Rows()[0].spec.options, sort_dialog::kDescending);
}

TEST_F(HeaderSortTest, SummaryColumnsAloneGiveNoOrder) {
  std::vector<LayoutObjectRecord> columns = {Column(2, core::kSummaryField), Column(3, core::kSummaryField)};
  for (LayoutObjectRecord& c : columns) c.stateFlags |= layout::kColumnSelected;
  int16_t error = 0;
  EXPECT_FALSE(BuildSortFromColumns(place_, columns.data(), 2, sort_dialog::kAscending, nullptr, false, &error));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(error, 0);
  // With a value list every column takes it, whatever it had.
  columns.push_back(Column(4));
  columns.back().stateFlags |= layout::kColumnSelected;
  const uint8_t list[3] = {2, 1, 7};
  ASSERT_TRUE(BuildSortFromColumns(place_, columns.data(), 3, sort_dialog::kByValueList, list, true, &error));
  const std::vector<sort_dialog::SortRow> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  for (const sort_dialog::SortRow& row : rows) {
    EXPECT_EQ(row.spec.options, sort_dialog::kByValueList);
    EXPECT_EQ(row.spec.valueListKey[2], 7);
  }
}

TEST(ColumnValueListsTest, TheMenuListsEachValueListByItsPlace) {
  std::vector<NamedValueList> lists;
  for (int n = 0; n < 258; ++n) {
    NamedValueList list;
    list.name = n == 1 ? "Salt & Pepper" : "List " + std::to_string(n);
    list.key = {3, 5, 0, uint8_t(n >> 8), uint8_t(n), 0};
    lists.push_back(list);
  }
  const std::vector<ValueListMenuEntry> items = ColumnValueListItems(lists);
  ASSERT_EQ(items.size(), lists.size());
  const struct {
    size_t place;
    const char* text;
    uint32_t command;
  } cases[] = {{0, "List 0", 0x8400}, {1, "Salt && Pepper", 0x8401}, {254, "List 254", 0x84FE},
               {255, "List 255", 0x84FF}, {257, "List 257", 0x84FF}};
  for (const auto& c : cases) {
    EXPECT_EQ(items[c.place].text, c.text);
    EXPECT_EQ(items[c.place].command, c.command) << c.place;
  }
  EXPECT_TRUE(ColumnValueListItems({}).empty());
  std::array<uint8_t, 6> key{};
  ASSERT_TRUE(ColumnValueListOfCommand(lists, 0x8401, &key));
  EXPECT_EQ(key, lists[1].key);
  ASSERT_TRUE(ColumnValueListOfCommand(lists, 0x84FE, &key));
  EXPECT_EQ(key, lists[254].key);
  const std::vector<NamedValueList> two(lists.begin(), lists.begin() + 2);
  for (const uint32_t other : {0x7FFFu, 0xC000u, 50207u, 0x8402u})
    EXPECT_FALSE(ColumnValueListOfCommand(two, other, &key)) << std::hex << other;
}

TEST(ColumnWidthModelTest, SeventyTwoPointsInEachUnit) {
  ColumnWidthModel model(layout::kUnitInches, 72, 3);
  EXPECT_EQ(model.widthText(), "1.000");
  EXPECT_EQ(model.CountText(), "3");
  ASSERT_TRUE(model.ChangeUnit(layout::kUnitCentimetres));
  EXPECT_EQ(model.widthText(), "2.540");
  ASSERT_TRUE(model.ChangeUnit(layout::kUnitPoints));
  EXPECT_EQ(model.widthText(), "72.000");
  // A typed 1.5 cm is 42.52 points: 43 whole points at each switch.
  ASSERT_TRUE(model.ChangeUnit(layout::kUnitCentimetres));
  model.SetWidthText("1.5");
  ASSERT_TRUE(model.ChangeUnit(layout::kUnitInches));
  EXPECT_EQ(model.widthText(), "0.597");  // 43 points
  int16_t width = 0;
  uint8_t unit = 9;
  ASSERT_TRUE(model.Save(&width, &unit));
  EXPECT_EQ(width, 43);
  EXPECT_EQ(unit, layout::kUnitInches) << "the window keeps the unit chosen";
  EXPECT_EQ(layout::FixedText(model.Maximum()), "455.097");  // 32767 points
  model.SetWidthText("456");
  EXPECT_FALSE(model.Save(&width, &unit));
  model.SetWidthText("wide");
  EXPECT_FALSE(model.ChangeUnit(layout::kUnitPoints));
}

}  // namespace
}  // namespace tabulo::browse

// The index build of a window's layout: the variant follows the layout as
// the window holds it (a field added but not written yet gets its column),
// and the variant gets a usage index of its own; a layout without a variant
// gets none made.
namespace tabulo::browse {
namespace {

class LayoutIndexesTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("indexes.TQ5");
    ASSERT_TRUE(layout::CreateLayoutStorage(slot_, "Form", key_));
    layout::StoredLayoutWriter writer(slot_, key_);
    layout::FieldTextStyle style;
    std::memset(&style, 0, sizeof style);
    style.text.size = 10;
    LayoutObjectRecord field = Column(2);
    field.objectFlags = 0;
    field.bounds = {10, 10, 30, 200};
    field.portalIndex = -1;
    writer.AddObject(field, reinterpret_cast<uint8_t*>(&style), "");
    layout::PartRecord body;
    layout::InitPartRecord(&body, layout::kBody);
    body.height = 100;
    writer.AddPart(body);
    ASSERT_TRUE(writer.Finish());
    ASSERT_TRUE(layout::OpenWindowLayout(&window_, slot_, key_));
  }
  void TearDown() override {
    layout::UnloadWindowLayout(&window_);
    layout::ResetLayoutStores();
    StorageTest::TearDown();
  }
  int ColumnCount() {
    layout::LayoutEditHandle variant;
    if (!variant.Open(nullptr, slot_, key_, true)) return -1;
    int16_t count = 0;
    const LayoutObjectRecord* records = variant.Records(&count);
    return int(std::count_if(records, records + count,
                             [](const LayoutObjectRecord& r) { return (r.objectFlags & layout::kColumnObjectFlag) != 0; }));
  }
  int16_t slot_ = 0;
  uint8_t key_[8] = {};
  layout::WindowLayout window_;
};

TEST_F(LayoutIndexesTest, TheVariantFollowsTheWindowsLayout) {
  int16_t error = 0;
  ASSERT_TRUE(WriteLayoutIndexes(&window_, true, &error));
  EXPECT_FALSE(layout::HasTableVariant(slot_, key_)) << "none is made before table view asks for one";
  ASSERT_EQ(layout::UpdateTableVariant(nullptr, slot_, slot_, key_, true, false), 0);
  EXPECT_EQ(ColumnCount(), 1);
  // A second field in the window's copy, not written yet.
  LayoutObjectRecord added = Column(3);
  added.objectFlags = 0;
  added.bounds = {40, 10, 60, 200};
  ASSERT_TRUE(layout::AppendObjectRecord(window_.id, added));
  ASSERT_TRUE(WriteLayoutIndexes(&window_, true, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ColumnCount(), 2);
  core::StoreKey variantKey;
  ASSERT_TRUE(layout::TableVariantDataKey(key_, variantKey));
  core::NodeCursor variant(slot_, variantKey);
  ASSERT_TRUE(variant.open());
  EXPECT_TRUE(core::StoreKeyExists(variant.slot(), core::KeyOfByte(kUsageIndexArea)));
  EXPECT_TRUE(HasUsageIndex(slot_, key_));
}

}  // namespace
}  // namespace tabulo::browse
