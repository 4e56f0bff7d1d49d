// The item iterator over values read from the file: a field's index values
// (as typed, capitals kept), with a second field shown beside them and the
// list ordered by either field, a field that cannot be indexed, 2,000
// distinct values giving at most 1,024 lines, and the related values of a
// record, also of a new record whose match value is typed but not stored.
// The file relates to itself: a record's Parent matches another's Code.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "xapp.h"
#undef pascal
#endif

#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "records/related_record_set.h"
#include "rules_fixture.h"
#include "value_list_catalog.h"
#include "value_list_items.h"
#include "value_list_texts.h"

namespace tabulo::valuelists {
namespace {

using namespace tabulo::core;
using core::testing::Bytes;

class ValueListItemsTest : public core::testing::RulesTest {
 protected:
#ifdef _WIN32
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
#endif
  void SetUp() override {
    RulesTest::SetUp();
    doc_.scratchSlot = file_;
    code_ = MakeField("Code", kStandardField, kTextType);
    parent_ = MakeField("Parent", kStandardField, kTextType);
    city_ = MakeField("City", kStandardField, kTextType);
    picture_ = MakeField("Picture", kStandardField, kContainerType);
    for (const Bytes* field : {&code_, &parent_, &city_}) SetIndexOptions(*field, 1);
    RelationRecord relation;
    std::memcpy(relation.matchHere, code_.data(), code_.size());
    std::memcpy(relation.matchRelated, parent_.data(), parent_.size());
    ASSERT_TRUE(SetRelationEntry(&doc_, relation_, relation));
    RecordSet* set = OpenAll();
    set->flags |= kSetDirect;
    const struct {
      const char *code, *parent, *city;
    } records[] = {{"a", "", "Paris"}, {"b", "a", "Oslo"}, {"c", "a", "Rome"}, {"d", "b", "Lima"}, {"e", "a", "Oslo"}};
    for (const auto& r : records) NewRecord(set, {{&code_, r.code}, {&parent_, r.parent}, {&city_, r.city}});
    CloseRecordSet(&set);
  }
  void TearDown() override {
    UnloadRelationTable(&doc_);
    RulesTest::TearDown();
  }
  // A stored value list of the definition; its key.
  Bytes List(const std::string& name, const ValueListDefinition& definition) {
    ValueListCatalog catalog(&doc_);
    int16_t alert = 0;
    EXPECT_TRUE(catalog.Load(&alert));
    const int row = catalog.Add(name, definition, "");
    EXPECT_GE(row, 0) << name;
    Bytes key = row >= 0 ? core::testing::KeyOf(catalog.KeyAt(row)) : Bytes{0};
    EXPECT_EQ(catalog.Close(), 0);
    return key;
  }
  static ValueListDefinition Fields(uint16_t flags, const Bytes& first, const Bytes& second = {}) {
    ValueListDefinition definition;
    definition.flags = flags;
    std::memcpy(definition.firstKey, first.data(), first.size());
    if (!second.empty()) std::memcpy(definition.secondKey, second.data(), second.size());
    return definition;
  }
  Bytes RelatedKey(const Bytes& field) {
    uint8_t key[256] = {};
    EXPECT_TRUE(MakeFieldValueKey(relation_, field.data(), 1, key));
    return core::testing::KeyOf(key);
  }
  // Every item's display text, forward from the start.
  static std::vector<std::string> Displays(ValueListItems* items) {
    std::vector<std::string> shown;
    ValueListItem item;
    items->Rewind();
    while (items->Next(1, &item)) shown.push_back(item.display);
    return shown;
  }

  const uint8_t relation_[3] = {2, 1, 9};
  Bytes code_, parent_, city_, picture_;
};

TEST_F(ValueListItemsTest, FieldValuesStepThroughTheIndexAsTyped) {
  RecordSet* set = OpenAll();
  ASSERT_TRUE(RecordSetGoToIndex(set, 5));
  ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
  ASSERT_EQ(Write(set, Ref(city_), "OSLO"), 0);  // one index value with "Oslo": the first record's text wins
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  CloseRecordSet(&set);
  const Bytes cities = List("Cities", Fields(kFieldValues, city_));
  std::unique_ptr<ValueListItems> items;
  ASSERT_EQ(ValueListItems::Open(&doc_, cities.data(), true, true, nullptr, &items), 0);
  EXPECT_TRUE(items->IsFieldValueList());
  EXPECT_FALSE(items->WalksSecondField());
  const std::string other = ListText(1011, 12);
  // The edit entry is offered by custom lists only.
  EXPECT_EQ(Displays(items.get()), (std::vector<std::string>{"Lima", "Oslo", "Paris", "Rome", other}));
  struct Step {
    int step;
    bool found;
    std::string value;
  };
  const std::vector<Step> steps = {
      {0, false, ""},  {1, true, "Lima"}, {0, true, "Lima"},   {2, true, "Paris"}, {1, true, "Rome"},
      {1, true, other}, {1, false, ""},  {-1, true, other},   {-1, true, "Rome"}, {1, true, other},
      {-3, true, "OSLO"}, {-3, false, ""}, {1, true, "Lima"},
  };
  // A value is read from the record the index gives for it: stepping
  // forward its first record ("Oslo"), stepping back its last ("OSLO").
  items->Rewind();
  for (size_t i = 0; i < steps.size(); ++i) {
    ValueListItem item;
    ASSERT_EQ(items->Next(steps[i].step, &item), steps[i].found) << "step " << i;
    if (!steps[i].found) continue;
    EXPECT_EQ(item.display, steps[i].value) << "step " << i;
    EXPECT_EQ(item.isOther, steps[i].value == other) << "step " << i;
    if (!item.isOther) {
      EXPECT_FALSE(item.sortKey.empty()) << "step " << i;
    }
  }
  items->WindToEnd();
  ValueListItem item;
  ASSERT_TRUE(items->Next(-2, &item));
  EXPECT_EQ(item.display, "Rome");
  int count = 0;
  EXPECT_EQ(items->Text(&count), "Lima\rOslo\rParis\rRome\r" + other);
  EXPECT_EQ(count, 5);
  // Index values sort as the index does: the keys grow along the items.
  items->Rewind();
  std::string last;
  while (items->Next(1, &item) && !item.isOther) {
    EXPECT_LT(last, item.sortKey) << item.display;
    last = item.sortKey;
  }
}

TEST_F(ValueListItemsTest, ASecondFieldIsShownBesideTheFirstInEitherOrder) {
  const Bytes byCode = List("By code", Fields(kFieldValues | kShowSecondField | kSortByFirstField, code_, city_));
  const Bytes byCity = List("By city", Fields(kFieldValues | kShowSecondField, code_, city_));
  std::unique_ptr<ValueListItems> items;
  ASSERT_EQ(ValueListItems::Open(&doc_, byCode.data(), false, false, nullptr, &items), 0);
  EXPECT_FALSE(items->WalksSecondField());
  EXPECT_EQ(Displays(items.get()),
            (std::vector<std::string>{"a  Paris", "b  Oslo", "c  Rome", "d  Lima", "e  Oslo"}));
  ValueListItem item;
  items->Rewind();
  ASSERT_TRUE(items->Next(1, &item));
  EXPECT_EQ(item.value, "a");  // the first field's text, whichever field is walked
  ASSERT_EQ(ValueListItems::Open(&doc_, byCity.data(), false, false, nullptr, &items), 0);
  EXPECT_TRUE(items->WalksSecondField());
  // One item per city, from the first record carrying it.
  EXPECT_EQ(Displays(items.get()), (std::vector<std::string>{"d  Lima", "b  Oslo", "a  Paris", "c  Rome"}));
  items->Rewind();
  ASSERT_TRUE(items->Next(2, &item));
  EXPECT_EQ(item.value, "b");
  EXPECT_EQ(item.display.size(), 7u);

  // A container cannot be indexed: ordered by it, the first field is walked;
  // walking it is refused.
  const Bytes byPicture = List("By picture", Fields(kFieldValues | kShowSecondField, code_, picture_));
  ASSERT_EQ(ValueListItems::Open(&doc_, byPicture.data(), false, false, nullptr, &items), 0);
  EXPECT_FALSE(items->WalksSecondField());
  EXPECT_EQ(Displays(items.get()).front(), "a  ");
  const Bytes pictures = List("Pictures", Fields(kFieldValues, picture_));
  EXPECT_EQ(ValueListItems::Open(&doc_, pictures.data(), false, false, nullptr, &items), kValueListNoIndex);
  EXPECT_EQ(items, nullptr);
  const Bytes missing = List("Missing", Fields(kFieldValues, Bytes{2, 1, 0x7E}));
  EXPECT_EQ(ValueListItems::Open(&doc_, missing.data(), false, false, nullptr, &items), kValueListFieldMissing);
}

TEST_F(ValueListItemsTest, TwoThousandValuesGiveAtMost1024Lines) {
  RecordSet* set = OpenAll();
  set->flags |= kSetDirect;
  for (int i = 0; i < 2000; ++i) NewRecord(set, {{&city_, "town " + std::to_string(10000 + i)}});
  CloseRecordSet(&set);
  const Bytes cities = List("Cities", Fields(kFieldValues, city_));
  std::unique_ptr<ValueListItems> items;
  ASSERT_EQ(ValueListItems::Open(&doc_, cities.data(), true, false, nullptr, &items), 0);
  int count = 0;
  const std::string text = items->Text(&count);
  EXPECT_EQ(count, 1024);
  const std::vector<std::string> lines = ValueLines(text);
  ASSERT_EQ(lines.size(), 1024u);
  EXPECT_EQ(lines.front(), "Lima");
  EXPECT_EQ(lines.back(), "town 11019");  // Lima, Oslo, Paris, Rome, then 1,020 towns: no room for the extra entry
  EXPECT_LE(text.size(), kTextByteLimit);
}

TEST_F(ValueListItemsTest, RelatedValuesFollowTheCurrentRecordAlsoUnstored) {
  const Bytes related = List("Children", Fields(kRelatedValues, RelatedKey(city_)));
  std::unique_ptr<ValueListItems> items;
  EXPECT_EQ(ValueListItems::Open(&doc_, related.data(), false, false, nullptr, &items), kValueListMissing)
      << "related values need a record";
  RecordSet* window = OpenAll();
  ASSERT_TRUE(RecordSetGoToIndex(window, 1));  // a: b, c and e are its children
  ASSERT_EQ(ValueListItems::Open(&doc_, related.data(), true, true, nullptr, &items, window), 0);
  EXPECT_TRUE(items->IsRelatedValueList());
  const std::string other = ListText(1011, 12);
  EXPECT_EQ(Displays(items.get()), (std::vector<std::string>{"Oslo", "Rome", other}));
  items.reset();
  ASSERT_TRUE(RecordSetGoToIndex(window, 3));  // c has none
  ASSERT_EQ(ValueListItems::Open(&doc_, related.data(), false, false, nullptr, &items, window), 0);
  EXPECT_TRUE(Displays(items.get()).empty());
  items.reset();
  // A new record whose Code is typed and not stored: the records whose
  // Parent is that code.
  ASSERT_EQ(RecordSetNewRecord(window, false, false), 0);
  ASSERT_EQ(Write(window, Ref(code_), "b"), 0);
  ASSERT_EQ(ValueListItems::Open(&doc_, related.data(), false, false, nullptr, &items, window), 0);
  EXPECT_EQ(Displays(items.get()), (std::vector<std::string>{"Lima"}));
  items.reset();
  ASSERT_EQ(Write(window, Ref(code_), "a"), 0);
  ASSERT_EQ(ValueListItems::Open(&doc_, related.data(), false, false, nullptr, &items, window), 0);
  EXPECT_EQ(Displays(items.get()), (std::vector<std::string>{"Oslo", "Rome"}));
  items.reset();
  EXPECT_EQ(RecordSetRevertCurrent(window), 0);
  CloseRecordSet(&window);
}

}  // namespace
}  // namespace tabulo::valuelists
