// A document for index tests: the editing test's document with US
// conventions (which index words and number forms need), the index work
// records set up, fields made unindexed, and records written through edits.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "editing_fixture.h"
#include "test_support.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "operations/record_lists.h"
#include "value_text_cases.h"

namespace tabulo::core::testing {

class IndexTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(InitIndexWorkRecords());
    format_ = tabulo::testing::UsFormat();
    StoreKey formatKey;
    KeyJoin2(formatKey, KeyOfByte(2), KeyOfByte(13));
    // Stored as the record's bytes after its length byte.
    EXPECT_EQ(StorePut(file_, formatKey, reinterpret_cast<const uint8_t*>(&format_)), 0);
  }
  void TearDown() override {
    DisposeIndexWorkRecords();
    EditingTest::TearDown();
  }

  // The field's definition as stored.
  TFieldDefinition Definition(const Bytes& field) {
    TFieldDefinition definition{};
    FieldDocument fields = FieldDocumentOf(&doc_);
    GetFieldDef(&fields, field.data(), &definition);
    return definition;
  }
  void SetIndexOptions(const Bytes& field, uint8_t options) {
    TFieldDefinition definition = Definition(field);
    definition.indexOptions = options;
    EXPECT_EQ(FD_PutFieldDefinition(LocalEngineCursor(file_), field.data(), &definition), 0);
  }

  // A new committed record with the values given per field.
  Bytes NewRecord(RecordSet* set, std::initializer_list<std::pair<const Bytes*, std::string>> values) {
    EXPECT_EQ(RecordSetNewRecord(set, false, false), 0);
    for (const auto& [field, text] : values) EXPECT_EQ(Write(set, Ref(*field), text), 0);
    EXPECT_EQ(RecordSetUnlockCurrent(set), 0);
    ++doc_.totalCount;
    return KeyOf(set->currentKey);
  }

  // The root (1, field) exists from the field's creation on; it holds
  // entries once the field is indexed.
  bool HasIndexRoot(const Bytes& field) {
    StoreKey root;
    KeyJoin2(root, KeyOfByte(1), field.data());
    return StoreKeyExists(file_, root);
  }
  int IndexValueCount(const Bytes& field) {
    StoreKey root;
    KeyJoin2(root, KeyOfByte(1), field.data());
    int16_t cursor = 0;
    StoreNewCursor(&cursor);
    int count = 0;
    if (StoreDescend(file_, root, cursor)) {
      StoreKey value;
      StoreSeekFirst(cursor);
      while (StoreNextKey(cursor, value)) ++count;
    }
    StoreFreeCursor(cursor);
    return count;
  }

  // The ids of a list below a slot.
  std::vector<Bytes> ListIds(int16_t slot, const uint8_t* listKey) {
    std::vector<Bytes> ids;
    for (const RecordId& id : ReadRecordList(slot, listKey)) ids.push_back(id);
    return ids;
  }

  TFileFormatRec format_{};
};

}  // namespace tabulo::core::testing
