// Merge fields between their names and their stored value keys.
#include "merge_field_names.h"

#include "fields/field_area.h"
#include "relations/relationships.h"
#include "text_symbols.h"

namespace tabulo::browse {

bool MergeFieldValueKey(core::DocRecord* document, const std::string& name, uint8_t* valueKey) {
  core::StoreKey relation, field;
  // The key starts out empty; the test below takes a length byte of 0 as no relationship and
  // passes null for it.
  relation[0] = 0;
  return document != nullptr && core::ResolveQualifiedFieldName(document, name, nullptr, relation, field) &&
         core::MakeFieldValueKey(relation[0] != 0 ? relation : nullptr, field, 1, valueKey);
}

std::string StoredMergeFields(core::DocRecord* document, const std::string& typed) {
  // The lambda carries the document along, so each name handed to it is looked up there; its false
  // marks a name without a value key.
  return EncodeMergeFieldNames(typed, [document](const std::string& name, uint8_t* valueKey) {
    return MergeFieldValueKey(document, name, valueKey);
  });
}

std::string TypedMergeFields(core::DocRecord* document, const std::string& stored) {
  TextSymbolValues values;
  values.mergeField = [document](const std::string& between, MergedValue* value) {
    uint8_t valueKey[16] = {}, relation[core::kStoreKeyBytes] = {}, field[core::kStoreKeyBytes] = {}, name[256] = {};
    if (document == nullptr || !DecodeMergeFieldKey(between, valueKey, relation, field) ||
        !core::GetQualifiedFieldName(document, relation[0] != 0 ? relation : nullptr, field, name))
      return false;
    // The name is length-prefixed: with name[0] at 5 and Total behind it, the five characters from
    // name + 1 become the text.
    value->text.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    return true;
  };
  return SubstituteTextSymbols(stored, values, true);
}

}  // namespace tabulo::browse
