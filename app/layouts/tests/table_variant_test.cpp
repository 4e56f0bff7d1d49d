// The table-view variant made from a layout and changed through its
// columns: the widths each kind of field gets, header and footer copies,
// the header row, the row height and the change counter, regeneration after
// a field left the layout, the 8000-point limit for new columns and for
// widths, moving selected columns, and changes that stay in the window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_publishing.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "storage_fixture.h"
#include "table_variant.h"
#include "window_layout.h"

namespace tabulo::layout {
namespace {

struct BodyField {
  uint8_t keyByte;
  uint8_t dataType;
  int16_t repetitions;
};

class TableVariantTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("table.TQ5");
  }
  void TearDown() override {
    UnloadWindowLayout(&window_);
    ResetLayoutStores();
    StorageTest::TearDown();
  }

  static LayoutObjectRecord FieldObject(const BodyField& f, int16_t top) {
    LayoutObjectRecord r;
    std::memset(&r, 0, sizeof r);
    r.objectType = kFieldObject;
    r.bounds = {top, 10, int16_t(top + 20), 200};
    r.portalIndex = -1;
    r.objectFlags = 0x0002 | 0x0010;  // locked and sliding: columns take neither
    r.kind.field.repetitions = f.repetitions;
    r.kind.field.storageKind = 1;
    r.kind.field.dataType = f.dataType;
    r.tail.field.fieldKey[0] = 2;
    r.tail.field.fieldKey[1] = 1;
    r.tail.field.fieldKey[2] = f.keyByte;
    return r;
  }

  // A layout with a 40-point header holding a title, a body holding the
  // fields (one above another) and a 30-point footer with a text.
  void MakeLayout(const std::vector<BodyField>& fields) {
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Table", key_));
    StoredLayoutWriter writer(slot_, key_);
    FieldTextStyle style;
    std::memset(&style, 0, sizeof style);
    style.text.size = 12;
    TextCharStyle text;
    std::memset(&text, 0, sizeof text);
    text.size = 10;
    LayoutObjectRecord title;
    std::memset(&title, 0, sizeof title);
    title.objectType = kTextObject;
    title.bounds = {5, 10, 20, 100};
    title.portalIndex = -1;
    writer.AddObject(title, reinterpret_cast<uint8_t*>(&text), "Title");
    int16_t top = 45;
    for (const BodyField& f : fields) {
      writer.AddObject(FieldObject(f, top), reinterpret_cast<uint8_t*>(&style), "");
      top = int16_t(top + 1);
    }
    LayoutObjectRecord footer = title;
    footer.bounds = {int16_t(40 + 8000 / 2 + 5), 10, int16_t(40 + 8000 / 2 + 20), 100};
    writer.AddObject(footer, reinterpret_cast<uint8_t*>(&text), "Footer");
    PartRecord part;
    InitPartRecord(&part, kHeader);
    part.height = 40;
    writer.AddPart(part);
    InitPartRecord(&part, kBody);
    part.height = 8000 / 2;
    writer.AddPart(part);
    InitPartRecord(&part, kFooter);
    part.height = 30;
    writer.AddPart(part);
    ASSERT_TRUE(writer.Finish());
    ASSERT_EQ(SyncLayoutListEntry(slot_, slot_, key_), 0);
  }

  // The variant as stored: its objects and parts.
  struct Stored {
    std::vector<LayoutObjectRecord> objects;
    std::vector<PartRecord> parts;
  };
  Stored ReadVariant() {
    LayoutEditHandle handle;
    Stored stored;
    if (!handle.Open(nullptr, slot_, key_, true)) return stored;
    int16_t count = 0;
    LayoutObjectRecord* records = handle.Records(&count);
    stored.objects.assign(records, records + count);
    stored.parts = handle.parts();
    return stored;
  }
  static std::vector<LayoutObjectRecord> Columns(const Stored& stored) {
    std::vector<LayoutObjectRecord> columns;
    for (const LayoutObjectRecord& r : stored.objects)
      if (r.objectFlags & kColumnObjectFlag) columns.push_back(r);
    return columns;
  }
  static std::vector<int> Widths(const std::vector<LayoutObjectRecord>& columns) {
    std::vector<int> widths;
    for (const LayoutObjectRecord& c : columns) widths.push_back(c.bounds.right - c.bounds.left);
    return widths;
  }
  static std::vector<int> Fields(const std::vector<LayoutObjectRecord>& columns) {
    std::vector<int> keys;
    for (const LayoutObjectRecord& c : columns) keys.push_back(c.tail.field.fieldKey[2]);
    return keys;
  }
  int16_t Make(bool regenerate = false) { return UpdateTableVariant(nullptr, slot_, slot_, key_, true, regenerate); }

  int16_t slot_ = 0;
  uint8_t key_[8] = {};
  WindowLayout window_;
};

TEST_F(TableVariantTest, ColumnsTakeTheWidthOfTheirKindSideBySide) {
  MakeLayout({{4, 1, 1}, {2, 2, 1}, {3, 3, 1}, {5, 1, 3}, {6, 4, 1}});
  ASSERT_EQ(Make(), 0);
  const Stored stored = ReadVariant();
  const std::vector<LayoutObjectRecord> columns = Columns(stored);
  // In the order of the field index (field keys), text 120, number, date
  // and time 75, a field showing three repetitions 50.
  EXPECT_EQ(Fields(columns), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(Widths(columns), (std::vector<int>{75, 75, 120, 50, 75}));
  int left = 0;
  for (const LayoutObjectRecord& c : columns) {
    EXPECT_EQ(c.bounds.left, left);
    left = c.bounds.right;
    EXPECT_EQ(c.objectFlags & 0x0032, 0) << "locks and slides stay with the layout";
  }
  // The header row of the default flags: the first object's 12 points + 5.
  ASSERT_GE(stored.parts.size(), 2u);
  EXPECT_EQ(stored.parts[0].type, kHeader);
  EXPECT_EQ(stored.parts[0].height, 17);
  EXPECT_EQ(stored.parts[1].type, kBody);
  // The tallest column: a line of 12-point text (12 and a quarter for the
  // descent, 15) + 2.
  EXPECT_EQ(stored.parts[1].height, 17);
  EXPECT_EQ(columns[0].bounds.top, 17);
  EXPECT_EQ(columns[0].bounds.bottom, 34);
  // The computed row height is kept with the settings.
  bool found = false;
  EXPECT_EQ(LoadTableSettings(slot_, slot_, key_, &found).rowHeight, 17);
  EXPECT_TRUE(found);
  EXPECT_FALSE(IsTableVariantOutdated(slot_, slot_, key_));
}

TEST_F(TableVariantTest, HeaderAndFooterCopiesFollowTheFlags) {
  MakeLayout({{2, 1, 1}});
  ASSERT_EQ(Make(), 0);
  TableSettings settings = LoadTableSettings(slot_, slot_, key_);
  settings.flags |= kTableCopyHeaders | kTableCopyFooters;
  ASSERT_EQ(SaveTableSettings(slot_, key_, settings), 0);
  ASSERT_EQ(Make(true), 0);
  const Stored stored = ReadVariant();
  ASSERT_EQ(stored.parts.size(), 3u);
  EXPECT_EQ(stored.parts[0].type, kHeader);
  EXPECT_EQ(stored.parts[0].height, 40 + 17);
  EXPECT_EQ(stored.parts[2].type, kFooter);
  std::vector<std::string> texts;
  LayoutEditHandle handle;
  ASSERT_TRUE(handle.Open(nullptr, slot_, key_, true));
  int16_t count = 0;
  LayoutObjectRecord* records = handle.Records(&count);
  for (int16_t i = 0; i < count; ++i) {
    std::string text;
    if (records[i].objectType == kTextObject && ReadObjectText(handle.id(), records[i], &text)) texts.push_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Title", "Footer"}));
  // The column sits below the copied header and its row of titles.
  EXPECT_EQ(Columns(stored)[0].bounds.top, 57);
  // A second regeneration gives the same variant, not a second copy.
  ASSERT_EQ(Make(true), 0);
  EXPECT_EQ(ReadVariant().objects.size(), stored.objects.size());
}

TEST_F(TableVariantTest, CounterMarksTheVariantOutdatedAndRegenerationDropsLostFields) {
  MakeLayout({{2, 1, 1}, {3, 2, 1}});
  EXPECT_TRUE(IsTableVariantOutdated(slot_, slot_, key_));
  ASSERT_EQ(Make(), 0);
  EXPECT_FALSE(IsTableVariantOutdated(slot_, slot_, key_));
  // The layout loses its number field and is published again.
  {
    LayoutEditHandle main;
    ASSERT_TRUE(main.Open(nullptr, slot_, key_, false));
    int16_t count = 0;
    LayoutObjectRecord* records = main.Records(&count);
    ASSERT_EQ(count, 4);
    DeleteObjectRecord(main.id(), 2, records[2]);
    ASSERT_TRUE(main.Save());
  }
  ASSERT_EQ(SyncLayoutListEntry(slot_, slot_, key_), 0);
  EXPECT_TRUE(IsTableVariantOutdated(slot_, slot_, key_));
  ASSERT_EQ(Make(), 0);
  EXPECT_EQ(Fields(Columns(ReadVariant())), (std::vector<int>{2}));
  EXPECT_TRUE(DeleteTableVariant(nullptr, slot_, key_));
  EXPECT_FALSE(HasTableVariant(slot_, key_));
  EXPECT_TRUE(IsTableVariantOutdated(slot_, slot_, key_));
}

TEST_F(TableVariantTest, ColumnsStopBeforeEightThousandPoints) {
  std::vector<BodyField> fields;
  for (uint8_t n = 1; n <= 70; ++n) fields.push_back({n, 1, 1});
  MakeLayout(fields);
  ASSERT_EQ(Make(), 0);
  const std::vector<LayoutObjectRecord> columns = Columns(ReadVariant());
  // 66 text columns are 7920 points; a 67th would reach 8040.
  ASSERT_EQ(columns.size(), 66u);
  EXPECT_EQ(columns.back().bounds.right, 7920);
}

TEST_F(TableVariantTest, WidthsThatWouldReachEightThousandAreRefused) {
  std::vector<BodyField> fields;
  for (uint8_t n = 1; n <= 66; ++n) fields.push_back({n, 1, 1});
  MakeLayout(fields);
  ASSERT_EQ(Make(), 0);
  struct Case {
    int16_t width;
    int16_t column;
    int firstWidth;
    int total;
  };
  // Column 0 of 120 points in a table of 7920: 199 brings it to 7999, 200
  // would reach 8000; a selection tries each selected column in turn.
  for (const Case& c : {Case{200, 0, 120, 7920}, Case{199, 0, 199, 7999}, Case{2, 0, 2, 7802}}) {
    LayoutEditHandle handle;
    ASSERT_TRUE(handle.Open(nullptr, slot_, key_, true));
    ASSERT_EQ(ResizeTableColumns(handle, c.width, c.column, TableEditTarget::kFile), 0);
    handle.Close();
    const std::vector<LayoutObjectRecord> columns = Columns(ReadVariant());
    EXPECT_EQ(columns[0].bounds.right - columns[0].bounds.left, c.firstWidth) << c.width;
    EXPECT_EQ(columns.back().bounds.right, c.total) << c.width;
  }
  LayoutEditHandle handle;
  ASSERT_TRUE(handle.Open(nullptr, slot_, key_, true));
  int16_t count = 0;
  LayoutObjectRecord* records = handle.Records(&count);
  // Columns 1 and 2 selected, 230 each, in a table of 7802: the first fits
  // (7912), the second would bring it to 8022 and keeps its 120.
  int selected = 0;
  for (int16_t i = 0; i < count && selected < 3; ++i)
    if (records[i].objectFlags & kColumnObjectFlag) {
      if (selected > 0) records[i].stateFlags |= kColumnSelected;
      ++selected;
    }
  ASSERT_EQ(ResizeTableColumns(handle, 230, -1, TableEditTarget::kFile), 0);
  handle.Close();
  EXPECT_EQ(Widths(Columns(ReadVariant())).at(1), 230);
  EXPECT_EQ(Widths(Columns(ReadVariant())).at(2), 120);
}

TEST_F(TableVariantTest, SelectedColumnsMoveAsABlock) {
  MakeLayout({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}});
  ASSERT_EQ(Make(), 0);
  struct Case {
    std::vector<int> selected;  // positions among the columns
    int16_t to;
    std::vector<int> order;
  };
  // The variant holds only its columns: array indexes are column positions.
  for (const Case& c : {Case{{3, 4}, 0, {4, 5, 1, 2, 3}}, Case{{0}, 5, {5, 1, 2, 3, 4}}, Case{{1, 3}, 3, {5, 2, 1, 3, 4}},
                        Case{{2}, 2, {5, 2, 1, 3, 4}}}) {
    LayoutEditHandle handle;
    ASSERT_TRUE(handle.Open(nullptr, slot_, key_, true));
    int16_t count = 0;
    LayoutObjectRecord* records = handle.Records(&count);
    ASSERT_EQ(count, 5);
    for (int16_t i = 0; i < count; ++i) records[i].stateFlags &= uint8_t(~kColumnSelected);
    for (int at : c.selected) records[at].stateFlags |= kColumnSelected;
    ASSERT_EQ(MoveTableColumns(handle, c.to, TableEditTarget::kFile), 0);
    handle.Close();
    const std::vector<LayoutObjectRecord> columns = Columns(ReadVariant());
    EXPECT_EQ(Fields(columns), c.order) << "to " << c.to;
    EXPECT_EQ(columns[0].bounds.left, 0);
    EXPECT_EQ(columns[4].bounds.right, 600);
  }
}

TEST_F(TableVariantTest, ChangesForTheWindowAloneNeverReachTheFile) {
  MakeLayout({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}});
  ASSERT_TRUE(OpenWindowLayout(&window_, slot_, key_));
  ASSERT_EQ(ShowTableVariant(&window_), 0);
  ASSERT_TRUE(window_.tableVariantActive);
  {
    LayoutEditHandle handle;
    ASSERT_TRUE(handle.Open(&window_, slot_, key_, true));
    EXPECT_TRUE(handle.borrowed());
    int16_t count = 0;
    LayoutObjectRecord* records = handle.Records(&count);
    records[2].stateFlags |= kColumnSelected;
    ASSERT_EQ(MoveTableColumns(handle, 0, TableEditTarget::kWindowCopyOnly), 0);
    ASSERT_EQ(ResizeTableColumns(handle, 30, 1, TableEditTarget::kWindowCopyOnly), 0);
  }
  // The window shows the change; the file keeps the generated variant.
  int16_t count = 0;
  LayoutObjectRecord* shown = LookupLayoutEntry(window_.id, &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(shown[0].tail.field.fieldKey[2], 3);
  EXPECT_EQ(shown[1].bounds.right - shown[1].bounds.left, 30);
  // The window scrolls across as far as the columns' new right end.
  EXPECT_EQ(window_.metrics.objectsRight, 270);
  EXPECT_FALSE(window_.parts.empty()) << "the window's parts come back at close";
  const std::vector<LayoutObjectRecord> stored = Columns(ReadVariant());
  EXPECT_EQ(Fields(stored), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Widths(stored), (std::vector<int>{120, 120, 120}));
  ShowLayoutItself(&window_);
  EXPECT_FALSE(window_.tableVariantActive);
  LookupLayoutEntry(window_.id, &count);
  EXPECT_EQ(count, 5);
}

}  // namespace
}  // namespace tabulo::layout
