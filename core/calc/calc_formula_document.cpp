// The formula document of a field area: names and definitions from the
// document's local slot, circles from the in-memory dependency graph.
#include "calc_formula_document.h"

#include <cstring>

#include "store_key.h"

namespace tabulo::core {
namespace {

// The name index path is [3][n][folded name]: four bytes of area, the
// name's segment length and its length byte, within a 255-byte key.
constexpr uint8_t kLongestIndexedName = 250;

}  // namespace

bool FieldAreaFormulaDocument::ResolveFieldName(const uint8_t* name, uint8_t* relationshipKey, uint8_t* fieldKey) {
  relationshipKey[0] = 0;
  for (int i = 1; i < name[0]; ++i)
    if (name[i] == ':' && name[i + 1] == ':') return false;  // relationships are not known here
  // A name that folds to nothing, or whose folded key would not fit the
  // name index's path, names no field: looking it up would find the index
  // itself and answer with a key that is no field.
  uint8_t folded[256];
  FoldFieldName(name, folded);
  if (folded[0] == 0 || folded[0] > kLongestIndexedName) return false;
  StoreKey holder;
  if (IsFieldNameFree(fields_, name, holder)) return false;
  KeyCopy(fieldKey, holder);
  return true;
}

bool FieldAreaFormulaDocument::GetFieldDefinition(const uint8_t* relationshipKey, const uint8_t* fieldKey,
                                                  TFieldDefinition* definition) {
  if (relationshipKey[0] != 0) return false;
  // GetFieldDef answers true when it had to fill in the default definition.
  return !GetFieldDef(fields_, fieldKey, definition);
}

bool FieldAreaFormulaDocument::LookupRelation(const uint8_t*, uint8_t*, bool*) { return false; }

bool FieldAreaFormulaDocument::AddCalcDependency(const uint8_t* formulaField, const uint8_t* field) {
  return dependencies_.Add(formulaField, field);
}

bool FieldAreaFormulaDocument::GetFieldDisplayName(const uint8_t* valueKey, uint8_t* name) {
  return tabulo::core::GetFieldDisplayName(fields_, valueKey, name);
}

}  // namespace tabulo::core
