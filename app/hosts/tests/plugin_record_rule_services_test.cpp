// The record rule services over services.TQ5: the checks of a record being
// left (a value required of Name) with and without the plug-in's answer, and
// find requests stored under a key run into a list, whose records must be
// those the description's amounts select.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "plugin_record_rule_services.h"
#include "records/record_set.h"
#include "rules/value_validation.h"
#include "storage_facade.h"
#include "store_key.h"
#include "typed_services_fixture.h"

namespace tabulo::hosts {
namespace {

std::vector<int16_t> gOffered;
int16_t gAnswer = 0;
int16_t QV_SERVICE_CALL Answer(const core::FieldRef*, int16_t code) {
  gOffered.push_back(code);
  return gAnswer;
}

using ProcessPending = int16_t QV_SERVICE_CALL(core::RecordSet*, uint8_t*, PlugInCheckFailureProc);

TEST_F(TypedServicesTest, ARecordLeftWithoutARequiredValueFailsOnThatField) {
  auto check = Service<ProcessPending>(300);
  const core::FieldRef name = Field("Name");
  core::FieldDocument fields = core::FieldDocumentOf(&doc_);
  TFieldDefinition definition{};
  ASSERT_FALSE(core::GetFieldDef(&fields, name.fieldKey, &definition));
  definition.validationFlags |= core::kNotEmptyValidation;
  ASSERT_EQ(core::PutFieldDef(&fields, name.fieldKey, definition), 0);

  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 1, core::kAllRecordsListKey, false, &set));
  uint8_t failed[256] = {9, 'l', 'e', 'f', 't', 'o', 'v', 'e', 'r', '!'};
  // An unchanged record passes.
  EXPECT_EQ(check(set, failed, nullptr), 0);
  EXPECT_EQ(failed[0], 0);
  ASSERT_EQ(core::RecordSetNewRecord(set, false, false), 0);
  // Without a procedure the failure is kept and the field named.
  EXPECT_EQ(check(set, failed, nullptr), core::kAlertValueRequired);
  EXPECT_EQ(Text(failed), "Name");
  // The plug-in's answer: 0 accepts the record as it is.
  gOffered.clear();
  gAnswer = 0;
  EXPECT_EQ(check(set, failed, &Answer), 0);
  EXPECT_EQ(gOffered, std::vector<int16_t>{core::kAlertValueRequired});
  EXPECT_EQ(failed[0], 0);
  // Another code is kept as the result.
  gAnswer = core::kAlertValueRequired;
  EXPECT_EQ(check(set, failed, &Answer), core::kAlertValueRequired);
  EXPECT_EQ(Text(failed), "Name");
  // With the value given the record passes.
  ASSERT_EQ(Write(set, name, "Zoe"), 0);
  gOffered.clear();
  EXPECT_EQ(check(set, failed, &Answer), 0);
  EXPECT_TRUE(gOffered.empty());
  EXPECT_EQ(core::RecordSetUnlockCurrent(set), 0);
  core::CloseRecordSet(&set);
  EXPECT_EQ(check(nullptr, failed, nullptr), 0);
}

TEST_F(TypedServicesTest, FindRequestsStoredUnderAKeyRunIntoAList) {
  auto run = Service<int16_t QV_SERVICE_CALL(core::DocRecord*, int16_t, const uint8_t*, const uint8_t*)>(332);
  const core::FieldRef name = Field("Name"), amount = Field("Amount");
  // Requests below [60]: the first finds amounts above 40, the second omits "Dora".
  core::StoreKey requests, request, valueKey, key;
  core::KeyJoin2(requests, core::KeyOfByte(60), core::KeyOfByte(1));
  auto criterion = [&](uint8_t number, const core::FieldRef& field, const std::string& text) {
    core::KeyJoin2(request, requests, core::KeyOfByte(number));
    ASSERT_TRUE(core::MakeFieldValueKey(nullptr, field.fieldKey, 1, valueKey));
    core::KeyJoin2(key, request, valueKey);
    ASSERT_EQ(core::StorePutData(doc_.mainSlot, key, text.data(), uint16_t(text.size())), kEngineNoErr);
  };
  criterion(1, amount, ">40");
  criterion(2, name, "Dora");
  core::KeyJoin2(key, request, core::KeyOfByte(0));  // the omit mark
  ASSERT_EQ(core::StorePutKey(doc_.mainSlot, key), kEngineNoErr);
  core::StoreKey result;
  core::KeyJoin2(result, core::KeyOfByte(61), core::KeyOfByte(1));
  ASSERT_EQ(run(&doc_, doc_.mainSlot, requests, result), 0);

  std::vector<std::string> expected, found;
  for (const Person& person : DescribedPeople())
    if (person.amount > 40 && person.name != "Dora") expected.push_back(person.name);
  // The list's record ids, each read through a set over all records.
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 1, core::kAllRecordsListKey, false, &set));
  {
    core::NodeCursor list(doc_.mainSlot, result);
    ASSERT_TRUE(list.open());
    core::StoreKey id;
    for (bool more = list.First(id); more; more = list.Next(id)) {
      ASSERT_TRUE(core::RecordSetGoToKey(set, id));
      found.push_back(Read(set, name));
    }
  }
  core::CloseRecordSet(&set);
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
  ASSERT_EQ(expected.size(), 2u);  // Ada and Eve: the case is not empty

  // No usable request; no document.
  core::StoreKey none;
  core::KeyJoin2(none, core::KeyOfByte(60), core::KeyOfByte(2));
  EXPECT_EQ(run(&doc_, doc_.mainSlot, none, result), 400);
  EXPECT_EQ(run(nullptr, doc_.mainSlot, requests, result), 400);
}

}  // namespace
}  // namespace tabulo::hosts
