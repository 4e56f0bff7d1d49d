// Which fields may break a sub-summary part: standard fields and stored or
// unstored calculations of any type but container; summaries, globals,
// containers, missing fields and relationships that lead nowhere give 3058.
#include <gtest/gtest.h>

#include <cstring>

#include "document_fixture.h"
#include "fields/field_options.h"
#include "part_break_field.h"
#include "relations/relationships.h"
#include "values/field_ref.h"

namespace tabulo::layout {
namespace {

class BreakFieldTest : public core::testing::DocumentTest {};

TEST_F(BreakFieldTest, OnlyFieldsRecordsKeepOneByOneMayBreak) {
  core::DocRecord* document = NewDocument("breaks.TQ5");
  core::FieldDocument fields = core::FieldDocumentOf(document);
  struct Case {
    const char* name;
    uint8_t kind, type;
    int16_t expected;
  };
  // Each refused row differs from an accepted one in a single value: Total from Amount and Setting
  // from City only in kind, Photo from City only in type, so a failure points at one rule.
  const Case cases[] = {
      {"City", core::kStandardField, core::kTextType, 0},
      {"Amount", core::kStandardField, core::kNumberType, 0},
      {"Total", core::kSummaryField, core::kNumberType, kBadBreakField},
      {"Setting", core::kGlobalField, core::kTextType, kBadBreakField},
      {"Photo", core::kStandardField, core::kContainerType, kBadBreakField},
      {"Stored", core::kStoredCalculation, core::kDateType, 0},
      {"Unstored", core::kUnstoredCalculation, core::kTextType, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A length byte, then the characters without a terminator: "City" becomes 4, C, i, t, y. The
    // buffer limits a case name to 31 characters.
    uint8_t pascal[32];
    pascal[0] = uint8_t(std::strlen(c.name));
    std::memcpy(pascal + 1, c.name, pascal[0]);
    TFieldDefinition definition{c.kind, c.type, 0, 0, 0, 1, 0, 0, 1};
    core::FieldEntryOptions options{};
    core::StoreKey key;
    // The key filled in here is what the next check looks up, so a failed creation ends the test.
    ASSERT_EQ(core::CreateField(&fields, pascal, definition, options, key), 0);
    EXPECT_EQ(CheckBreakField(document, nullptr, key), c.expected);
  }
  const uint8_t missingField[] = {2, 0x7F, 0x7F};
  EXPECT_EQ(CheckBreakField(document, nullptr, missingField), kBadBreakField);
  const uint8_t unknownRelationship[] = {3, 0x03, 0x02, 0x44};
  core::StoreKey city;
  // City exists from the loop, so its name is not free and the call hands back its key. The
  // literal is split because C is a hex digit and would otherwise join the \x04 escape.
  ASSERT_FALSE(core::IsFieldNameFree(&fields, reinterpret_cast<const uint8_t*>("\x04" "City"), city));
  // City passed with a null relationship above, so only the relationship can cause this refusal.
  EXPECT_EQ(CheckBreakField(document, unknownRelationship, city), kBadBreakField);
  core::UnloadRelationTable(document);
}

}  // namespace
}  // namespace tabulo::layout
