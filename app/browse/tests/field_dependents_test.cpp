// The fields a stored change reaches, read from a document's real field
// definitions, summary options, formulas and relationships.
#include "field_dependents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "fields/field_options.h"
#include "related_calc_fixture.h"

namespace tabulo::browse {
namespace {

using core::testing::Bytes;

std::string Text(const Bytes& key) { return std::string(key.begin(), key.end()); }
std::vector<std::string> Sorted(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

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
    ASSERT_EQ(core::PutFieldSummaryOptions(&fields, summary.data(), options), 0);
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

// Through the file's relationship to itself: a related field reaches the
// related calculations computed from it, this file's calculations over any
// of them (and what follows those), and the field itself in the record
// shown; a field of the file reaches the same through the relationship.
class RelatedFollowersTest : public core::testing::RelatedCalcTest {};

TEST_F(RelatedFollowersTest, ARelatedChangeReachesTheCalculationsOverItThroughTheRelationship) {
  const std::string same = Text(Bytes(same_, same_ + same_[0] + 1));
  struct Case {
    const char* what;
    bool related;
    const Bytes* field;
    std::vector<std::pair<bool, const Bytes*>> reached;  // (through the relationship, field)
  } cases[] = {
      {"a related Price", true, &price_,
       {{false, &price_}, {false, &line_}, {true, &line_}, {false, &sumPrice_}, {false, &doubleSum_}, {false, &sums_},
        {false, &firstLine_}}},
      // The file's list of the related Line also names what its list of the
      // related Price (walked before it) gathered: Doubled and Sums.
      {"a related Qty", true, &qty_,
       {{false, &qty_}, {false, &line_}, {true, &line_}, {false, &firstLine_}, {false, &doubleSum_}, {false, &sums_}}},
      {"the file's own Price", false, &price_,
       {{false, &line_}, {true, &price_}, {true, &line_}, {false, &sumPrice_}, {false, &doubleSum_}, {false, &sums_},
        {false, &firstLine_}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected, got;
    for (const auto& [through, key] : c.reached) expected.push_back((through ? same : "") + "|" + Text(*key));
    for (const ShownField& f : FieldsFollowing(&doc_, c.related ? same_ : nullptr, c.field->data()))
      got.push_back(f.relation + "|" + f.field);
    EXPECT_EQ(Sorted(got), Sorted(expected)) << c.what;
  }
}

}  // namespace
}  // namespace tabulo::browse
