// The formula document of a field area that also knows the document's
// relationships: "Relationship::Field" names a field of the related file
// (opened when needed), so calculations may read related records.
#pragma once
#include <cstdint>

#include "calc/calc_formula_document.h"
#include "records/record_set.h"

namespace tabulo::core {

class RelatedFormulaDocument : public FieldAreaFormulaDocument {
 public:
  RelatedFormulaDocument(DocRecord* document, FieldDocument* fields, const TFileFormatRec& format)
      : FieldAreaFormulaDocument(fields, format), document_(document) {}

  bool ResolveFieldName(const uint8_t* name, uint8_t* relationshipKey, uint8_t* fieldKey) override;
  bool GetFieldDefinition(const uint8_t* relationshipKey, const uint8_t* fieldKey,
                          TFieldDefinition* definition) override;
  bool LookupRelation(const uint8_t* relationshipKey, uint8_t* matchFieldKey, bool* sameDocument) override;
  bool GetFieldDisplayName(const uint8_t* valueKey, uint8_t* name) override;

 private:
  DocRecord* document_;
};

}  // namespace tabulo::core
