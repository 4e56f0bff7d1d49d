// The current record as text: separators, repetitions, returns and tabs in
// values, containers, fields shown twice, removed objects and other objects.
#include "record_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace tabulo::browse {
namespace {

using layout::LayoutObjectRecord;

class MapValues : public FieldValues {
 public:
  bool ValueText(const LayoutObjectRecord& object, int repetition, std::string* text) override {
    auto found = values.find({object.tail.field.fieldKey[1], repetition});
    if (found == values.end()) return false;
    *text = found->second;
    return true;
  }
  std::string FieldName(const LayoutObjectRecord&) override { return "Name"; }
  int DefinedRepetitions(const LayoutObjectRecord&) override { return 3; }
  std::map<std::pair<int, int>, std::string> values;  // (field, repetition) -> text
};

LayoutObjectRecord Field(uint8_t field, int16_t repetitions = 1, uint8_t dataType = 1) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = layout::kFieldObject;
  r.portalIndex = -1;
  r.kind.field.repetitions = repetitions;
  r.kind.field.storageKind = 1;
  r.kind.field.dataType = dataType;
  r.tail.field.fieldKey[0] = 1;
  r.tail.field.fieldKey[1] = field;
  return r;
}

// The layout's number format (flags 0x000A, 2 decimals, as the sample's Amount).
bool TwoDecimalPlaces(const LayoutObjectRecord&, uint8_t* style) {
  std::memset(style, 0, layout::kStyleBufferSize);
  uint16_t flags = 0x000A;
  int16_t decimals = 2;
  std::memcpy(style + 18, &flags, 2);
  std::memcpy(style + 36, &decimals, 2);
  return true;
}

TEST(RecordTextTest, FieldsOfTheLayoutAsOneLine) {
  MapValues values;
  values.values = {{{1, 1}, "a"},        {{2, 1}, "line1\rline2"}, {{3, 1}, "tab\there"},
                   {{4, 1}, "x"},        {{4, 2}, ""},             {{4, 3}, "z"},
                   {{5, 1}, "picture"},  {{6, 1}, "gone"}};
  LayoutObjectRecord removed = Field(6);
  removed.stateFlags = layout::kStateRemoved;
  LayoutObjectRecord oval = Field(7);
  oval.objectType = layout::kOval;
  std::vector<LayoutObjectRecord> records = {Field(1), oval,          Field(2), Field(3), Field(1),
                                             Field(4, 3), Field(5, 1, 5), removed, Field(8)};
  DocFormats formats;
  std::string text = RecordAsText(records.data(), int16_t(records.size()), values, nullptr, formats);
  // Field 1 once, the oval and the removed field left out, field 8 without a value empty.
  EXPECT_EQ(text, std::string("a\tline1\x0Bline2\ttab here\tx\x1D\x1Dz\t\t"));

  RecordTextCharacters semicolons;
  semicolons.tab = ';';
  semicolons.repetition = '|';
  std::vector<LayoutObjectRecord> two = {Field(4, 3), Field(1)};
  EXPECT_EQ(RecordAsText(two.data(), 2, values, nullptr, formats, semicolons), "x||z;a");
  EXPECT_EQ(RecordAsText(nullptr, 0, values, nullptr, formats), "");
}

TEST(RecordTextTest, StyledNumbersAreFormattedAsShown) {
  MapValues values;
  values.values = {{{1, 1}, "1234.5"}};
  std::vector<LayoutObjectRecord> records = {Field(1, 1, 2)};
  DocFormats formats;
  // Without a style the value is copied as stored.
  EXPECT_EQ(RecordAsText(records.data(), 1, values, nullptr, formats), "1234.5");
  // The layout's number format (flags 0x000A, 2 decimals, as the sample's Amount) writes it as shown.
  FieldStyleSource twoPlaces = TwoDecimalPlaces;
  EXPECT_EQ(RecordAsText(records.data(), 1, values, twoPlaces, formats), "1,234.50");
}

TEST(RecordTextTest, FindRequestsCopyTheirCriteriaAsTyped) {
  MapValues values;
  values.values = {{{1, 1}, ">1000"}, {{2, 1}, "3/4/99"}, {{3, 1}, "sum"}, {{4, 1}, "EUR"}, {{5, 1}, "Ada"}};
  LayoutObjectRecord summary = Field(3, 1, 2), global = Field(4);
  summary.kind.field.storageKind = 3;
  global.kind.field.storageKind = 5;
  std::vector<LayoutObjectRecord> records = {Field(1, 1, 2), Field(2, 1, 3), summary, global, Field(5)};
  FieldStyleSource twoPlaces = TwoDecimalPlaces;
  DocFormats formats;
  // A request: the criteria unformatted, nothing for the summary and the global.
  EXPECT_EQ(RecordAsText(records.data(), 5, values, twoPlaces, formats, RecordTextCharacters(), true),
            ">1000\t3/4/99\t\t\tAda");
  // A record: the summary and the global have their values.
  std::vector<LayoutObjectRecord> plain = {summary, global, Field(5)};
  EXPECT_EQ(RecordAsText(plain.data(), 3, values, nullptr, formats), "sum\tEUR\tAda");
}

}  // namespace
}  // namespace tabulo::browse
