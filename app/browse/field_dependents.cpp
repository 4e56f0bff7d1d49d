// The fields a change reaches, from the dependency lists and the summary
// fields' options (field_dependents.h).
#include "field_dependents.h"

#include <algorithm>

#include "fields/field_area.h"
#include "fields/field_options.h"
#include "relations/relationships.h"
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

// Adds to `computed` the summary fields over one of `over` not listed yet.
void AddSummariesOver(core::DocRecord* document, const std::vector<std::string>& over,
                      std::vector<std::string>* computed) {
  ForEachSummaryField(document, [&](const uint8_t* key, const uint8_t* options) {
    for (const std::string& field : over) {
      const uint8_t* overKey = reinterpret_cast<const uint8_t*>(field.data());
      if ((options[2] > 0 && options[2] < 6 && core::KeyCompare(options + 2, overKey)) ||
          (options[18] > 0 && options[18] < 16 && core::KeyCompare(options + 18, overKey))) {
        if (std::find(computed->begin(), computed->end(), KeyText(key)) == computed->end())
          computed->push_back(KeyText(key));
        return;
      }
    }
  });
}

void AddShown(std::vector<ShownField>* shown, const std::string& relation, const std::string& field) {
  for (const ShownField& s : *shown)
    if (s.relation == relation && s.field == field) return;
  shown->push_back({relation, field});
}

// What follows a change of a field of the file related through the
// relationship: the related file's fields computed from it, shown through
// the relationship, and this file's fields over any of these (and the
// summaries over those). A related file that is not open shows nothing.
void AddThroughRelationship(core::DocRecord* document, const uint8_t* relationKey, const uint8_t* fieldKey,
                            std::vector<ShownField>* shown) {
  const std::string relation = KeyText(relationKey);
  std::vector<std::string> changed{KeyText(fieldKey)};
  core::DocRecord* related = nullptr;
  if (core::ResolveRelation(document, relationKey, false, &related) && related != nullptr)
    for (const std::string& key : FieldsComputedFrom(related, fieldKey)) {
      AddShown(shown, relation, key);
      changed.push_back(key);
    }
  std::vector<std::string> own;
  for (const std::string& read : changed)
    for (const core::RelatedDependent& d :
         core::ReadRelatedDependents(document, relationKey, reinterpret_cast<const uint8_t*>(read.data())))
      if (std::find(own.begin(), own.end(), d.key) == own.end()) own.push_back(d.key);
  AddSummariesOver(document, std::vector<std::string>(own), &own);
  for (const std::string& key : own) AddShown(shown, "", key);
}

bool RelatesToItself(core::DocRecord* document, const uint8_t* relationKey) {
  core::DocRecord* related = nullptr;
  return core::ResolveRelation(document, relationKey, false, &related) && related == document;
}

}  // namespace

std::vector<std::string> FieldsComputedFrom(core::DocRecord* document, const uint8_t* fieldKey) {
  std::vector<std::string> computed;
  for (const core::StoredDependent& d : core::ReadDependents(document, fieldKey))
    if (d.kind != 4) computed.push_back(d.key);
  std::vector<std::string> summarised = computed;
  summarised.push_back(KeyText(fieldKey));
  AddSummariesOver(document, summarised, &computed);
  return computed;
}

std::vector<ShownField> FieldsFollowing(core::DocRecord* document, const uint8_t* relationKey,
                                        const uint8_t* fieldKey) {
  std::vector<ShownField> shown;
  const bool own = relationKey == nullptr || relationKey[0] == 0;
  if (own || RelatesToItself(document, relationKey))
    for (const std::string& key : FieldsComputedFrom(document, fieldKey)) AddShown(&shown, "", key);
  if (!own) {
    AddThroughRelationship(document, relationKey, fieldKey, &shown);
    // The related record may be the one the window shows.
    if (RelatesToItself(document, relationKey)) AddShown(&shown, "", KeyText(fieldKey));
    return shown;
  }
  // Through each relationship of the file to itself, the record may be
  // related to the one the window shows, or to itself.
  int index = -1;
  core::DocRecord* related = nullptr;
  uint8_t key[core::kStoreKeyBytes];
  while (core::NextRelation(document, &index, &related, key, nullptr))
    if (related == document) {
      AddShown(&shown, KeyText(key), KeyText(fieldKey));
      AddThroughRelationship(document, key, fieldKey, &shown);
    }
  return shown;
}

}  // namespace tabulo::browse
