// Related names for formulas, through the document's relationship table.
#include "rules/related_formula_document.h"

#include <cstring>
#include <string>

#include "relations/relationships.h"
#include "store_key.h"
#include "fields/field_area.h"
#include "values/field_ref.h"

namespace tabulo::core {

// Lets formulas name and read fields of related files by following the document's relationships. A
// relationship key that is empty stands for the document's own fields, and those requests go to
// the base class. ResolveFieldName turns a qualified name into a relationship key and a field key,
// the pair GetFieldDefinition takes to find the definition in the related document. The
// relationship is resolved anew on each such call, and no related document is kept between calls.
bool RelatedFormulaDocument::ResolveFieldName(const uint8_t* name, uint8_t* relationshipKey, uint8_t* fieldKey) {
  const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  const size_t colons = text.find("::");
  if (colons == std::string::npos) return FieldAreaFormulaDocument::ResolveFieldName(name, relationshipKey, fieldKey);
  // Emptied first and filled only once the field is found, so a failed name never leaves a
  // relationship key behind.
  relationshipKey[0] = 0;
  uint8_t key[kStoreKeyBytes] = {};
  DocRecord* related = nullptr;
  // A key of 1 to 5 bytes with its length byte fits the six-byte rooms that lookup records keep
  // for relationship keys.
  if (!FindRelationByName(document_, text.substr(0, colons), key) || key[0] == 0 || key[0] > 5 ||
      !ResolveRelation(document_, key, true, &related) || related == nullptr)
    return false;
  const std::string fieldName = text.substr(colons + 2);
  // The name was split at its first "::", so "A::B::C" leaves "B::C" here and is refused; only one
  // step to a related file can be named.
  if (fieldName.empty() || fieldName.find("::") != std::string::npos) return false;
  uint8_t plain[256];
  plain[0] = uint8_t(fieldName.size());
  std::memcpy(plain + 1, fieldName.data(), fieldName.size());
  FieldDocument fields = FieldDocumentOf(related);
  FieldAreaFormulaDocument relatedNames(&fields, Format());
  // Takes the relationship key the plain resolver writes for its own document; the caller gets the
  // key found above instead.
  uint8_t none[kStoreKeyBytes];
  if (!relatedNames.ResolveFieldName(plain, none, fieldKey)) return false;
  KeyCopy(relationshipKey, key);
  return true;
}

bool RelatedFormulaDocument::GetFieldDefinition(const uint8_t* relationshipKey, const uint8_t* fieldKey,
                                                TFieldDefinition* definition) {
  if (relationshipKey[0] == 0) return FieldAreaFormulaDocument::GetFieldDefinition(relationshipKey, fieldKey, definition);
  DocRecord* related = nullptr;
  if (!ResolveRelation(document_, relationshipKey, true, &related) || related == nullptr) return false;
  FieldDocument fields = FieldDocumentOf(related);
  // GetFieldDef answers true when it had to fill in the default definition.
  return !GetFieldDef(&fields, fieldKey, definition);
}

bool RelatedFormulaDocument::LookupRelation(const uint8_t* relationshipKey, uint8_t* matchFieldKey,
                                            bool* sameDocument) {
  uint8_t matchRelated[kStoreKeyBytes];
  DocRecord* related = nullptr;
  // The match field key may already be filled in when this answers false. sameDocument is set only
  // on success, and is true for a relationship that leads back to this document.
  if (!GetRelationInfo(document_, relationshipKey, matchFieldKey, matchRelated) ||
      !ResolveRelation(document_, relationshipKey, true, &related) || related == nullptr)
    return false;
  *sameDocument = related == document_;
  return true;
}

bool RelatedFormulaDocument::GetFieldDisplayName(const uint8_t* valueKey, uint8_t* name) {
  StoreKey relationship, fieldKey;
  uint16_t repetition = 1;
  // A key that cannot be split is left to the base class, like one without a relationship.
  if (!SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition) || relationship[0] == 0)
    return FieldAreaFormulaDocument::GetFieldDisplayName(valueKey, name);
  uint8_t qualified[256];
  const bool known = GetQualifiedFieldName(document_, relationship, fieldKey, qualified);
  std::string text(reinterpret_cast<const char*>(qualified + 1), qualified[0]);
  // Only repetitions from 2 on are marked: a field "Price" shows as "Price-3" for the third and
  // stays plain for the first.
  if (repetition >= 2) text += "-" + std::to_string(repetition);
  // The name must fit its length byte, so a very long one loses its end, the repetition mark
  // included.
  if (text.size() > 255) text.resize(255);
  name[0] = uint8_t(text.size());
  std::memcpy(name + 1, text.data(), text.size());
  return known;
}

}  // namespace tabulo::core
