// Layouts written by the builder and read back the way windows read them:
// order requests, settings, objects with their styles and texts, parts and
// their object lists, and what happens with damaged stored pieces: damaged
// objects stay out of every selection while the rest moves, and the file
// checks sound afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "key_schema.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_requests.h"
#include "layout_selection.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "storage_fixture.h"
#include "tree/tree_checker.h"
#include "window_layout.h"

namespace tabulo::layout {
namespace {

using core::testing::StorageTest;

LayoutObjectRecord Shape(uint8_t type, LayoutRect bounds) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = type;
  r.bounds = bounds;
  r.portalIndex = -1;
  r.tail.graphic.pen = {2, 1, {0, 0, 0, 0}};
  r.tail.graphic.fill = {2, 0, {0xFF, 0, 0, 0}};
  return r;
}

// A field style of 12-point text, nothing else set.
FieldTextStyle TwelvePoints() {
  FieldTextStyle style;
  std::memset(&style, 0, sizeof style);
  style.text.size = 12;
  return style;
}

PartRecord Part(uint8_t type, int16_t height) {
  PartRecord p;
  InitPartRecord(&p, type);
  p.height = height;
  return p;
}

class LayoutStoreTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("layouts.TQ5");
  }
  // A layout named name with a header and a body, a field, a text and an oval.
  void MakeLayout(const std::string& name, uint8_t* key) {
    ASSERT_TRUE(CreateLayoutStorage(slot_, name, key));
    StoredLayoutWriter builder(slot_, key);
    FieldTextStyle style = TwelvePoints();
    style.borderFlags = 0x0F;
    LayoutObjectRecord field = Shape(kFieldObject, {50, 10, 70, 200});
    field.kind.field.repetitions = 1;
    field.tail.field.fieldKey[0] = 2;
    builder.AddObject(field, reinterpret_cast<uint8_t*>(&style), "");
    TextCharStyle text;
    std::memset(&text, 0, sizeof text);
    text.size = 10;
    builder.AddObject(Shape(kTextObject, {5, 10, 20, 100}), reinterpret_cast<uint8_t*>(&text), name + " title");
    builder.AddObject(Shape(kOval, {80, 10, 110, 60}), nullptr, "");
    builder.AddPart(Part(kHeader, 40));
    builder.AddPart(Part(kBody, 100));
    ASSERT_TRUE(builder.Finish());
  }
  int16_t slot_ = 0;
};

TEST_F(LayoutStoreTest, OrderRequestsAnswerPositionsAndKeys) {
  uint8_t a[6], b[6], c[6];
  MakeLayout("A", a);
  MakeLayout("B", b);
  MakeLayout("C", c);
  EXPECT_EQ(CountLayouts(slot_), 3);
  uint8_t key[8];
  std::memcpy(key, b, b[0] + 1);
  EXPECT_EQ(GetLayoutNumberByKey(slot_, key), 2);
  EXPECT_TRUE(core::KeyCompare(key, b));
  std::memcpy(key, kFirstLayoutKey, 3);
  EXPECT_EQ(GetLayoutNumberByKey(slot_, key), 1);
  EXPECT_TRUE(core::KeyCompare(key, a));
  int16_t number = 0;  // position 0: the last layout and the count
  GetLayoutKeyByNumber(slot_, &number, key);
  EXPECT_EQ(number, 3);
  EXPECT_TRUE(core::KeyCompare(key, c));
  number = 2;
  GetLayoutKeyByNumber(slot_, &number, key);
  EXPECT_EQ(number, 2);
  EXPECT_TRUE(core::KeyCompare(key, b));
  uint8_t tooLong[16] = {9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  uint8_t buffer[32] = {};
  std::memcpy(buffer + 4, tooLong, 10);
  int32_t length = 0;
  EXPECT_FALSE(AnswerLayoutNumberRequest(buffer, slot_, &length));
}

TEST_F(LayoutStoreTest, WindowReadsWhatTheBuilderWrote) {
  uint8_t key[6];
  MakeLayout("Form", key);
  WindowLayout window;
  ASSERT_TRUE(OpenWindowLayout(&window, slot_, nullptr));
  EXPECT_EQ(window.number, 1);
  EXPECT_EQ(window.settings.length, 15);
  EXPECT_EQ(window.settings.columnCount, 2);
  EXPECT_EQ(window.settings.margins[3], 36);
  LayoutObjectRecord* records = nullptr;
  int16_t count = 0;
  ASSERT_TRUE(AcquireLayoutObjects(&window, &records, &count));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(records[0].bounds.right, 200);
  EXPECT_EQ(records[2].objectType, kOval);
  EXPECT_EQ(records[2].tail.graphic.fill.colour[0], 0xFF);
  uint8_t style[kStyleBufferSize];
  ASSERT_TRUE(LoadObjectTextStyle(window.id, records[0], style));
  EXPECT_EQ(reinterpret_cast<FieldTextStyle*>(style)->text.size, 12);
  EXPECT_EQ(reinterpret_cast<FieldTextStyle*>(style)->borderFlags, 0x0F);
  std::string text;
  ASSERT_TRUE(ReadObjectText(window.id, records[1], &text));
  EXPECT_EQ(text, "Form title");
  ReleaseLayoutObjects(&window, &records);
  ASSERT_EQ(window.parts.size(), 2u);
  EXPECT_EQ(window.parts[1].type, kBody);
  EXPECT_EQ(window.parts[1].top, 40);
  EXPECT_EQ(PartObjects(window.parts[0], count), std::vector<int16_t>({1}));
  EXPECT_EQ(PartObjects(window.parts[1], count), std::vector<int16_t>({0, 2}));
  EXPECT_EQ(window.metrics.bodyIndex, 1);
  EXPECT_EQ(window.metrics.bodyRight, 200);
  EXPECT_EQ(GetLayoutBottom(window.parts), 140);
  EXPECT_EQ(FindPartAt(window.parts, 39), 0);
  EXPECT_EQ(FindPartAt(window.parts, 40), 1);
  CloseWindowLayout(&window, true);
  WindowLayout again;
  ASSERT_TRUE(OpenWindowLayout(&again, slot_, nullptr));
  EXPECT_TRUE(core::KeyCompare(again.key, key));
  UnloadWindowLayout(&again);
}

// The password's access marks each field of the file itself as the layout
// loads: none 0x01, read only 0x02; related fields and other objects keep no
// mark; marking again follows a changed access.
TEST_F(LayoutStoreTest, LoadedFieldsCarryThePasswordsAccess) {
  uint8_t key[6];
  ASSERT_TRUE(CreateLayoutStorage(slot_, "Rights", key));
  {
    StoredLayoutWriter builder(slot_, key);
    FieldTextStyle style = TwelvePoints();
    // Fields 1 to 3 of the file, then field 2 through a relationship.
    for (uint8_t n = 1; n <= 4; ++n) {
      LayoutObjectRecord field = Shape(kFieldObject, {int16_t(20 * n), 10, int16_t(20 * n + 18), 200});
      field.kind.field.repetitions = 1;
      field.tail.field.fieldKey[0] = 1;
      field.tail.field.fieldKey[1] = n == 4 ? 2 : n;
      std::memset(field.tail.field.relationKey, 0, sizeof field.tail.field.relationKey);
      if (n == 4) {
        field.tail.field.relationKey[0] = 1;
        field.tail.field.relationKey[1] = 7;
      }
      builder.AddObject(field, reinterpret_cast<uint8_t*>(&style), "");
    }
    builder.AddObject(Shape(kOval, {120, 10, 140, 60}), nullptr, "");
    builder.AddPart(Part(kBody, 160));
    ASSERT_TRUE(builder.Finish());
  }
  // Field 1: no access; field 2: read only; field 3: full.
  uint8_t codes[4] = {1, 0, 2, 1};
  std::vector<int> asked;
  WindowLayout window;
  window.fieldAccess = [&](const uint8_t* fieldKey) {
    asked.push_back(fieldKey[1]);
    return codes[fieldKey[1]];
  };
  ASSERT_TRUE(OpenWindowLayout(&window, slot_, key));
  auto marks = [&] {
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window.id, &count);
    std::vector<int> found;
    for (int16_t i = 0; i < count; ++i) found.push_back(records[i].stateFlags & (kStateNoAccess | kStateReadOnly));
    return found;
  };
  EXPECT_EQ(marks(), (std::vector<int>{kStateNoAccess, kStateReadOnly, 0, 0, 0}));
  // Only the file's own fields are asked about, from the last object to the first.
  EXPECT_EQ(asked, (std::vector<int>{3, 2, 1}));
  codes[1] = 2;
  codes[2] = 1;
  MarkWindowFieldRights(&window);
  EXPECT_EQ(marks(), (std::vector<int>{kStateReadOnly, 0, 0, 0, 0}));
  // A layout loaded again is marked again.
  UnloadWindowLayout(&window);
  codes[3] = 0;
  LayoutObjectRecord* records = nullptr;
  int16_t count = 0;
  ASSERT_TRUE(AcquireLayoutObjects(&window, &records, &count));
  ReleaseLayoutObjects(&window, &records);
  EXPECT_EQ(marks(), (std::vector<int>{kStateReadOnly, 0, kStateNoAccess, 0, 0}));
  UnloadWindowLayout(&window);
}

TEST_F(LayoutStoreTest, DamagedPiecesSkipTheirObjectsOnly) {
  uint8_t key[6];
  MakeLayout("Form", key);
  core::StoreKey dataKey;
  ASSERT_TRUE(LayoutDataKey(key, dataKey));
  {
    // A short field style, and a part list naming objects that do not exist.
    core::NodeCursor data(slot_, dataKey);
    core::NodeCursor styles(data.slot(), core::KeyOfByte(kStylesArea));
    WindowLayout window;
    ASSERT_TRUE(OpenWindowLayout(&window, slot_, key));
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window.id, &count);
    uint8_t shortStyle[20] = {};
    ASSERT_EQ(core::StorePutData(styles.slot(), records[0].styleKey, shortStyle, sizeof shortStyle), kEngineNoErr);
    uint8_t style[kStyleBufferSize];
    EXPECT_FALSE(LoadObjectTextStyle(window.id, records[0], style));
    EXPECT_TRUE(LoadObjectTextStyle(window.id, records[1], style));
    EXPECT_EQ(reinterpret_cast<TextCharStyle*>(style)->size, 10);
    UnloadWindowLayout(&window);
  }
  // A trailing half record is dropped; the rest loads.
  {
    core::NodeCursor data(slot_, dataKey);
    XHandle handle = nullptr;
    int32_t length = 0;
    ASSERT_EQ(core::StoreBigGet(data.slot(), core::KeyOfByte(kObjectArrayItem), &handle, &length), 0);
    _XSetHandleSize(handle, length + 20);
    int16_t stored = core::StoreBigPut(data.slot(), core::KeyOfByte(kObjectArrayItem), handle, length + 20);
    XDisposeHandle(handle);
    ASSERT_EQ(stored, kEngineNoErr);
  }
  WindowLayout window;
  ASSERT_TRUE(OpenWindowLayout(&window, slot_, key));
  int16_t count = 0;
  LookupLayoutEntry(window.id, &count);
  EXPECT_EQ(count, 3);
  UnloadWindowLayout(&window);
}

// A text whose style key claims 7 bytes and a group start whose span runs
// past the array, as a hand-made put leaves them in the stored array: both
// load marked removed; a marquee over the whole layout selects the field
// alone, the move takes it alone, the array is written back with the
// damaged two unchanged, and the closed file's structure checks sound.
TEST_F(LayoutStoreTest, DamagedObjectsStayUnselectedWhileTheRestMoves) {
  uint8_t key[6];
  MakeLayout("Form", key);
  {
    WindowLayout window;
    ASSERT_TRUE(OpenWindowLayout(&window, slot_, key));
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window.id, &count);
    ASSERT_EQ(count, 3);
    records[1].styleKey[0] = 7;
    records[2].objectType = kGroupStart;
    records[2].tail.group.groupSpan = 9;
    ASSERT_TRUE(SaveLayoutObjects(window.id));
    UnloadWindowLayout(&window);
  }
  const std::vector<int> expectedRemoved = {0, kStateRemoved, kStateRemoved};
  WindowLayout window;
  ASSERT_TRUE(OpenWindowLayout(&window, slot_, key));
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(window.id, &count);
  ASSERT_EQ(count, 3);
  for (int16_t i = 0; i < count; ++i) EXPECT_EQ(records[i].stateFlags & kStateRemoved, expectedRemoved[i]) << i;
  const ObjectArray objects{records, count};
  EXPECT_EQ(SelectObjectsInRect(objects, {0, 0, 400, 400}, true), 0);
  EXPECT_EQ(CountSelectedObjects(objects), 1);
  EXPECT_FALSE(SelectObjectAt(objects, {10, 20}, 2, true, false).selected) << "a click on the damaged text";
  EXPECT_EQ(CountSelectedObjects(objects), 1);
  EXPECT_EQ(MoveSelectedObjects(objects, 12, 6), 1);
  ASSERT_TRUE(SaveLayoutObjects(window.id));
  UnloadWindowLayout(&window);

  ASSERT_TRUE(OpenWindowLayout(&window, slot_, key));
  records = LookupLayoutEntry(window.id, &count);
  ASSERT_EQ(count, 3);
  struct Expected {
    int16_t top, left, bottom, right;
    uint8_t type;
  };
  const Expected expected[3] = {{56, 22, 76, 212, kFieldObject}, {5, 10, 20, 100, kTextObject},
                                {80, 10, 110, 60, kGroupStart}};
  for (int16_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const LayoutRect& b = records[i].bounds;
    EXPECT_EQ((std::vector<int>{b.top, b.left, b.bottom, b.right}),
              (std::vector<int>{expected[i].top, expected[i].left, expected[i].bottom, expected[i].right}));
    EXPECT_EQ(records[i].objectType, expected[i].type);
    EXPECT_EQ(records[i].stateFlags & kStateRemoved, expectedRemoved[i]);
  }
  EXPECT_EQ(records[1].styleKey[0], 7);
  uint8_t style[kStyleBufferSize];
  EXPECT_TRUE(LoadObjectTextStyle(window.id, records[0], style)) << "the sound field keeps its style";
  UnloadWindowLayout(&window);
  ASSERT_EQ(core::StoreCloseFile(slot_), kEngineNoErr);
  core::StoreFreeCursor(slot_);
  slot_ = OpenFile("layouts.TQ5", true);
  EXPECT_EQ(engine::CheckTree(&blocks_.back()), "");
}

}  // namespace
}  // namespace tabulo::layout
