// A layout's usage index written to a file and read back, every layout of
// a file given one when it has none, and the objects a stored change of a
// field marks through it.
#include "field_index_builder.h"
#include "usage_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "drawing_test_objects.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "storage_fixture.h"
#include "string_kit.h"
#include "window_layout.h"

namespace tabulo::browse {
namespace {

using namespace layout;
using drawing_test::Object;

// Field and relationship keys as the file makes them: one-byte serials.
const uint8_t kAmount[] = {2, 1, 0x11}, kGross[] = {2, 1, 0x12}, kTotal[] = {2, 1, 0x13}, kCity[] = {2, 1, 0x14},
              kLineSum[] = {2, 1, 0x15}, kLineTax[] = {2, 1, 0x16}, kLines[] = {2, 1, 0x21};

std::string Key(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

// "<<" the field's value key a letter per half byte ">>", as layout mode stores a merge field.
std::string MergeField(const uint8_t* relation, const uint8_t* field) {
  uint8_t valueKey[32] = {}, encoded[256] = {};
  EXPECT_TRUE(core::MakeFieldValueKey(relation, field, 1, valueKey));
  shell::EncodeLetterHex(valueKey, encoded, sizeof encoded);
  return "<<" + std::string(reinterpret_cast<char*>(encoded + 1), encoded[0]) + ">>";
}

class UsageIndexTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("usage.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Form", key_));
    StoredLayoutWriter builder(slot_, key_);
    uint8_t style[kStyleBufferSize] = {};
    reinterpret_cast<TextCharStyle*>(style)->size = 12;
    auto field = [&](const uint8_t* key, LayoutRect bounds, const uint8_t* relation = nullptr) {
      LayoutObjectRecord r = Object(kFieldObject, bounds);
      r.kind.field.repetitions = 1;
      std::memcpy(r.tail.field.fieldKey, key, size_t(key[0]) + 1);
      if (relation != nullptr) std::memcpy(r.tail.field.relationKey, relation, size_t(relation[0]) + 1);
      return builder.AddObject(r, style, "");
    };
    auto text = [&](const std::string& words, bool symbols, LayoutRect bounds) {
      LayoutObjectRecord r = Object(kTextObject, bounds);
      if (symbols) r.kind.text.flags = 0x08;
      return builder.AddObject(r, style, words);
    };
    objects_["amount"] = field(kAmount, {60, 20, 80, 120});
    objects_["city"] = field(kCity, {90, 20, 110, 120});
    objects_["merge"] = text("Sum " + MergeField(nullptr, kAmount) + " in " + MergeField(nullptr, kCity), true,
                             {10, 20, 30, 200});
    objects_["amount again"] = field(kAmount, {120, 20, 140, 120});
    // Brackets in a text without symbols are its own words.
    objects_["plain text"] = text(MergeField(nullptr, kAmount), false, {150, 20, 170, 120});
    objects_["gross"] = field(kGross, {60, 200, 80, 300});
    objects_["total"] = field(kTotal, {90, 200, 110, 300});
    LayoutObjectRecord portal = Object(kPortalObject, {180, 20, 260, 300});
    portal.kind.portal.rows = 4;
    std::memcpy(portal.tail.field.relationKey, kLines, sizeof kLines);
    objects_["portal"] = builder.AddObject(portal, style, "");
    objects_["related amount"] = field(kAmount, {182, 20, 200, 120}, kLines);
    objects_["related merge"] = text(MergeField(kLines, kAmount), true, {270, 20, 290, 200});
    objects_["line sum"] = field(kLineSum, {330, 20, 350, 120});
    objects_["related tax"] = field(kLineTax, {330, 200, 350, 300}, kLines);
    LayoutObjectRecord removed = Object(kFieldObject, {300, 20, 320, 120});
    removed.stateFlags = kStateRemoved;
    std::memcpy(removed.tail.field.fieldKey, kAmount, sizeof kAmount);
    objects_["removed"] = builder.AddObject(removed, style, "");
    PartRecord body;
    InitPartRecord(&body, kBody);
    body.height = 400;
    builder.AddPart(body);
    ASSERT_TRUE(builder.Finish());
    ASSERT_TRUE(OpenWindowLayout(&layout_, slot_, key_));
  }
  void TearDown() override {
    UnloadWindowLayout(&layout_);
    StorageTest::TearDown();
  }

  std::vector<int16_t> Objects(std::initializer_list<const char*> names) {
    std::vector<int16_t> out;
    for (const char* name : names) out.push_back(objects_.at(name));
    return out;
  }
  // Gross is a calculation on Amount, Total a summary of it; Line Sum is a
  // calculation of the file over the related Amount, which the related
  // file's Line Tax is computed from.
  static std::vector<ShownField> Dependents(const uint8_t* relation, const uint8_t* field) {
    const bool related = relation != nullptr && relation[0] != 0;
    if (!related && Key(field) == Key(kAmount)) return {{"", Key(kGross)}, {"", Key(kTotal)}};
    if (related && Key(relation) == Key(kLines) && Key(field) == Key(kAmount))
      return {{"", Key(kLineSum)}, {Key(kLines), Key(kLineTax)}};
    return {};
  }
  int16_t Count() {
    int16_t count = 0;
    LookupLayoutEntry(layout_.id, &count);
    return count;
  }

  int16_t slot_ = 0;
  uint8_t key_[6] = {};
  WindowLayout layout_;
  std::map<std::string, int16_t> objects_;
};

TEST_F(UsageIndexTest, ALayoutWithoutIndexIsRedrawnWhole) {
  EXPECT_FALSE(HasUsageIndex(slot_, key_));
  std::vector<int16_t> objects;
  EXPECT_FALSE(ObjectsReferringToField(slot_, key_, nullptr, kAmount, &objects));
  FieldMarks marks = MarkChangedField(slot_, key_, nullptr, kAmount, -1, Count(), Dependents);
  EXPECT_TRUE(marks.wholeWindow);
  EXPECT_TRUE(marks.objects.empty());
}

TEST_F(UsageIndexTest, IndexListsFieldsMergeFieldsAndRelatedFields) {
  ASSERT_TRUE(WriteUsageIndex(slot_, key_, layout_.id));
  EXPECT_TRUE(HasUsageIndex(slot_, key_));
  struct Case {
    const uint8_t* relation;
    const uint8_t* field;
    std::vector<int16_t> expected;
  };
  const Case cases[] = {
      {nullptr, kAmount, Objects({"amount", "merge", "amount again"})},
      {nullptr, kCity, Objects({"city", "merge"})},
      {nullptr, kGross, Objects({"gross"})},
      {kLines, kAmount, Objects({"related amount", "related merge"})},
      {kLines, kCity, {}},
      {kLines, core::KeyOfByte(kUsageRelatedKey), {}},  // the portal's entry is no field's
  };
  for (const Case& c : cases) {
    std::vector<int16_t> objects;
    ASSERT_TRUE(ObjectsReferringToField(slot_, key_, c.relation, c.field, &objects));
    EXPECT_EQ(objects, c.expected) << "field " << int(c.field[2]) << (c.relation ? " related" : "");
  }
}

// A file whose layouts have no index (an older writer's): each gets the one
// a window's commit writes, an empty layout an empty one.
TEST_F(UsageIndexTest, EveryLayoutWithoutIndexGetsOne) {
  uint8_t blank[8] = {};
  ASSERT_TRUE(CreateLayoutStorage(slot_, "Blank", blank));
  ASSERT_FALSE(HasUsageIndex(slot_, key_));
  ASSERT_FALSE(HasUsageIndex(slot_, blank));
  ASSERT_TRUE(EnsureFieldIndexes(slot_));
  EXPECT_TRUE(HasUsageIndex(slot_, key_));
  EXPECT_TRUE(HasUsageIndex(slot_, blank));
  std::vector<int16_t> objects;
  ASSERT_TRUE(ObjectsReferringToField(slot_, key_, nullptr, kAmount, &objects));
  EXPECT_EQ(objects, Objects({"amount", "merge", "amount again"}));
  ASSERT_TRUE(ObjectsReferringToField(slot_, key_, kLines, kAmount, &objects));
  EXPECT_EQ(objects, Objects({"related amount", "related merge"}));
  ASSERT_TRUE(ObjectsReferringToField(slot_, blank, nullptr, kAmount, &objects));
  EXPECT_TRUE(objects.empty());
  EXPECT_TRUE(EnsureFieldIndexes(slot_)) << "a second pass finds every index there";
}

TEST_F(UsageIndexTest, AStoredChangeMarksTheOtherObjectsAndTheDependentsNotTheTypedOne) {
  ASSERT_TRUE(WriteUsageIndex(slot_, key_, layout_.id));
  const int16_t typed = objects_["amount"];
  FieldMarks marks = MarkChangedField(slot_, key_, nullptr, kAmount, typed, Count(), Dependents);
  EXPECT_FALSE(marks.wholeWindow);
  EXPECT_EQ(marks.objects, Objects({"merge", "amount again", "gross", "total"}));
  // Nothing typed (a value stored by a command): its own object too.
  marks = MarkChangedField(slot_, key_, nullptr, kAmount, -1, Count(), Dependents);
  EXPECT_EQ(marks.objects, Objects({"amount", "merge", "amount again", "gross", "total"}));
  // A related field typed into in a portal row: the other objects showing
  // it, the file's calculation over it and the related calculation.
  marks = MarkChangedField(slot_, key_, kLines, kAmount, objects_["related amount"], Count(), Dependents);
  EXPECT_FALSE(marks.wholeWindow);
  EXPECT_EQ(marks.objects, Objects({"related merge", "line sum", "related tax"}));
  // A field no object shows marks nothing, and the window is not redrawn whole.
  marks = MarkChangedField(slot_, key_, kLines, kCity, -1, Count(), Dependents);
  EXPECT_FALSE(marks.wholeWindow);
  EXPECT_TRUE(marks.objects.empty());
}

TEST_F(UsageIndexTest, PassedOverEntriesAndObjectsBeyondTheArrayAreNotMarked) {
  ASSERT_TRUE(WriteUsageIndex(slot_, key_, layout_.id));
  // An entry valued [1][10], and one naming an object the array does not have.
  core::StoreKey dataKey;
  ASSERT_TRUE(LayoutDataKey(key_, dataKey));
  core::NodeCursor data(slot_, dataKey);
  core::NodeCursor index(data.slot(), core::KeyOfByte(kUsageIndexArea));
  core::NodeCursor amount(index.slot(), kAmount);
  ASSERT_TRUE(amount.open());
  uint8_t number[4], passedOver = kUsagePassedOver;
  ASSERT_EQ(core::StorePutData(amount.slot(), core::KeyFromNumber(number, uint16_t(objects_["amount again"])), &passedOver, 1), 0);
  ASSERT_EQ(core::StorePutKey(amount.slot(), core::KeyFromNumber(number, uint16_t(Count() + 3))), 0);
  FieldMarks marks = MarkChangedField(slot_, key_, nullptr, kAmount, -1, Count(), Dependents);
  EXPECT_EQ(marks.objects, Objects({"amount", "merge", "gross", "total"}));
}

TEST_F(UsageIndexTest, AMarkedObjectInAPortalRepaintsThePortal) {
  ASSERT_TRUE(WriteUsageIndex(slot_, key_, layout_.id));
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layout_.id, &count);
  ASSERT_NE(records, nullptr);
  records[objects_["related amount"]].portalIndex = objects_["portal"];
  records[objects_["related tax"]].portalIndex = objects_["portal"];
  // A related value stored by a command: the portal's rows, the text naming
  // it and the calculation over it.
  FieldMarks marks = MarkChangedField(slot_, key_, kLines, kAmount, -1, count, Dependents);
  EXPECT_EQ(marks.objects, Objects({"related amount", "related merge", "line sum", "related tax"}));
  EXPECT_EQ(ObjectsToRepaint(marks.objects, records, count), Objects({"portal", "related merge", "line sum"}));
  // Typed into the portal's row: its other related field repaints the portal.
  marks = MarkChangedField(slot_, key_, kLines, kAmount, objects_["related amount"], count, Dependents);
  EXPECT_EQ(ObjectsToRepaint(marks.objects, records, count), Objects({"portal", "related merge", "line sum"}));
  // Objects outside portals are repainted themselves, each once.
  const std::vector<int16_t> outside = Objects({"gross", "amount", "gross"});
  EXPECT_EQ(ObjectsToRepaint(outside, records, count), Objects({"amount", "gross"}));
}

}  // namespace
}  // namespace tabulo::browse
