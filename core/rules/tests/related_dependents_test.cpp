// The dependency lists of fields read through a relationship: each related
// field lists the calculations of the file reading it and everything that
// follows those, and formulas name related fields through the relationship
// table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calc_decompiler.h"
#include "related_calc_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;

std::string Text(const Bytes& key) { return std::string(key.begin(), key.end()); }

class RelatedDependents : public testing::RelatedCalcTest {};

// Each related field lists, with their storage kinds, the formulas and
// summaries reading it and what follows those; the fields gathered for a
// related field walked earlier (Price's key comes before Line's) are listed
// under the later ones too; [255] lists every field reached through the
// relationship; a related field no formula names has no list.
TEST_F(RelatedDependents, ARelatedFieldListsTheCalculationsReadingItAndTheirDependents) {
  const uint8_t every[] = {2, 1, 255};
  const Bytes everyKey(every, every + 3);
  struct Case {
    const char* what;
    const Bytes* field;
    std::vector<std::pair<const Bytes*, uint8_t>> listed;
  } cases[] = {
      {"a sum over the related field, the calculation and the summary over that",
       &price_,
       {{&sumPrice_, kUnstoredCalculation}, {&doubleSum_, kUnstoredCalculation}, {&sums_, kSummaryField}}},
      {"a related calculation read by value, after the fields gathered for Price",
       &line_,
       {{&firstLine_, kUnstoredCalculation}, {&doubleSum_, kUnstoredCalculation}, {&sums_, kSummaryField}}},
      {"a related field no formula names", &qty_, {}},
      {"every field reached through the relationship",
       &everyKey,
       {{&sumPrice_, kUnstoredCalculation},
        {&firstLine_, kUnstoredCalculation},
        {&doubleSum_, kUnstoredCalculation},
        {&sums_, kSummaryField}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected, got;
    for (const auto& [key, kind] : c.listed) expected.push_back(std::to_string(kind) + ":" + Text(*key));
    for (const RelatedDependent& d : ReadRelatedDependents(&doc_, same_, c.field->data()))
      got.push_back(std::to_string(d.storageKind) + ":" + d.key);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << c.what;
  }
  // Stored as keys under [14][251][relationship][field], the storage kind
  // as the value's one byte.
  StoreKey entry;
  KeyJoin5(entry, KeyOfByte(14), KeyOfByte(kRelatedFieldLists), same_, price_.data(), sumPrice_.data());
  uint8_t value[8] = {};
  ASSERT_TRUE(StoreGet(doc_.localSlot, entry, value));
  EXPECT_EQ(value[0], 1);
  EXPECT_EQ(value[1], kUnstoredCalculation);
  // The file's own lists are not changed by them: Price's own list names
  // Line (and no calculation over the related Price).
  std::vector<std::string> own;
  for (const StoredDependent& d : ReadDependents(&doc_, price_.data())) own.push_back(d.key);
  EXPECT_EQ(own, std::vector<std::string>{Text(line_)});
  // A relationship the file does not have lists nothing.
  const uint8_t unknown[] = {2, 1, 0x7D};
  EXPECT_TRUE(ReadRelatedDependents(&doc_, unknown, price_.data()).empty());
  // Lists without the related area are an older release's.
  EXPECT_TRUE(HasRelatedFieldLists(&doc_));
  StoreKey area;
  KeyJoin2(area, KeyOfByte(14), KeyOfByte(kRelatedFieldLists));
  EXPECT_EQ(IgnoreMissing(StoreDelete(doc_.localSlot, area)), kEngineNoErr);
  EXPECT_FALSE(HasRelatedFieldLists(&doc_));
  EXPECT_TRUE(ReadRelatedDependents(&doc_, same_, price_.data()).empty());
}

TEST_F(RelatedDependents, FormulasShowRelatedFieldsByTheRelationshipsName) {
  FieldDocument fields = FieldDocumentOf(&doc_);
  RelatedFormulaDocument names(&doc_, &fields, format_);
  std::string text;
  CalcByteCode code = GetFieldFormulaCode(&doc_, sumPrice_.data());
  ASSERT_NE(code, nullptr);
  DecompileFormula(names, CalcByteCodeBytes(code), &text);
  XDisposeHandle(code);
  EXPECT_NE(text.find("Same::Price"), std::string::npos) << text;
  // A name through a relationship the file does not have is no field.
  CalcCompileOutcome unknown = CompileFormulaText(names, "Other::Price * 2", nullptr);
  EXPECT_FALSE(unknown.compiled);
  CalcCompileOutcome missing = CompileFormulaText(names, "Same::Missing * 2", nullptr);
  EXPECT_FALSE(missing.compiled);
}

}  // namespace
}  // namespace tabulo::core
