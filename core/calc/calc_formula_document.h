// What the formula compiler and the decompiler need of the document a formula
// belongs to: its number formats, its field names and definitions, its
// relationships, and the register of calculation dependencies that refuses
// circular references.
//
// FieldAreaFormulaDocument answers from a document's field area (the field
// name index and definitions of its local slot). It resolves plain field
// names; relationships are not resolved there, so a name through one reads
// as unknown. Circular references are refused through a dependency graph
// held in memory, which the caller seeds with the byte code of the
// calculation fields it knows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "calc_dependency_graph.h"
#include "fields/field_area.h"
#include "file_format.h"

namespace tabulo::core {

class CalcFormulaDocument {
 public:
  virtual ~CalcFormulaDocument() = default;

  // The active number format record: its list and decimal separators are
  // the ones formulas are typed with.
  virtual const TFileFormatRec& Format() = 0;
  // A typed name ("Name" or "Relationship::Name", length-prefixed) to the
  // relationship key (length-prefixed, [0] for none) and the field key;
  // false when no field has that name.
  virtual bool ResolveFieldName(const uint8_t* name, uint8_t* relationshipKey, uint8_t* fieldKey) = 0;
  // False when the field's definition cannot be read.
  virtual bool GetFieldDefinition(const uint8_t* relationshipKey, const uint8_t* fieldKey,
                                  TFieldDefinition* definition) = 0;
  // The key of a relationship's match field in this document and whether
  // the related file is this document; false when it cannot be resolved.
  virtual bool LookupRelation(const uint8_t* relationshipKey, uint8_t* matchFieldKey, bool* sameDocument) = 0;
  // Records that the formula of formulaField reads field; false (nothing
  // recorded) when that would close a circle.
  virtual bool AddCalcDependency(const uint8_t* formulaField, const uint8_t* field) = 0;
  // Forgets what formulaField read, before its formula is compiled again.
  virtual void ForgetCalcDependencies(const uint8_t* formulaField) = 0;
  // Records a related field (a qualified value key) read by formulaField.
  virtual void NoteRelatedField(const uint8_t* formulaField, const uint8_t* valueKey) {}
  // The name shown for a qualified value key; false with a placeholder name
  // when the field is missing.
  virtual bool GetFieldDisplayName(const uint8_t* valueKey, uint8_t* name) = 0;
};

class FieldAreaFormulaDocument : public CalcFormulaDocument {
 public:
  FieldAreaFormulaDocument(FieldDocument* fields, const TFileFormatRec& format) : fields_(fields), format_(format) {}

  CalcDependencyGraph& dependencies() { return dependencies_; }

  const TFileFormatRec& Format() override { return format_; }
  bool ResolveFieldName(const uint8_t* name, uint8_t* relationshipKey, uint8_t* fieldKey) override;
  bool GetFieldDefinition(const uint8_t* relationshipKey, const uint8_t* fieldKey,
                          TFieldDefinition* definition) override;
  bool LookupRelation(const uint8_t* relationshipKey, uint8_t* matchFieldKey, bool* sameDocument) override;
  bool AddCalcDependency(const uint8_t* formulaField, const uint8_t* field) override;
  void ForgetCalcDependencies(const uint8_t* formulaField) override { dependencies_.Forget(formulaField); }
  bool GetFieldDisplayName(const uint8_t* valueKey, uint8_t* name) override;

 private:
  FieldDocument* fields_;
  TFileFormatRec format_;
  CalcDependencyGraph dependencies_;
};

}  // namespace tabulo::core
