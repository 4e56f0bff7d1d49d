// The web core's result set over the host services of a built call block
// and a real database file: the paging rules over 60 records, their record
// IDs against the keys the core gives, an empty found set under find all,
// and the values of a 3-repetition, a global and a missing field.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "call_block_web_host.h"
#include "editing_fixture.h"
#include "host_application_double.h"
#include "plugin_services.h"
#include "web_errors.h"
#include "web_result_set.h"

namespace tabulo::hosts {
namespace {

using testing::HostApplicationDouble;

class WebHostServicesTest : public core::testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    BuildPlugInServices(&application_, nullptr, block_.services);
    application_.facts[&doc_] = HostDocumentFacts{};  // the document counts as open
    name_ = MakeField("Name", 1, 1);
    phone_ = MakeField("Phone", 1, 1, 3);
    stamp_ = MakeField("Stamp", 5, 1);
    core::RecordSet* set = OpenAll();
    for (int i = 1; i <= 60; ++i) {
      ASSERT_EQ(core::RecordSetNewRecord(set, false, false), 0);
      ASSERT_EQ(Write(set, Ref(name_), "Person " + std::to_string(i)), 0);
      ASSERT_EQ(Write(set, Ref(phone_, 1), "111"), 0);
      ASSERT_EQ(Write(set, Ref(phone_, 3), "333"), 0);
      ASSERT_EQ(core::RecordSetUnlockCurrent(set), 0);
      uint8_t key[64];
      core::RecordSetGetCurrentKey(set, key);
      keys_.emplace_back(key, key + key[0] + 1);
    }
    ASSERT_EQ(Write(set, Ref(stamp_), "global value"), 0);
    core::CloseRecordSet(&set);
  }
  void TearDown() override {
    BuildPlugInServices(nullptr, nullptr, block_.services);
    EditingTest::TearDown();
  }
  web::HostDocument* Doc() { return reinterpret_cast<web::HostDocument*>(&doc_); }
  // The decimal number of a key's segment, as clients see it.
  static std::string SegmentNumber(const core::testing::Bytes& key) {
    unsigned long long value = 0;
    for (size_t i = 2; i < key.size(); ++i) value = value * 256 + key[i];
    return std::to_string(value);
  }
  std::vector<std::string> Values(web::WebResultSet& result, int record, const char* name, int16_t expected = 0) {
    web::TextList values;
    EXPECT_EQ(result.GetFieldValues(record, web::CharBuffer(name, 0), values), expected) << name;
    std::vector<std::string> texts;
    for (const web::CharBuffer& value : values) texts.push_back(value.CStr());
    return texts;
  }

  PlugInCallBlock block_{};
  HostApplicationDouble application_;
  core::testing::Bytes name_, phone_, stamp_;
  std::vector<core::testing::Bytes> keys_;
};

TEST_F(WebHostServicesTest, PagingOverSixtyRecordsAndTheirIds) {
  web::CallBlockWebHost host(&block_);
  web::WebResultSet result(host);
  web::WebRequestParms request;
  request.action = web::kActionFindAll;  // the new file's found set is empty: find all takes every record
  struct Case {
    int32_t skip, maximum;
    int first, last;
  } cases[] = {{0, 25, 1, 25}, {50, 25, 51, 60}, {75, 25, 60, 60}, {0, 0, 1, 1}, {10, web::kAllRecords, 11, 60}};
  for (const Case& c : cases) {
    result.Clear();
    request.skip = c.skip;
    request.maximum = c.maximum;
    ASSERT_EQ(result.LoadRecords(request, Doc()), 0);
    ASSERT_EQ(result.RecordCount(), c.last - c.first + 1);
    EXPECT_EQ(result.foundCount, 60);
    EXPECT_EQ(result.totalCount, 60);
    for (int n = 0; n < result.RecordCount(); ++n)
      EXPECT_EQ(std::string(result.GetRecordId(n).CStr()), SegmentNumber(keys_[size_t(c.first - 1 + n)]));
  }
  EXPECT_EQ(doc_.firstRecordSet, nullptr);  // every record set closed
  request.action = web::kActionFind;
  EXPECT_EQ(result.LoadRecords(request, Doc()), web::kWebNoRecordsFound);
}

TEST_F(WebHostServicesTest, FieldValues) {
  web::CallBlockWebHost host(&block_);
  web::WebResultSet result(host);
  web::LayoutFieldRecord offLayout{};
  offLayout[0] = offLayout[1] = 0xFF;  // object number -1: not on a layout
  result.AddField(Doc(), web::CharBuffer("Name", 0), name_.data(), offLayout);
  result.AddField(Doc(), web::CharBuffer("Phone", 0), phone_.data(), offLayout);
  result.AddField(Doc(), web::CharBuffer("Stamp", 0), stamp_.data(), offLayout);
  EXPECT_EQ(result.GetMaxRepetitions(1), 3);
  EXPECT_TRUE(result.IsRepeatingField(1));
  EXPECT_EQ(result.GetStorageKind(2), web::kStorageGlobal);
  result.document = Doc();
  EXPECT_EQ(Values(result, 0, "Stamp"), (std::vector<std::string>{"global value"}));  // on an empty page
  web::WebRequestParms request;
  request.action = web::kActionFindAll;
  request.skip = 6;
  ASSERT_EQ(result.LoadRecords(request, Doc()), 0);
  EXPECT_EQ(Values(result, 0, "Name"), (std::vector<std::string>{"Person 7"}));
  EXPECT_EQ(Values(result, 2, "phone"), (std::vector<std::string>{"111", "", "333"}));
  EXPECT_EQ(Values(result, 0, "Missing", web::kWebFieldOutOfRange), std::vector<std::string>{});
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

}  // namespace
}  // namespace tabulo::hosts
