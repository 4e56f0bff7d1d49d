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

TEST_F(RelatedDependents, ARelatedFieldListsTheCalculationsReadingItAndTheirDependents) {
  struct Case {
    const char* what;
    const Bytes* field;
    std::vector<const Bytes*> listed;
  } cases[] = {
      // Summaries are not in the stored lists (their readers find them by
      // their options), so Sums is not listed.
      {"a sum over the related field and the calculation over that", &price_, {&sumPrice_, &doubleSum_}},
      {"a related calculation read by value", &line_, {&firstLine_}},
      {"a related field no formula names", &qty_, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected, got;
    for (const Bytes* key : c.listed) expected.push_back(Text(*key));
    for (const StoredDependent& d : ReadRelatedDependents(&doc_, same_, c.field->data())) got.push_back(d.key);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << c.what;
  }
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
  StoreDelete(doc_.localSlot, area);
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
