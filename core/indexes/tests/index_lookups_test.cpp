// Index lookups on a small fixture: uniqueness, related records, lookups of
// a value or its nearest neighbour, and where temporary result lists lie.
#include "indexes/index_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index_fixture.h"
#include "node_cursor.h"

namespace tabulo::core {
namespace {

using testing::Bytes;

Bytes Text(const std::string& text) {
  Bytes bytes{uint8_t(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

class IndexLookups : public testing::IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    amount_ = MakeField("Amount", kStandardField, kNumberType);
    name_ = MakeField("Name", kStandardField, kTextType);
    RecordSet* set = OpenAll();
    a_ = NewRecord(set, {{&amount_, "10"}, {&name_, "Ann Lee"}});
    b_ = NewRecord(set, {{&amount_, "20"}, {&name_, "Bob"}});
    c_ = NewRecord(set, {{&amount_, "20.0"}, {&name_, "bob"}});
    d_ = NewRecord(set, {{&amount_, "40"}, {&name_, "Cy\rBob"}});
    e_ = NewRecord(set, {{&name_, "Dee"}});
    CloseRecordSet(&set);
  }

  int16_t Unique(const Bytes& field, const std::string& value, const Bytes* leftOut) {
    return StoreValueIsUnique(file_, Text(value).data(), field.data(), scratch_, leftOut ? leftOut->data() : nullptr);
  }
  // The lookup's answer: the record found, or empty with the code.
  Bytes Lookup(const std::string& value, uint8_t flags, int16_t* code) {
    StoreKey found = {0};
    *code = StoreLookupMatch(file_, Text(value).data(), amount_.data(), flags, scratch_, found);
    return *code == 0 ? testing::KeyOf(found) : Bytes{};
  }
  std::vector<Bytes> Related(const Bytes& field, const std::string& value, int16_t* code) {
    const uint8_t listKey[3] = {2, 1, 90};
    EXPECT_EQ(IgnoreMissing(StoreDelete(scratch_, listKey)), kEngineNoErr);
    *code = StoreMatchRelated(file_, Text(value).data(), field.data(), scratch_, listKey);
    return ListIds(scratch_, listKey);
  }

  Bytes amount_, name_, a_, b_, c_, d_, e_;
};

TEST_F(IndexLookups, UniquenessLeavesTheRecordItselfOut) {
  // An empty value is unique without a search: the index is still unbuilt.
  EXPECT_EQ(Unique(amount_, "", &a_), kValueIsUnique);
  EXPECT_FALSE(Definition(amount_).indexOptions & 1);
  EXPECT_EQ(Unique(amount_, "10", &a_), kValueIsUnique);
  EXPECT_TRUE(Definition(amount_).indexOptions & 1) << "the check built the index";
  EXPECT_EQ(Unique(amount_, "10", &b_), kValueIsTaken);
  EXPECT_EQ(Unique(amount_, "20", &b_), kValueIsTaken) << "20.0 is the same number";
  EXPECT_EQ(Unique(amount_, "30", nullptr), kValueIsUnique);
  EXPECT_EQ(Unique(name_, "BOB", &b_), kValueIsTaken) << "case does not count";
  EXPECT_EQ(Unique(name_, "ann lee", &a_), kValueIsUnique);
  EXPECT_EQ(Unique(name_, "Ann", &b_), kValueIsUnique) << "a match is of the whole first line";
  // The check's list is dropped again.
  StoreKey listKey;
  TempResultListKey(nullptr, listKey);
  EXPECT_FALSE(StoreKeyExists(scratch_, listKey));
  // A field that cannot be searched gives no answer.
  Bytes picture = MakeField("Picture", kStandardField, kContainerType);
  EXPECT_EQ(Unique(picture, "x", nullptr), kValueCheckFailed);
}

TEST_F(IndexLookups, RelatedRecordsAreThoseHoldingTheValueOnALine) {
  int16_t code = -1;
  EXPECT_EQ(Related(amount_, "20", &code), (std::vector<Bytes>{b_, c_}));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Related(name_, "bob", &code), (std::vector<Bytes>{b_, c_, d_})) << "any line of a value matches";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Related(amount_, "30", &code).empty());
  EXPECT_EQ(code, kMatchNotFound);
  EXPECT_TRUE(Related(name_, "", &code).empty());
  EXPECT_EQ(code, kMatchNotFound);
}

// A related list that cannot be made is the engine's error, not "no related
// record": below a slot that stands nowhere the list's node cannot be made,
// where the same match into a list of the scratch file finds its records.
TEST_F(IndexLookups, ARelatedListThatCannotBeMadeIsAnErrorNotNoMatch) {
  const uint8_t listKey[3] = {2, 1, 91};
  NodeCursor nowhere;
  EXPECT_EQ(StoreMatchRelated(file_, Text("20").data(), amount_.data(), nowhere.slot(), listKey), kErrBadParameter);
  int16_t code = -1;
  EXPECT_EQ(Related(amount_, "20", &code), (std::vector<Bytes>{b_, c_}));
  EXPECT_EQ(code, 0);
}

TEST_F(IndexLookups, LookupsFindTheValueOrItsNearestNeighbour) {
  struct Case {
    const char* value;
    uint8_t flags;
    int16_t code;
    const Bytes* record;
  } cases[] = {
      {"20", 0, 0, &b_},                                           // the first record holding it
      {"30", 0, kMatchNotFound, nullptr},                          // exact only
      {"30", kLookupNearestLower, 0, &b_},                         // 20, first record
      {"30", kLookupNearestHigher, 0, &d_},                        // 40
      {"30", kLookupNearestLower | kLookupNearestHigher, 0, &b_},  // lower wins
      {"40", kLookupNearestLower, 0, &d_},                         // an exact match comes first
      {"5", kLookupNearestLower, kMatchNotFound, nullptr},         // nothing below
      {"50", kLookupNearestHigher, kMatchNotFound, nullptr},       // nothing above
      {"", kLookupNearestHigher, kMatchNotFound, nullptr},
  };
  for (const Case& c : cases) {
    int16_t code = -1;
    Bytes found = Lookup(c.value, c.flags, &code);
    EXPECT_EQ(code, c.code) << c.value << " flags " << int(c.flags);
    EXPECT_EQ(found, c.record ? *c.record : Bytes{}) << c.value << " flags " << int(c.flags);
  }
}

TEST_F(IndexLookups, SearchesAnswerTheFirstRecordFoundAndFillTheList) {
  NodeCursor list = OpenTempResultList(nullptr, scratch_);
  ASSERT_TRUE(list.open());
  StoreKey id = {0};
  EXPECT_EQ(StoreFindOrMatch(file_, kMatchFirst, name_.data(), Text("BOB").data(), id, list.slot(), nullptr),
            kFindFound);
  EXPECT_EQ(testing::KeyOf(id), b_);
  StoreKey listKey;
  TempResultListKey(nullptr, listKey);
  EXPECT_EQ(ListIds(scratch_, listKey), (std::vector<Bytes>{b_, c_, d_}));
  // A find request through the same layer; opening the list again empties it.
  list = OpenTempResultList(nullptr, scratch_);
  ASSERT_TRUE(list.open());
  EXPECT_TRUE(ListIds(scratch_, listKey).empty());
  EXPECT_EQ(
      StoreFindOrMatch(file_, kRunFindRequest, amount_.data(), Text("15...40").data(), nullptr, list.slot(), nullptr),
      kFindFound);
  EXPECT_EQ(ListIds(scratch_, listKey), (std::vector<Bytes>{b_, c_, d_}));
  EXPECT_EQ(StoreFindOrMatch(file_, kRunFindRequest, amount_.data(), Text("<").data(), nullptr, list.slot(), nullptr),
            kFindSyntaxError);
}

TEST_F(IndexLookups, ARecordSetsResultListLiesInItsListSlotUnderItsNumber) {
  RecordSet* set = OpenAll();
  uint16_t number = RecordSetNumber(set);
  ASSERT_GT(number, 0);
  StoreKey key;
  TempResultListKey(set, key);
  EXPECT_EQ(testing::KeyHex(key), "0601120301" + testing::Hex(Bytes{uint8_t(number >> 8), uint8_t(number)}.data(), 2));
  TempResultListKey(nullptr, key);
  EXPECT_EQ(testing::KeyHex(key), "06011203800000");
  ASSERT_TRUE(OpenTempResultList(set, scratch_).open());
  TempResultListKey(set, key);
  EXPECT_TRUE(StoreKeyExists(set->listSlot, key));
  CloseRecordSet(&set);
}

}  // namespace
}  // namespace tabulo::core
