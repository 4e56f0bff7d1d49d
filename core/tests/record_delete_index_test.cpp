// Deleting records of a file with an indexed field: finds through the word
// index no longer answer the deleted records, and the file stays sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_fixture.h"
#include "find/index_search.h"
#include "key_schema.h"
#include "operations/record_lists.h"
#include "test_support.h"
#include "operations/record_operations.h"
#include "words/net_user_block.h"

namespace tabulo::core {
namespace {

// Checks that deleting records also takes them out of word searches. The fixture first stores the
// format conventions, then makes a text field and marks it as indexed, all before any record
// exists. The test writes three records, shows that finds answer them, deletes one through the
// record set and the rest through the all-records list, and repeats the finds after each step. A
// find leaves its answer in a list in the same file, which is read and then deleted.
class IndexedDelete : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // US conventions, which index words need, then an indexed text field.
    std::vector<uint8_t> format = {0, ',', ',', '.', 0, '/', ':'};
    for (const char* text : {" AM", " PM"}) {
      // Each text takes six bytes: a length byte, the characters and zero padding. " AM" gives 3,
      // three characters and two zeros.
      format.push_back(uint8_t(std::strlen(text)));
      format.insert(format.end(), text, text + std::strlen(text));
      format.insert(format.end(), 6 - 1 - std::strlen(text), 0);
    }
    format.insert(format.end(), 10, 0);
    for (uint8_t b : {0, 0, 0, 0, 1, 0, 0, 0}) format.push_back(b);
    for (const char* text : {"YyTt", "NnFf"}) {
      format.push_back(uint8_t(std::strlen(text)));
      format.insert(format.end(), text, text + std::strlen(text));
      format.insert(format.end(), 6 - 1 - std::strlen(text), 0);
    }
    EXPECT_EQ(StorePutData(file_, testing::HexKey("040102010D"), format.data(), int32_t(format.size())), 0);
    name_ = MakeField("Name", kStandardField, kTextType);
    const uint8_t indexed[12] = {1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    StoreKey definition;
    // The options go under the field's own id, so MakeField has to run first to supply name_.
    KeyJoin4(definition, KeyOfByte(3), KeyOfByte(5), name_.data(), KeyOfByte(2));
    EXPECT_EQ(StorePutData(file_, definition, indexed, 12), 0);
  }

  testing::Bytes NewRecord(RecordSet* set, const std::string& name) {
    EXPECT_EQ(RecordSetNewRecord(set, false, false), 0);
    EXPECT_EQ(Write(set, Ref(name_), name), 0);
    EXPECT_EQ(RecordSetUnlockCurrent(set), 0);
    ++doc_.totalCount;
    return testing::KeyOf(set->currentKey);
  }

  // The ids a find of `word` in the field answers.
  std::vector<testing::Bytes> Find(const std::string& word) {
    const uint8_t results[5] = {4, 1, 18, 1, 0xFE};
    int16_t list = 0;
    StoreNewCursor(&list);
    // The result list is made before the search, which gets a cursor placed on it.
    StoreDescendOrMake(file_, results, list);
    NetUserBlock block;
    InitNetUserBlock(&block);
    uint8_t request[256];
    // The word is passed with its length in front, so the buffer has room for at most 255
    // characters.
    request[0] = uint8_t(word.size());
    std::memcpy(request + 1, word.data(), word.size());
    uint8_t found = LocalFind(LocalEngineCursor(file_), request, name_.data(), LocalEngineCursor(list),
              &block);
    // Finding nothing is a valid answer, needed for the finds made after a deletion.
    EXPECT_TRUE(found == kFindFound || found == kFindNothing) << int(found);
    StoreFreeCursor(list);
    std::vector<testing::Bytes> ids;
    for (const RecordId& id : ReadRecordList(file_, results)) ids.push_back(id);
    // Every find uses the same list key, so ids left here could show up in the next answer.
    EXPECT_EQ(IgnoreMissing(StoreDelete(file_, results)), kEngineNoErr);
    return ids;
  }

  testing::Bytes name_;
};

TEST_F(IndexedDelete, FindsNoLongerAnswerDeletedRecords) {
  RecordSet* set = OpenAll();
  testing::Bytes apple = NewRecord(set, "apple pie");
  testing::Bytes cherry = NewRecord(set, "cherry pie");
  testing::Bytes plum = NewRecord(set, "plum");
  ASSERT_EQ(Find("apple"), std::vector<testing::Bytes>{apple}) << "the word index is in use";
  // "pie" is shared by two records, which lets the test see later that deleting one keeps the
  // other under the same word.
  ASSERT_EQ(Find("pie"), (std::vector<testing::Bytes>{apple, cherry}));

  // The set still stands on the plum record, the last one made, so it has to move before the
  // current record is deleted.
  ASSERT_TRUE(RecordSetGoToKey(set, apple.data()));
  EXPECT_EQ(RecordSetDeleteCurrent(set), 0);
  EXPECT_TRUE(Find("apple").empty());
  EXPECT_EQ(Find("pie"), std::vector<testing::Bytes>{cherry});

  // Starting at -1 proves that the call itself writes the zero.
  int32_t notDeleted = -1;
  // This deletes the two records left, cherry and plum, by way of the list instead of a set's
  // current record.
  EXPECT_EQ(DeleteListRecords(&doc_, kAllRecordsListKey, &notDeleted), 0);
  EXPECT_EQ(notDeleted, 0);
  EXPECT_TRUE(Find("pie").empty());
  EXPECT_TRUE(Find("plum").empty());
  // The store's structure is checked last, after both ways of deleting have changed it.
  EXPECT_TRUE(StoreVerifyFile(file_));
}

}  // namespace
}  // namespace tabulo::core
