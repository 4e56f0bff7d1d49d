// The fields a stored change reaches, read from a document's real field
// definitions and summary options.
#include "field_dependents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "fields/field_options.h"

namespace tabulo::browse {
namespace {

using core::testing::Bytes;

std::string Text(const Bytes& key) { return std::string(key.begin(), key.end()); }

class FieldDependentsTest : public core::testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    amount_ = MakeField("Amount", core::kStandardField, core::kNumberType);
    city_ = MakeField("City", core::kStandardField, core::kTextType);
    total_ = MakeField("Total Amount", core::kSummaryField, core::kNumberType);
    Summarise(total_, amount_);
    cities_ = MakeField("Cities", core::kSummaryField, core::kNumberType);
    Summarise(cities_, city_, 3);
    // A fraction of the total: Amount as its first field, City its second.
    share_ = MakeField("Share", core::kSummaryField, core::kNumberType);
    Summarise(share_, amount_, 7, &city_);
  }
  // Stores the summary options as the options editor does: the kind, a
  // flag byte, the summarised field's key and the second field's.
  void Summarise(const Bytes& summary, const Bytes& over, uint8_t kind = 1, const Bytes* second = nullptr) {
    uint8_t options[core::kSummaryOptionsBytes] = {kind, 0};
    std::copy(over.begin(), over.end(), options + 2);
    if (second != nullptr) std::copy(second->begin(), second->end(), options + 18);
    core::FieldDocument fields = core::FieldDocumentOf(&doc_);
    core::PutFieldSummaryOptions(&fields, summary.data(), options);
  }
  static std::vector<std::string> Sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  Bytes amount_, city_, total_, cities_, share_;
};

TEST_F(FieldDependentsTest, AChangedFieldReachesTheSummariesOverItAndNoOthers) {
  struct Case {
    const char* name;
    const Bytes* field;
    std::vector<const Bytes*> reached;
  } cases[] = {
      {"Amount", &amount_, {&total_, &share_}},
      {"City", &city_, {&cities_, &share_}},
      {"a summary itself", &total_, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    for (const Bytes* key : c.reached) expected.push_back(Text(*key));
    EXPECT_EQ(Sorted(FieldsComputedFrom(&doc_, c.field->data())), Sorted(expected)) << c.name;
  }
}

}  // namespace
}  // namespace tabulo::browse
