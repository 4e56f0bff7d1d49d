// The fields a change reaches, from the dependency lists and the summary
// fields' options (field_dependents.h).
#include "field_dependents.h"

#include "fields/field_area.h"
#include "fields/field_options.h"
#include "rules/dependency_store.h"
#include "rules/field_value_text.h"
#include "store_key.h"

namespace tabulo::browse {
namespace {

std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

// Calls `visit` with each summary field's key and its summary options.
template <typename Visit>
void ForEachSummaryField(core::DocRecord* document, Visit visit) {
  core::FieldDocument fields = core::FieldDocumentOf(document);
  core::ForEachFieldInOrder(document, [&](const uint8_t* key) {
    TFieldDefinition definition{};
    // The definition reader answers true when the field is missing (its
    // defaults filled in), false when it read the stored one.
    if (core::GetFieldDef(&fields, key, &definition) || definition.storageKind != core::kSummaryField) return true;
    uint8_t options[core::kSummaryOptionsBytes] = {};
    core::GetFieldSummaryOptions(&fields, key, false, options);  // left zero when missing
    visit(key, options);
    return true;
  });
}

}  // namespace

std::vector<std::string> FieldsComputedFrom(core::DocRecord* document, const uint8_t* fieldKey) {
  std::vector<std::string> computed;
  for (const core::StoredDependent& d : core::ReadDependents(document, fieldKey))
    if (d.kind != 4) computed.push_back(d.key);
  std::vector<std::string> summarised = computed;
  summarised.push_back(KeyText(fieldKey));
  ForEachSummaryField(document, [&](const uint8_t* key, const uint8_t* options) {
    for (const std::string& over : summarised) {
      const uint8_t* overKey = reinterpret_cast<const uint8_t*>(over.data());
      if ((options[2] > 0 && options[2] < 6 && core::KeyCompare(options + 2, overKey)) ||
          (options[18] > 0 && options[18] < 16 && core::KeyCompare(options + 18, overKey))) {
        computed.push_back(KeyText(key));
        return;
      }
    }
  });
  return computed;
}

}  // namespace tabulo::browse
