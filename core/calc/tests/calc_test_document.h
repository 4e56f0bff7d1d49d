// A formula document held in memory for the calculation tests: a few fields
// of every kind, two relationships (one into another file, one into the
// same document), one that cannot be resolved, and a field whose definition
// cannot be read. Field keys are [2][1][serial]; relationship keys
// [2][1][serial] too.
#pragma once
#include <string>
#include <vector>

#include "calc_formula_document.h"

namespace tabulo::core::testing {

struct TestField {
  std::string name;
  uint8_t serial;
  uint8_t storageKind;
  uint8_t dataType;
  std::string relationship;  // empty: a field of the document
  bool unreadable = false;
};

class TestFormulaDocument : public CalcFormulaDocument {
 public:
  TestFormulaDocument();

  // The length-prefixed field key of a field of the document.
  std::vector<uint8_t> FieldKey(const std::string& name) const;
  CalcDependencyGraph& dependencies() { return dependencies_; }
  TFileFormatRec& format() { return format_; }

  const TFileFormatRec& Format() override { return format_; }
  bool ResolveFieldName(const uint8_t* name, uint8_t* relationshipKey, uint8_t* fieldKey) override;
  bool GetFieldDefinition(const uint8_t* relationshipKey, const uint8_t* fieldKey,
                          TFieldDefinition* definition) override;
  bool LookupRelation(const uint8_t* relationshipKey, uint8_t* matchFieldKey, bool* sameDocument) override;
  bool AddCalcDependency(const uint8_t* formulaField, const uint8_t* field) override;
  void ForgetCalcDependencies(const uint8_t* formulaField) override { dependencies_.Forget(formulaField); }
  void NoteRelatedField(const uint8_t* formulaField, const uint8_t* valueKey) override;
  bool GetFieldDisplayName(const uint8_t* valueKey, uint8_t* name) override;

  std::vector<std::string> relatedFieldsNoted;

 private:
  const TestField* Find(const std::string& relationship, uint8_t serial) const;

  TFileFormatRec format_{};
  std::vector<TestField> fields_;
  CalcDependencyGraph dependencies_;
};

// Names a field instruction's key for byte code dumps: "Price", "Lines::Amount".
std::string TestFieldNamer(const uint8_t* valueKey, void* document);

}  // namespace tabulo::core::testing
