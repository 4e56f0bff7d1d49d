// A script a plug-in performs while it holds another password of the file
// (the web plug-in's request scripts) is stopped where that password may
// not change records: under the browse-only password the script's Set Field
// fails with the core's 200 and the record keeps its value; the password
// put back, the owner's run stores the calculation. The record actions
// other steps reach (a new record, deleting records) are refused with 200
// under that password too, the record count unchanged; a delete privilege
// raised in the saved word for a moment is granted, and taken back. Over a file tqdb built
// with both passwords and the script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc_formula_document.h"
#include "fields/field_area.h"
#include "editing/record_editing.h"
#include "hosted_database_fixture.h"
#include "operations/record_operations.h"
#include "password_document.h"
#include "plugin_password_services.h"
#include "record_steps.h"
#include "built_in_step_table.h"
#include "records/record_modify_check.h"
#include "script_list_models.h"
#include "stored_steps.h"
#include "values/field_ref.h"

namespace tabulo::hosts {
namespace {

class PlugInScriptPrivilegesTest : public testing::HostedDatabaseTest<> {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    OpenCopyOf(TABULO_WEB_SCRIPT_DATABASE, "script.TQ5");
    passwords_.fileSlot = doc_.mainSlot;
    passwords_.current.privileges = passwords::kFullAccessWord;
    application_.passwordDocument = &passwords_;
  }
  // Runs the file's script on its first record; the results of its steps.
  std::vector<int16_t> RunScript() {
    std::vector<int16_t> results;
    core::RecordSet* set = nullptr;
    EXPECT_TRUE(core::OpenRecordSetAtIndex(&doc_, 1, core::kAllRecordsListKey, false, &set));
    if (set == nullptr) return results;
    scripts::StoredScriptSteps steps;
    scripts::RecordScriptHost host(steps, set);
    scripts::ScriptEngine engine(steps, host, scripts::BuiltInStepTable());
    host.Attach(&engine);
    engine.onStepRun = [&](const scripts::ScriptId&, int32_t, uint8_t, int16_t result) { results.push_back(result); };
    const std::vector<scripts_dialog::ScriptKey> order = scripts_dialog::StoredScriptOrder(&doc_);
    EXPECT_EQ(order.size(), 1u);
    if (!order.empty()) EXPECT_TRUE(engine.PerformScriptForPlugIn(&doc_, order.front(), nullptr));
    core::CloseRecordSet(&set);
    return results;
  }
  // Rank of the first record as the script steps read a field.
  std::string Rank() {
    core::FieldDocument fields = core::FieldDocumentOf(&doc_);
    core::FieldAreaFormulaDocument resolver(&fields, TFileFormatRec{});
    uint8_t name[256], relationKey[256] = {0}, fieldKey[256], valueKey[256];
    EXPECT_TRUE(resolver.ResolveFieldName(Pascal("Rank", name), relationKey, fieldKey));
    EXPECT_TRUE(core::MakeFieldValueKey(relationKey, fieldKey, 1, valueKey));
    core::RecordSet* set = nullptr;
    EXPECT_TRUE(core::OpenRecordSetAtIndex(&doc_, 1, core::kAllRecordsListKey, false, &set));
    std::string text;
    if (set != nullptr) {
      EXPECT_EQ(scripts::FieldTextOfRecord(set, valueKey, &text), 0);
      core::CloseRecordSet(&set);
    }
    return text;
  }
  static const uint8_t* Pascal(const char* text, uint8_t* buffer) {
    buffer[0] = uint8_t(std::strlen(text));
    std::memcpy(buffer + 1, text, buffer[0]);
    return buffer;
  }

  passwords::PasswordDocument passwords_;
};

TEST_F(PlugInScriptPrivilegesTest, BrowseOnlyPasswordStopsSetFieldAndTheOwnerRuns) {
  uint8_t save[kPasswordSaveAreaSize], text[32];
  ASSERT_EQ(Rank(), "5");
  ASSERT_TRUE(SwitchPassword(&doc_, Pascal("browse", text), save));
  EXPECT_FALSE(core::GetRecordPrivileges(&doc_).Has(core::kMayEditRecords));
  EXPECT_EQ(RunScript(), std::vector<int16_t>{core::kErrMayNotModify});
  EXPECT_EQ(Rank(), "5") << "the browse-only password changed the record";
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 1, core::kAllRecordsListKey, false, &set));
  EXPECT_EQ(core::RecordSetNewRecord(set, false, true), core::kErrMayNotModify);
  core::CloseRecordSet(&set);
  int32_t notDeleted = 0;
  EXPECT_EQ(core::DeleteListRecords(&doc_, core::kAllRecordsListKey, &notDeleted), core::kErrNotAllowed);
  EXPECT_EQ(doc_.totalCount, 1u);
  // A plug-in that raises the delete privilege for a moment (the web's
  // removal of a refused new record) writes it into the saved word at
  // bytes 2 and 3; put back, the core allows deleting, and then not again.
  uint8_t raised[kPasswordSaveAreaSize], kept[kPasswordSaveAreaSize];
  EXPECT_FALSE(SwitchPassword(&doc_, Pascal("no such password", text), kept));
  std::memcpy(raised, kept, sizeof raised);
  uint16_t word;
  std::memcpy(&word, raised + 2, sizeof word);
  EXPECT_EQ(word, 0x0201);
  word = uint16_t(word | passwords::kDeleteRecordsPrivilege);
  std::memcpy(raised + 2, &word, sizeof word);
  ASSERT_TRUE(SwitchPassword(&doc_, nullptr, raised));
  EXPECT_TRUE(core::GetRecordPrivileges(&doc_).Has(core::kMayDeleteRecords));
  EXPECT_FALSE(core::GetRecordPrivileges(&doc_).Has(core::kMayEditRecords));
  ASSERT_TRUE(SwitchPassword(&doc_, nullptr, kept));
  EXPECT_FALSE(core::GetRecordPrivileges(&doc_).Has(core::kMayDeleteRecords));
  ASSERT_TRUE(SwitchPassword(&doc_, nullptr, save));
  ASSERT_TRUE(SwitchPassword(&doc_, Pascal("owner", text), save));
  EXPECT_TRUE(core::GetRecordPrivileges(&doc_).Has(core::kMayEditRecords));
  EXPECT_EQ(RunScript(), std::vector<int16_t>{0});
  EXPECT_EQ(Rank(), "42");
  ASSERT_TRUE(SwitchPassword(&doc_, nullptr, save));
}

}  // namespace
}  // namespace tabulo::hosts
