// Building a field's index on first need, refusing fields that cannot be
// indexed, cancelling a build, and walking an index by words and by values.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "index_fixture.h"
#include "indexes/field_index_build.h"
#include "indexes/index_lookups.h"
#include "indexes/index_walker.h"

namespace tabulo::core {
namespace {

using testing::Bytes;

// Cancels at the poll after `gPollsBeforeCancel` polls.
int gPollsBeforeCancel = 0;
// True lets the build go on. With 1 the first poll counts down to 0 and passes, the second reaches
// -1 and cancels; with 0 the first poll cancels already. The count keeps falling, so a test sets
// it again before each build.
bool CancelAfterSomePolls(ProgressHandle, int32_t) { return --gPollsBeforeCancel >= 0; }

// Three committed records in a field that is not indexed yet; each test has its index built by the
// first find, walker or direct build. The records' order of creation is also their order below an
// index value, which the listings rely on.
class IndexBuild : public testing::IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    city_ = MakeField("City", kStandardField, kTextType);
    RecordSet* set = OpenAll();
    newYork_ = NewRecord(set, {{&city_, "New York"}});
    paris_ = NewRecord(set, {{&city_, "Paris"}});
    york_ = NewRecord(set, {{&city_, "York"}});
    CloseRecordSet(&set);
  }

  // The records a find request in the city field answers, with the result code.
  std::vector<Bytes> Find(const std::string& request, uint8_t* result) {
    uint8_t text[256];
    // The length byte holds at most 255, so a request must fit the 255 bytes after it.
    text[0] = uint8_t(request.size());
    std::memcpy(text + 1, request.data(), request.size());
    {
      // Opening the list empties what an earlier find left there. The inner block ends the
      // cursor's life before the list is read back by its key.
      NodeCursor list = OpenTempResultList(nullptr, scratch_);
      EXPECT_TRUE(list.open());
      *result = StoreFindOrMatch(file_, kRunFindRequest, city_.data(), text, nullptr, list.slot(), nullptr);
    }
    StoreKey key;
    TempResultListKey(nullptr, key);
    return ListIds(scratch_, key);
  }

  // Every value a walker lists, with its record, joined as "value@record-position".
  std::vector<std::string> Listing(uint8_t mode, bool backward, int16_t recordList = 0) {
    FieldRef field = Ref(city_);
    IndexWalker* walker = nullptr;
    EXPECT_EQ(OpenIndexWalker(&field, mode, &walker), 0);
    std::vector<std::string> values;
    // The check above does not stop the function, so a walker that failed to open has to be caught
    // here.
    if (!walker) return values;
    // A walker opens before the first value, which suits only the forward direction; going
    // backward has to start behind the last one.
    if (backward) IndexWalkerToEnd(walker);
    uint8_t value[256];
    StoreKey record;
    while (backward ? IndexWalkerPrev(walker, recordList, value, record)
                    : IndexWalkerNext(walker, recordList, value, record)) {
      std::string text(reinterpret_cast<char*>(value + 1), value[0]);
      // Makes the joined words of a whole value readable in the expectations: "new\x02york"
      // becomes "new+york".
      for (char& c : text)
        if (c == '\x02') c = '+';
      Bytes id = testing::KeyOf(record);
      // A record other than the three of the set-up shows as "@?", so it fails the comparison
      // instead of passing unnoticed.
      text += id == newYork_ ? "@1" : id == paris_ ? "@2" : id == york_ ? "@3" : "@?";
      values.push_back(text);
    }
    CloseIndexWalker(walker);
    return values;
  }

  Bytes city_, newYork_, paris_, york_;
};

TEST_F(IndexBuild, FindOnAFieldNeverIndexedBuildsItsIndexThenFinds) {
  // Bit 1 of indexOptions tells that the field's index is built.
  ASSERT_FALSE(Definition(city_).indexOptions & 1) << "fields start unindexed";
  ASSERT_EQ(IndexValueCount(city_), 0);
  uint8_t result = 0;
  EXPECT_EQ(Find("york", &result), (std::vector<Bytes>{newYork_, york_}));
  EXPECT_EQ(result, kFindFound);
  EXPECT_TRUE(Definition(city_).indexOptions & 1);
  // "New York" enters new, york and new+york, "Paris" enters paris, and "York" shares the york
  // entry, so three records give four values.
  EXPECT_EQ(IndexValueCount(city_), 4) << "new, new+york, paris, york";
  // Records stored from now on are indexed by their commit.
  RecordSet* set = OpenAll();
  Bytes later = NewRecord(set, {{&city_, "Yorktown"}});
  CloseRecordSet(&set);
  // A request word matches the beginning of an index word, so "york" also answers Yorktown.
  EXPECT_EQ(Find("york", &result), (std::vector<Bytes>{newYork_, york_, later}));
  EXPECT_EQ(Find("lyon", &result), std::vector<Bytes>{});
  EXPECT_EQ(result, kFindNothing);
  EXPECT_TRUE(StoreVerifyFile(file_));
}

TEST_F(IndexBuild, BuildingAnIndexedFieldAgainChangesNothing) {
  ASSERT_EQ(BuildFieldIndex(file_, city_.data(), nullptr), kIndexBuildDone);
  // An entry the build would not make: a second build must leave it alone.
  StoreKey marker;
  const uint8_t word[] = {6, 5, 'z', 'z', 'z', 'z', 'z'};
  // The marker lies where a real entry would: the root 1, the field, the index word, then the
  // record id. No record holds this word, so it could not come back if a second build cleared the
  // index and filled it anew.
  KeyJoin4(marker, KeyOfByte(1), city_.data(), word, paris_.data());
  EXPECT_EQ(StorePutKey(file_, marker), 0);
  EXPECT_EQ(BuildFieldIndex(file_, city_.data(), nullptr), kIndexBuildDone);
  EXPECT_TRUE(StoreKeyExists(file_, marker));
}

TEST_F(IndexBuild, FieldsThatCannotBeIndexedAreRefused) {
  struct Case {
    const char* name;
    uint8_t kind, type, indexOptions;
  } cases[] = {
      {"Total", kSummaryField, kNumberType, 0},      {"Unstored", kUnstoredCalculation, kTextType, 0},
      {"Global", kGlobalField, kTextType, 0},         {"Picture", kStandardField, kContainerType, 0},
      {"Refused", kStandardField, kTextType, 2},
  };
  for (const Case& c : cases) {
    Bytes field = MakeField(c.name, c.kind, c.type);
    // Overwrites the whole option byte. Only "Refused" gets a 2; as a standard text field it would
    // otherwise qualify, so the refusal is due to that option alone.
    SetIndexOptions(field, c.indexOptions);
    EXPECT_EQ(BuildFieldIndex(file_, field.data(), nullptr), kAlertFieldCannotBeIndexed) << c.name;
    EXPECT_FALSE(Definition(field).indexOptions & 1) << c.name;
  }
  // A stored calculation can be indexed.
  Bytes stored = MakeField("Stored", kStoredCalculation, kNumberType);
  EXPECT_EQ(BuildFieldIndex(file_, stored.data(), nullptr), kIndexBuildDone);
  EXPECT_TRUE(Definition(stored).indexOptions & 1);
  // No document stands on a free slot.
  EXPECT_EQ(BuildFieldIndex(200, city_.data(), nullptr), kErrNoDocumentForSlot);
}

TEST_F(IndexBuild, AFileOpenedReadOnlyGetsNoIndex) {
  CloseDocument();
  doc_ = DocRecord{};
  // All four slots stand on the one reopened file, and file_ follows so that the helpers use it
  // too.
  doc_.mainSlot = doc_.localSlot = doc_.cacheSlot = doc_.stateSlot = file_ = OpenFile("records.TQ5", true);
  // Finds still write their result list, so the scratch slot needs a file of its own that can be
  // written.
  doc_.scratchSlot = scratch_ = NewFile("scratch2.TQ5");
  doc_.readOnly = true;
  OpenDocRecordState(&doc_);
  EXPECT_EQ(BuildFieldIndex(file_, city_.data(), nullptr), kAlertFieldCannotBeIndexed);
  uint8_t result = 0;
  EXPECT_TRUE(Find("york", &result).empty());
  // An index that cannot be built is told apart from a search without matches, which would answer
  // kFindNothing.
  EXPECT_EQ(result, kFindCannot);
}

TEST_F(IndexBuild, CancellingLeavesTheFieldUnindexed) {
  // The core calls the shell it was given, so the test changes that one.
  const ShellServices kept = services_;
  services_.progress.checkUserAbort = CancelAfterSomePolls;
  gPollsBeforeCancel = 1;
  EXPECT_EQ(BuildFieldIndex(file_, city_.data(), nullptr), kIndexBuildCancelled);
  EXPECT_FALSE(Definition(city_).indexOptions & 1);
  // The root exists from the field's creation on, so its absence shows that the cancelled build
  // took the whole index away, with any entries made so far.
  EXPECT_FALSE(HasIndexRoot(city_));
  // A find that has to build the index answers "cancelled".
  gPollsBeforeCancel = 0;
  uint8_t result = 0;
  EXPECT_TRUE(Find("york", &result).empty());
  EXPECT_EQ(result, kFindCancelled);
  EXPECT_FALSE(HasIndexRoot(city_));
  services_ = kept;
  // With the shell's own poll back, the find builds the index from nothing, even though the root
  // was gone.
  EXPECT_EQ(Find("paris", &result), std::vector<Bytes>{paris_});
}

TEST_F(IndexBuild, WalkersListWordsOrWholeValues) {
  // The word york is entered for records 1 and 3; going forward the walker answers the first of
  // them. The joined value new+york is no word and is passed over.
  EXPECT_EQ(Listing(kWalkWords, false), (std::vector<std::string>{"new@1", "paris@2", "york@1"}));
  // Here york belongs to record 3 only, because the whole value of record 1 is new+york.
  EXPECT_EQ(Listing(kWalkWholeValues, false), (std::vector<std::string>{"new+york@1", "paris@2", "york@3"}));
  EXPECT_EQ(Listing(kWalkOpenedWholeValues, false), Listing(kWalkWholeValues, false));
  // Backward, each value's records from the last.
  EXPECT_EQ(Listing(kWalkWords, true), (std::vector<std::string>{"york@3", "paris@2", "new@1"}));
  EXPECT_EQ(Listing(kWalkWholeValues, true), (std::vector<std::string>{"york@3", "paris@2", "new+york@1"}));
}

TEST_F(IndexBuild, WalkersWithARecordListSkipValuesOutsideIt) {
  const uint8_t listKey[3] = {2, 1, 77};
  EXPECT_EQ(PutInList(scratch_, listKey, york_.data()), 0);
  EXPECT_EQ(PutInList(scratch_, listKey, paris_.data()), 0);
  int16_t list = 0;
  ASSERT_TRUE(StoreNewCursor(&list));
  // The walker checks records against the node this cursor stands on, so the cursor has to be on
  // the list before a walk begins.
  ASSERT_TRUE(StoreDescend(scratch_, listKey, list));
  EXPECT_EQ(Listing(kWalkWholeValues, false, list), (std::vector<std::string>{"paris@2", "york@3"}));
  // 'york' as a word is entered for both York records; the one in the list answers.
  EXPECT_EQ(Listing(kWalkWords, false, list), (std::vector<std::string>{"paris@2", "york@3"}));
  EXPECT_EQ(IgnoreMissing(StoreDelete(scratch_, listKey)), kEngineNoErr);
  EXPECT_EQ(PutInList(scratch_, listKey, paris_.data()), 0);
  // The list was deleted and made again, so the cursor is set on the new node.
  ASSERT_TRUE(StoreDescend(scratch_, listKey, list));
  // Both records below york are now outside the list, so the word is left out altogether.
  EXPECT_EQ(Listing(kWalkWords, false, list), (std::vector<std::string>{"paris@2"}));
  EXPECT_EQ(Listing(kWalkWholeValues, true, list), (std::vector<std::string>{"paris@2"}));
  StoreFreeCursor(list);
}

TEST_F(IndexBuild, SavedPositionsComeBackAndModesRestart) {
  FieldRef field = Ref(city_);
  IndexWalker* walker = nullptr;
  ASSERT_EQ(OpenIndexWalker(&field, kWalkWords, &walker), 0);
  EXPECT_EQ(FirstIndexWalker(), walker);
  uint8_t value[256];
  ASSERT_TRUE(IndexWalkerNext(walker, 0, value, nullptr));
  // Saved after "new" was read, so the step following the restore gives "paris", although the
  // walker has gone on to "york" meanwhile.
  IndexWalkerSavePosition(walker);
  ASSERT_TRUE(IndexWalkerNext(walker, 0, value, nullptr));
  ASSERT_TRUE(IndexWalkerNext(walker, 0, value, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), value[0]), "york");
  IndexWalkerRestorePosition(walker);
  ASSERT_TRUE(IndexWalkerNext(walker, 0, value, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), value[0]), "paris");
  // A new mode starts the walk over: the next value is the first whole value, not the one after
  // "paris".
  IndexWalkerSetMode(walker, kWalkWholeValues);
  ASSERT_TRUE(IndexWalkerNext(walker, 0, value, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), value[0]), std::string("new\x02york"));
  EXPECT_TRUE(testing::gShellRecord.engineErrors.empty());
  // A walker opened on whole values shows the engine alert when its mode changes.
  IndexWalker* second = nullptr;
  ASSERT_EQ(OpenIndexWalker(&field, kWalkOpenedWholeValues, &second), 0);
  EXPECT_EQ(FirstIndexWalker(), second);
  IndexWalkerSetMode(second, kWalkWords);
  EXPECT_EQ(testing::gShellRecord.engineErrors.size(), 1u);
  // The alert does not stop the change: the first value is the word "new", where whole values
  // would begin with new+york.
  ASSERT_TRUE(IndexWalkerNext(second, 0, value, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), value[0]), "new");
  CloseIndexWalker(second);
  EXPECT_EQ(FirstIndexWalker(), walker);
  CloseIndexWalker(walker);
  EXPECT_EQ(FirstIndexWalker(), nullptr);
}

TEST_F(IndexBuild, BookkeepingCallsFollowTheRecordsValues) {
  ASSERT_EQ(BuildFieldIndex(file_, city_.data(), nullptr), kIndexBuildDone);
  // A value written straight into the record, past the commit that indexes it.
  StoreKey valueKey, path;
  ASSERT_TRUE(MakeFieldValueKey(nullptr, city_.data(), 1, valueKey));
  KeyJoin3(path, KeyOfByte(5), paris_.data(), valueKey);
  uint8_t result = 0;
  // Done while the record still holds "Paris", the value its entries were made from.
  ASSERT_TRUE(StoreUnInvert(file_, paris_.data()));
  EXPECT_TRUE(Find("paris", &result).empty());
  // Writing the data alone does not touch the index, so "lyon" is found only after the record is
  // inverted.
  EXPECT_EQ(StorePutData(file_, path, "Lyon", 4), 0);
  EXPECT_TRUE(Find("lyon", &result).empty());
  ASSERT_TRUE(StoreInvertRecord(file_, paris_.data(), true));
  EXPECT_EQ(Find("lyon", &result), std::vector<Bytes>{paris_});
  EXPECT_EQ(StorePutData(file_, path, "Nice", 4), 0);
  ASSERT_TRUE(StoreInvertField(file_, paris_.data(), city_.data()));
  EXPECT_EQ(Find("nice", &result), std::vector<Bytes>{paris_});
  // Index words read back as text as a record holds it, and sort keys order
  // values as the index does.
  Bytes word = {4, 'n', 'i', 'c', 'e'};
  ASSERT_TRUE(StoreTextIndexToStr(file_, city_.data(), word.data()));
  // The text replaces the word in place, so its length is read again from the first byte.
  EXPECT_EQ(std::string(word.begin() + 1, word.begin() + 1 + word[0]), "Nice");
  uint8_t apple[256], banana[256];
  const uint8_t appleText[] = {5, 'a', 'p', 'p', 'l', 'e'}, bananaText[] = {6, 'B', 'A', 'N', 'A', 'N', 'A'};
  ASSERT_TRUE(StoreSortKey(file_, city_.data(), appleText, apple));
  ASSERT_TRUE(StoreSortKey(file_, city_.data(), bananaText, banana));
  // Plain byte order would put "BANANA" first, as 'B' is 66 and 'a' is 97; the sort keys order
  // without regard to case.
  EXPECT_LT(std::string(apple + 1, apple + 1 + apple[0]), std::string(banana + 1, banana + 1 + banana[0]));
  // A slot on no local file reaches no engine.
  int16_t unset = 0;
  // A new cursor stands on no file yet, so no engine cursor is found for it and the calls answer
  // false.
  ASSERT_TRUE(StoreNewCursor(&unset));
  EXPECT_FALSE(StoreInvertRecord(unset, paris_.data(), false));
  EXPECT_FALSE(StoreSortKey(unset, city_.data(), appleText, apple));
  StoreFreeCursor(unset);
  EXPECT_TRUE(StoreVerifyFile(file_));
}

TEST_F(IndexBuild, ASortKeyInAnotherLanguageOrdersByThatLanguagesTable) {
  // -1: the field's own language (the default table).
  auto key = [&](int language, const std::string& text) {
    uint8_t value[256] = {uint8_t(text.size())}, out[256] = {};
    std::memcpy(value + 1, text.data(), text.size());
    bool made = language < 0 ? StoreSortKey(file_, city_.data(), value, out)
                             : StoreSortKeyInLanguage(file_, Definition(city_), uint8_t(language), value, out);
    EXPECT_TRUE(made) << text;
    return std::string(out + 1, out + 1 + out[0]);
  };
  struct Case {
    int language;
    const char *before, *after;
  };
  // Each pair is in ascending order for its language. In 56 "Ch" sorts between H and I; in 8 it
  // follows the rest of C, and "Ll" the rest of L; in 9 and 12 "Aa" comes after Z. The byte 0x8A
  // sorts after Z in 7 but before it in the default table; its escape ends at the 'n', which is no
  // hex digit.
  const Case cases[] = {
      {-1, "Charles", "Hedy"},  {0, "Charles", "Hedy"}, {56, "Hedy", "Charles"}, {56, "Charles", "Ida"},
      {8, "Cyrus", "Charles"},  {8, "Charles", "David"}, {8, "Lyon", "Llama"},    {12, "Zed", "Aase"},
      {9, "Zed", "Aase"},       {-1, "Aase", "Zed"},     {7, "Zorro", "\x8Angel"}, {-1, "\x8Angel", "Zorro"},
  };
  for (const Case& c : cases)
    EXPECT_LT(key(c.language, c.before), key(c.language, c.after)) << c.language << " " << c.before << " " << c.after;
  // Another language for one key leaves the field's own for the next.
  EXPECT_EQ(key(-1, "Charles"), key(0, "Charles"));
  EXPECT_NE(key(56, "Charles"), key(-1, "Charles"));
}

}  // namespace
}  // namespace tabulo::core
