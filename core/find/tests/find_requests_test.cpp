// What find runs answer on a small fixture: requests add up, criteria of one
// request narrow each other, omit requests take records away, empty requests
// count for nothing, fields without an index are tested record by record, and
// a match of related records tested record by record (as for a file another
// copy hosts) finds what the field's index finds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "find/find_lists.h"
#include "find/find_request_text.h"
#include "find/record_by_record_find.h"
#include "indexes/index_lookups.h"
#include "find_fixture.h"
#include "values/field_value_read.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::Request;

// Runs stored requests over four small records and compares the found ids and the run's code with
// hand-worked answers. SetUp makes the fields and records; Run then stores the requests, runs them
// and lists the found set. The field chosen decides the path: Name, Town and Age can be indexed,
// while Parity and a copy of Name that refuses an index are tested record by record. This counter
// is the number of progress polls let through before the cancelling test's callback stops the run;
// it stands at file scope because that callback captures nothing.
int gPollsBeforeCancel = 0;

class FindRequests : public testing::FindTest {
 protected:
  // The order of creation matters, since Parity follows the record ids: Ann (1) and Cy (3) are
  // odd, Bob (2) and Dee (4) are even. Dee gets no Age.
  void SetUp() override {
    FindTest::SetUp();
    name_ = MakeField("Name", kStandardField, kTextType);
    town_ = MakeField("Town", kStandardField, kTextType);
    age_ = MakeField("Age", kStandardField, kNumberType);
    parity_ = MakeField("Parity", kUnstoredCalculation, kTextType);
    // The unstored calculation answers "even" or "odd" by the record id.
    SetUnstoredCalculation([](RecordSet* set, const FieldRef*, FieldValue* value, bool) -> int16_t {
      // currentKey is length-prefixed, so indexing it with its own first byte gives the last byte
      // of the record id; an id ending in 3 answers "odd".
      const char* text = set->currentKey[set->currentKey[0]] % 2 ? "odd" : "even";
      FieldValueSetBytes(value, reinterpret_cast<const uint8_t*>(text), int32_t(std::strlen(text)));
      return 0;
    });
    RecordSet* set = OpenAll();
    ann_ = NewRecord(set, {{&name_, "Ann"}, {&town_, "Paris"}, {&age_, "31"}});      // id 1
    bob_ = NewRecord(set, {{&name_, "Bob"}, {&town_, "Paris"}, {&age_, "45"}});      // id 2
    cy_ = NewRecord(set, {{&name_, "Cy Ann"}, {&town_, "York"}, {&age_, "31"}});     // id 3
    dee_ = NewRecord(set, {{&name_, "Dee"}, {&town_, "New York"}});                  // id 4
    CloseRecordSet(&set);
  }
  void TearDown() override {
    // The calculation is removed first, while the base fixture still stands.
    SetUnstoredCalculation(nullptr);
    FindTest::TearDown();
  }

  Bytes name_, town_, age_, parity_, ann_, bob_, cy_, dee_;
};

TEST_F(FindRequests, FindRequestsAddUpAndCriteriaOfOneRequestNarrow) {
  int16_t code = -1;
  // A text criterion matches the beginning of any word, letter case aside, so "ann" finds Cy Ann
  // as well as Ann; Bob comes from the second request.
  EXPECT_EQ(Run({{false, {{&name_, "ann"}}}, {false, {{&name_, "bob"}}}}, &code),
            (std::vector<Bytes>{ann_, bob_, cy_}));
  EXPECT_EQ(code, kFindRunDone);
  // "ann" gives records 1 and 3, "paris" gives 1 and 2; only 1 is in both.
  EXPECT_EQ(Run({{false, {{&name_, "ann"}, {&town_, "paris"}}}}, &code), std::vector<Bytes>{ann_});
  EXPECT_EQ(Run({{false, {{&age_, "31"}, {&town_, "york"}}}}, &code), std::vector<Bytes>{cy_});
  // A criterion that finds nothing empties its request, whatever follows.
  EXPECT_TRUE(Run({{false, {{&name_, "zed"}, {&town_, "paris"}}}}, &code).empty());
  // Finding nothing is still a completed run, so an empty found set alone does not mean failure.
  EXPECT_EQ(code, kFindRunDone);
}

TEST_F(FindRequests, OmitRequestsTakeRecordsAwayInTurn) {
  int16_t code = -1;
  // An omit request that comes first starts from all four records, so taking away Paris (1 and 2)
  // leaves 3 and 4.
  EXPECT_EQ(Run({{true, {{&town_, "paris"}}}}, &code), (std::vector<Bytes>{cy_, dee_}));
  EXPECT_EQ(code, kFindRunDone);
  EXPECT_EQ(Run({{false, {{&town_, "york"}}}, {true, {{&name_, "dee"}}}}, &code), std::vector<Bytes>{cy_});
  // A later find request adds back what an earlier omit took away.
  EXPECT_EQ(Run({{true, {{&town_, "york"}}}, {false, {{&name_, "dee"}}}}, &code),
            (std::vector<Bytes>{ann_, bob_, dee_}));
}

TEST_F(FindRequests, EmptyRequestsCountForNothing) {
  int16_t code = -1;
  // A criterion with an empty text makes its request as empty as one without criteria.
  EXPECT_EQ(Run({{false, {{&name_, ""}}}, {false, {{&name_, "bob"}}}}, &code), std::vector<Bytes>{bob_});
  EXPECT_EQ(code, kFindRunDone);
  // An empty omit request first does not make the next request start from every record.
  EXPECT_EQ(Run({{true, {}}, {false, {{&name_, "bob"}}}}, &code), std::vector<Bytes>{bob_});
  // An omit request after an empty first request starts from every record.
  EXPECT_EQ(Run({{false, {}}, {true, {{&name_, "bob"}}}}, &code), (std::vector<Bytes>{ann_, cy_, dee_}));
  // When no request is left that counts, the run fails with an empty set instead of finding every
  // record; a list without requests answers the same.
  EXPECT_TRUE(Run({{false, {{&name_, ""}}}, {true, {}}}, &code).empty());
  EXPECT_EQ(code, kFindRunFailed);
  EXPECT_TRUE(Run({}, &code).empty());
  EXPECT_EQ(code, kFindRunFailed);
}

TEST_F(FindRequests, UnstoredCalculationsAreTestedRecordByRecord) {
  int16_t code = -1;
  EXPECT_EQ(Run({{false, {{&parity_, "odd"}}}}, &code), (std::vector<Bytes>{ann_, cy_}));
  EXPECT_EQ(code, kFindRunDone);
  EXPECT_EQ(Run({{false, {{&parity_, "even"}, {&town_, "york"}}}}, &code), std::vector<Bytes>{dee_});
  // "ev" matches as a word beginning here too, so the even records 2 and 4 are taken from all
  // four.
  EXPECT_EQ(Run({{true, {{&parity_, "ev"}}}}, &code), (std::vector<Bytes>{ann_, cy_}));
  // The duplicates operator cannot be tested so: the other requests' records stay.
  EXPECT_EQ(Run({{false, {{&parity_, "!"}}}, {false, {{&name_, "dee"}}}}, &code), std::vector<Bytes>{dee_});
  EXPECT_EQ(code, kFindRunFailed);
  // The test leaves no scratch part and no definition of its own behind.
  StoreKey part;
  // [254][5] is where the one-record index is built in the scratch file; it has to be gone once
  // the run ends.
  KeyJoin2(part, KeyOfByte(254), KeyOfByte(5));
  EXPECT_FALSE(StoreKeyExists(scratch_, part));
  EXPECT_FALSE(Definition(parity_).indexOptions & 1);
}

// Each value is matched twice, by MatchRecordByRecord and by StoreMatchRelated, and both lists
// must equal the same expected ids. That keeps the slow way from drifting away from the field's
// index.
TEST_F(FindRequests, RelatedMatchesRecordByRecordFindWhatTheIndexFinds) {
  struct Case {
    const Bytes* field;
    std::string value;
    std::vector<const Bytes*> found;
  };
  const std::vector<Case> cases = {
      {&town_, "York", {&cy_}},                // the whole value, not a word of "New York"
      {&town_, "york", {&cy_}},                // letter case aside
      {&town_, "New York", {&dee_}},
      {&town_, "Paris", {&ann_, &bob_}},
      {&town_, "Paris\rYork", {&ann_, &bob_}},  // the first line only
      {&town_, "Par", {}},
      {&name_, "Ann", {&ann_}},
      {&name_, "Cy Ann", {&cy_}},
      {&age_, "31", {&ann_, &cy_}},
      {&age_, "45", {&bob_}},
      {&age_, "", {}},
  };
  // Two separate scratch lists, so that the ids of one way cannot pass for those of the other.
  const uint8_t byIndexKey[3] = {2, 1, 82}, oneByOneKey[3] = {2, 1, 83};
  for (const Case& test : cases) {
    uint8_t value[256];
    value[0] = uint8_t(test.value.size());
    std::memcpy(value + 1, test.value.data(), test.value.size());
    std::vector<Bytes> expected;
    for (const Bytes* id : test.found) expected.push_back(*id);
    // A match adds to its target list, so the previous case's ids must go first or they would
    // count as found again.
    EXPECT_EQ(IgnoreMissing(StoreDelete(scratch_, oneByOneKey)), kEngineNoErr);
    uint8_t result = kFindCannot;
    {
      // The inner block ends the cursor's life before the list is read back below.
      NodeCursor list(scratch_, oneByOneKey, NodeCursor::Missing::kCreate);
      result = MatchRecordByRecord(&doc_, test.field->data(), value, list.slot(), nullptr);
    }
    EXPECT_EQ(result, expected.empty() ? kFindNothing : kFindFound) << test.value;
    EXPECT_EQ(ListIds(scratch_, oneByOneKey), expected) << test.value;
    EXPECT_EQ(IgnoreMissing(StoreDelete(scratch_, byIndexKey)), kEngineNoErr);
    // The two ways report success differently: for "Paris" the record-by-record match answers
    // kFindFound, while this call answers 0, with kMatchNotFound for no match.
    EXPECT_EQ(StoreMatchRelated(file_, value, test.field->data(), scratch_, byIndexKey),
              expected.empty() ? kMatchNotFound : 0)
        << test.value;
    EXPECT_EQ(ListIds(scratch_, byIndexKey), expected) << test.value;
  }
  // The test leaves no scratch part behind.
  StoreKey part;
  KeyJoin2(part, KeyOfByte(254), KeyOfByte(5));
  EXPECT_FALSE(StoreKeyExists(scratch_, part));
}

TEST_F(FindRequests, FieldsRefusingAnIndexAnswerAsIndexedOnesDo) {
  Bytes copy = MakeField("NameCopy", kStandardField, kTextType);
  // With this option the field takes no index, so its criteria go record by record; the check at
  // the end makes sure that the runs did not give it one.
  SetIndexOptions(copy, 2);
  RecordSet* set = OpenAll();
  for (const Bytes* record : {&ann_, &bob_, &cy_, &dee_}) {
    ASSERT_TRUE(RecordSetGoToKey(set, record->data()));
    // The record must be current before its name is read, and locked before the copy is written. A
    // failed step ends the test, because the comparisons below need both fields to hold equal
    // values.
    FieldRef name = Ref(name_);
    std::string value = Read(set, name);
    ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
    ASSERT_EQ(Write(set, Ref(copy), value), 0);
    ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  }
  CloseRecordSet(&set);
  int16_t code = -1;
  EXPECT_EQ(Run({{false, {{&copy, "ann"}}}}, &code), (std::vector<Bytes>{ann_, cy_}));
  // The upper end of a range counts as a word beginning: "Dee" is found although it sorts after a
  // bare "d".
  EXPECT_EQ(Run({{false, {{&copy, "b...d"}}}}, &code), (std::vector<Bytes>{bob_, cy_, dee_}));
  for (const char* request : {"ann", "=ann", "a", "\"cy ann\"", "b...d", "=", "*", "!", "<c"}) {
    std::vector<Bytes> indexed = Run({{false, {{&name_, request}}}}, &code);
    int16_t indexedCode = code;
    EXPECT_EQ(Run({{false, {{&copy, request}}}}, &code), indexed) << request;
    // Untestable record by record, the duplicates operator gives a failed run here. The ids still
    // agree, because no two of the four names are equal.
    if (std::string(request) == "!")
      EXPECT_EQ(code, kFindRunFailed);
    else
      EXPECT_EQ(code, indexedCode) << request;
  }
  EXPECT_FALSE(Definition(copy).indexOptions & 1);
}

TEST_F(FindRequests, RelatedCriteriaCannotRunYet) {
  StoreRequests({{false, {{&name_, "ann"}}}});
  StoreKey valueKey, key;
  const uint8_t relation[3] = {2, 1, 9};
  // Passing a relation key instead of nullptr makes this a criterion on a related field.
  ASSERT_TRUE(MakeFieldValueKey(relation, name_.data(), 1, valueKey));
  StoreKey request;
  // StoreRequests numbered its only request 1, so this one becomes request 2.
  KeyJoin2(request, kFindRequestListKey, KeyOfByte(2));
  KeyJoin2(key, request, valueKey);
  EXPECT_EQ(StorePutData(file_, key, "bob", 3), 0);
  // The run answers failure for request 2 but keeps what request 1 found, records 1 and 3.
  EXPECT_EQ(RunFindRequests(&doc_, file_, kFindRequestListKey, kFoundSetListKey), kFindRunFailed);
  EXPECT_EQ(ListIds(file_, kFoundSetListKey), (std::vector<Bytes>{ann_, cy_}));
}

TEST_F(FindRequests, CancellingEndsTheRun) {
  // The core calls the shell it was given, so the test changes that one.
  const ShellServices kept = services_;
  // True lets the run go on. With the counter at 0 the first poll already gives -1 and cancels;
  // with 1 the first poll passes and the second cancels.
  services_.progress.checkUserAbort = [](ProgressHandle, int32_t) { return --gPollsBeforeCancel >= 0; };
  int16_t code = -1;
  gPollsBeforeCancel = 0;
  Run({{false, {{&parity_, "odd"}}}}, &code);
  EXPECT_EQ(code, kFindRunCancelled);
  gPollsBeforeCancel = 1;  // the index build of Town is cancelled
  Run({{false, {{&town_, "york"}}}}, &code);
  EXPECT_EQ(code, kFindRunCancelled);
  // A cancelled build must not leave the field marked as indexed.
  EXPECT_FALSE(Definition(town_).indexOptions & 1);
  // Put back before TearDown runs; the checks above are EXPECTs, so a failed one does not skip
  // this line.
  services_ = kept;
}

TEST_F(FindRequests, LongCriterionTextsCountWithTheirFirstBytes) {
  StoreRequests({{false, {}}});
  StoreKey valueKey, key, request;
  ASSERT_TRUE(MakeFieldValueKey(nullptr, town_.data(), 1, valueKey));
  KeyJoin2(request, kFindRequestListKey, KeyOfByte(1));
  KeyJoin2(key, request, valueKey);
  // 1205 bytes are more than a one-byte length can hold, so the text is stored as a large value.
  // Only blanks follow "paris", so cutting the text short does not change what it asks for.
  std::string text = "paris" + std::string(1200, ' ');
  XHandle handle = _XNewHandle(0);
  ASSERT_TRUE(_XPtrToXHand(text.data(), handle, text.size()));
  EXPECT_EQ(StoreBigPut(file_, key, handle, int32_t(text.size())), 0);
  XDisposeHandle(handle);
  EXPECT_EQ(RunFindRequests(&doc_, file_, kFindRequestListKey, kFoundSetListKey), kFindRunDone);
  EXPECT_EQ(ListIds(file_, kFoundSetListKey), (std::vector<Bytes>{ann_, bob_}));
}

TEST_F(FindRequests, ListArithmeticKeepsTheRightIds) {
  const uint8_t keyA[3] = {2, 1, 80}, keyB[3] = {2, 1, 81};
  int16_t a = 0, b = 0;
  ASSERT_TRUE(StoreNewCursor(&a) && StoreNewCursor(&b));
  // Empties the list and puts the cursor on it before adding ids, so a key can be filled again
  // without leftovers.
  auto fill = [&](const uint8_t* key, int16_t cursor, std::vector<const Bytes*> ids) {
    ASSERT_TRUE(MakeEmptyList(scratch_, key, cursor));
    for (const Bytes* id : ids) EXPECT_EQ(StorePutKey(cursor, id->data()), 0);
  };
  fill(keyA, a, {&ann_, &bob_, &cy_});
  fill(keyB, b, {&bob_, &dee_});
  int16_t failure = -1;
  // The result goes into the first list: {1, 2, 3} and {2, 4} leave {2}. The answer says whether
  // anything is left.
  EXPECT_TRUE(IntersectLists(a, b, &failure));
  EXPECT_EQ(failure, kEngineNoErr);
  EXPECT_EQ(ListIds(scratch_, keyA), std::vector<Bytes>{bob_});
  fill(keyB, b, {&dee_});
  // False with kEngineNoErr means that the lists share nothing; only the failure code tells this
  // from a store error.
  EXPECT_FALSE(IntersectLists(a, b, &failure));
  EXPECT_EQ(failure, kEngineNoErr);
  EXPECT_TRUE(ListIds(scratch_, keyA).empty());
  fill(keyA, a, {&ann_, &cy_});
  fill(keyB, b, {&bob_, &cy_});
  // Record 3 is in both lists and is kept once, so the count below is 3, not 4.
  EXPECT_TRUE(UnionLists(a, b));
  EXPECT_EQ(ListIds(scratch_, keyA), (std::vector<Bytes>{ann_, bob_, cy_}));
  EXPECT_EQ(CountList(a), 3u);
  EXPECT_TRUE(SubtractLists(a, b));
  EXPECT_EQ(ListIds(scratch_, keyA), std::vector<Bytes>{ann_});
  StoreFreeCursor(a);
  StoreFreeCursor(b);
}

}  // namespace
}  // namespace tabulo::core
