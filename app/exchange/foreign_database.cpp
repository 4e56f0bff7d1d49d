// A new database filled from a foreign file (foreign_database.h).
#include "foreign_database.h"

#include <cstring>

#include "assistant_finish.h"
#include "core_import_target.h"
#include "fields/field_area.h"
#include "filter_module_reader.h"
#include "fields/field_options.h"
#include "foreign_names.h"
#include "module_field_options.h"
#include "module_layouts.h"
#include "new_database_export.h"
#include "operations/record_lists.h"
#include "key_schema.h"
#include "layout_generation.h"
#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "layout_requests.h"
#include "layout_store_writer.h"
#include "raster_canvas.h"
#include "calc/calc_record_source.h"
#include "catalog/catalog_names.h"
#include "rules/field_def_changes.h"
#include "rules/field_formula_store.h"
#include "sorting/sort_specs.h"
#include "storage_facade.h"
#include "values/field_ref.h"
#include "window_layout.h"

namespace tabulo::exchange {
namespace {

using namespace tabulo::core;

constexpr int16_t kFileRefused = -1;
// The document's sort order, a numbered list of sort specifications.
constexpr uint8_t kSortOrderListKey = 10;

void Pascal(const std::string& text, uint8_t* out) {
  out[0] = uint8_t(text.size() > 255 ? 255 : text.size());
  std::memcpy(out + 1, text.data(), out[0]);
}

// A module's type and kind as the new file takes them: a type outside 1 to
// 5 is text; a summary (whose options a module cannot give) or a
// calculation without formula text is a standard field, as is any kind
// outside 1 to 5.
TFieldDefinition DefinitionOf(const ModuleFieldDefinition* module) {
  TFieldDefinition definition{kStandardStorageKind, kTextType, 0, 0, 0, 1, 0, 0, 1};
  if (module == nullptr) return definition;
  if (module->dataType >= kTextType && module->dataType <= kContainerType) definition.dataType = module->dataType;
  const uint8_t kind = module->storageKind;
  const bool calculation = kind == kStoredCalculation || kind == kUnstoredCalculation;
  if ((calculation && !module->formula.empty()) || kind == kGlobalField) definition.storageKind = kind;
  return definition;
}

bool IsCalculation(const TFieldDefinition& definition) {
  return definition.storageKind == kStoredCalculation || definition.storageKind == kUnstoredCalculation;
}

// A field made for a source field: its key, and the module's formula when
// it is a calculation.
struct CreatedField {
  std::string name;
  std::string key;
  TFieldDefinition definition{};
  std::string formula;
};

// A module's value list made for a field: the field's key and the list's
// id, both length-prefixed.
struct FieldValueList {
  std::string fieldKey;
  std::string listId;
};

constexpr size_t kValueListNameLimit = 60;

// The module's values as a custom value list named after the field; false
// when it could not be made (a name already taken among them).
bool MakeModuleValueList(DocRecord* document, const ForeignSourceFacts& facts, const CreatedField& field,
                         const std::string& values, std::vector<FieldValueList>* made) {
  const std::string name = (facts.valueListPrefix + field.name + facts.valueListSuffix).substr(0, kValueListNameLimit);
  uint8_t pascal[kValueListNameLimit + 1];
  Pascal(name, pascal);
  StoreKey id;
  if (!CatalogAddCustomValueList(document, pascal, values, id)) return false;
  made->push_back({field.key, std::string(reinterpret_cast<const char*>(id), size_t(id[0]) + 1)});
  return true;
}

// Once every field exists, each calculation's formula with its field
// numbers resolved (field-key order) compiled for its field and stored; a
// formula that does not compile is reported and its field keeps no code.
int16_t FinishCreatedFields(DocRecord* document, const std::vector<CreatedField>& created, ImportAlerts& alerts) {
  std::vector<std::string> names;
  for (const std::string& key : FieldKeysInKeyOrder(document)) names.push_back(FieldNameOf(document, key));
  const TFileFormatRec format = document->formats ? *document->formats : PlainFileFormat();
  for (const CreatedField& field : created) {
    if (!IsCalculation(field.definition)) continue;
    const uint8_t* key = reinterpret_cast<const uint8_t*>(field.key.data());
    CalcCompileOutcome outcome;
    const std::string formula = ResolveFormulaFieldNumbers(field.formula, names);
    if (const int16_t error = CompileAndKeepFieldFormula(document, key, formula, format, &outcome)) return error;
    if (!outcome.compiled) {
      alerts.Alert(outcome.error, field.name);
      continue;
    }
    // Recorded as a changed formula, so that applying the changes lists the
    // fields it reads (a stored result is computed as they get values).
    FieldInfo info;
    if (size_t(key[0]) + 1 > sizeof info.fieldKey) return kFileRefused;
    std::memcpy(info.fieldKey, key, size_t(key[0]) + 1);
    info.definition = field.definition;
    FieldDocument fields = FieldDocumentOf(document);
    GetFieldEntryOptions(&fields, info.fieldKey, &info.entryOptions);
    info.hasFormula = true;
    info.formulaCode = outcome.code;
    if (const int16_t error = RecordFieldDefChange(document, info)) return error;
    if (const int16_t error = PutFieldFormulaCode(document, key, outcome.code)) return error;
  }
  return ApplyFieldDefChanges(document);
}

// A module's option text as the auto-entered constant and the custom
// validation message of the field, where its options took them.
int16_t StoreOptionText(FieldDocument* fields, const uint8_t* key, const ModuleFieldOptions& taken,
                        const std::string& text) {
  uint8_t pascal[256];
  Pascal(text, pascal);
  if (taken.optionFlags & kAutoEnterConstantOption)
    if (const int16_t error = PutFieldOptionText(fields, key, kAutoEnterConstantKey, pascal)) return error;
  constexpr uint16_t kCustomMessageValidation = 0x0100;
  if (taken.validationFlags & kCustomMessageValidation)
    if (const int16_t error = PutFieldOptionText(fields, key, kValidationMessageKey, pascal)) return error;
  return 0;
}

// The fields of the new file: a module's of the types and kinds it
// defined, every other source's text and standard. `order` gets the
// import order, one entry per source field (a calculation takes no value).
int16_t CreateSourceFields(DocRecord* document, ImportReader& reader, const ForeignSourceFacts& facts,
                           ImportAlerts& alerts, std::vector<std::string>* made,
                           std::vector<ImportOrderEntry>* order, std::vector<FieldValueList>* valueLists) {
  FieldDocument fields = FieldDocumentOf(document);
  auto accepted = [&fields](const std::string& name) {
    uint8_t pascal[256];
    Pascal(name, pascal);
    const int16_t code = ValidateFieldName(&fields, pascal, nullptr, nullptr);
    return code == 0;
  };
  std::vector<std::string> names = SourceFieldNamesForNewFile(facts.type, reader);
  auto* module = dynamic_cast<FilterModuleReader*>(&reader);
  const std::vector<ModuleFieldDefinition> none;
  const std::vector<ModuleFieldDefinition>& defined = module != nullptr ? module->fieldDefinitions() : none;
  if (names.empty())
    for (int32_t i = 1; i <= facts.fieldCount; ++i) names.push_back(facts.genericName + std::to_string(i));
  if (!BeginFieldDefChanges(document)) return kFileRefused;
  // One counter for every generic name of the run.
  int16_t counter = 0;
  std::vector<CreatedField> created;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& raw = names[i];
    const std::string name = accepted(raw) ? raw : CleanFieldName(raw, &counter, accepted, facts.genericName);
    if (name.empty()) {
      order->push_back({uint8_t(kNotImported), {}});
      continue;
    }
    uint8_t pascal[256];
    Pascal(name, pascal);
    const ModuleFieldDefinition* definedHere = i < defined.size() ? &defined[i] : nullptr;
    CreatedField field{name, {}, DefinitionOf(definedHere), {}};
    if (IsCalculation(field.definition)) field.formula = definedHere->formula;
    const ModuleFieldDefinition plain;
    const ModuleFieldDefinition& given = definedHere != nullptr ? *definedHere : plain;
    uint8_t range[kModuleRangeBytes] = {};
    const bool hasRange = given.hasRange && TakeModuleRange(given.range, range);
    const ModuleFieldOptions taken =
        TakeModuleFieldOptions(field.definition.dataType, field.definition.storageKind, given.optionFlags,
                               given.validationFlags, given.entryOptions, !given.optionText.empty(), hasRange);
    field.definition.optionFlags = taken.optionFlags;
    field.definition.validationFlags = taken.validationFlags;
    FieldEntryOptions options{};
    static_assert(sizeof options == sizeof taken.entryOptions, "22 bytes of entry options");
    std::memcpy(&options, taken.entryOptions, sizeof options);
    StoreKey key;
    if (CreateField(&fields, pascal, field.definition, options, key) != kEngineNoErr) return kFileRefused;
    field.key.assign(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
    if (const int16_t error = StoreOptionText(&fields, key, taken, given.optionText)) return error;
    constexpr uint16_t kRangeValidation = 0x0080;
    if (taken.validationFlags & kRangeValidation)
      if (const int16_t error = PutFieldValidationRange(&fields, key, range)) return error;
    // A value list whose name is taken is left out, as the field keeps none.
    if (given.hasValueList) (void)MakeModuleValueList(document, facts, field, given.valueList, valueLists);
    made->push_back(name);
    if (IsCalculation(field.definition)) order->push_back({uint8_t(kNotImported), {}});
    else order->push_back({uint8_t(kImported), field.key});
    created.push_back(std::move(field));
  }
  return FinishCreatedFields(document, created, alerts);
}

// A module's numbered list as the file's sort order ([10]): each entry's
// field number names the field of that place in field-key order, its first
// two bytes kept but the value-list ordering (no value list of the module's
// is taken); an entry naming no field, or a field no sort takes, keeps its
// number free.
int16_t StoreModuleSortOrder(DocRecord* document, const std::vector<ModuleListEntry>& entries) {
  const std::vector<std::string> keys = FieldKeysInKeyOrder(document);
  XHandle handle = _XNewHandle(int32_t(entries.size() * sizeof(SortSpec)));
  if (handle == nullptr) return kErrMemFull;
  auto* specs = reinterpret_cast<SortSpec*>(*handle);
  for (size_t i = 0; i < entries.size(); ++i) {
    SortSpec spec{};
    spec.sortByte = entries[i].bytes[0];
    spec.options = uint8_t(entries[i].bytes[1] & ~kSortByValueList);
    const int32_t number = entries[i].fieldNumber();
    if (number >= 1 && size_t(number) <= keys.size() && keys[size_t(number) - 1].size() <= sizeof spec.fieldKey)
      std::memcpy(spec.fieldKey, keys[size_t(number) - 1].data(), keys[size_t(number) - 1].size());
    std::memcpy(specs + i, &spec, sizeof spec);
  }
  FieldDocument fields = FieldDocumentOf(document);
  WriteSortSpecs(handle, document->localSlot, KeyOfByte(kSortOrderListKey), &fields);
  XDisposeHandle(handle);
  return 0;
}

// The field objects of a field with a module's value list show it as a
// pop-up list: display kind 1 and the list's id in the object's style.
bool ShowValueListsOnLayout(int16_t slot, const uint8_t* layoutKey, const std::vector<FieldValueList>& valueLists) {
  constexpr uint8_t kPopupListDisplay = 1;
  layout::WindowLayout window;
  if (!layout::OpenWindowLayout(&window, slot, layoutKey)) return false;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(window.id, &count);
  bool written = records != nullptr;
  for (int16_t i = 0; written && i < count; ++i) {
    layout::LayoutObjectRecord& record = records[i];
    if (record.objectType != layout::kFieldObject) continue;
    const uint8_t* fieldKey = record.tail.field.fieldKey;
    for (const FieldValueList& list : valueLists) {
      const bool same = list.fieldKey.size() == size_t(fieldKey[0]) + 1 &&
                        std::memcmp(list.fieldKey.data(), fieldKey, list.fieldKey.size()) == 0;
      if (!same || list.listId.size() > sizeof(layout::FieldTextStyle::valueList)) continue;
      uint8_t style[layout::kStyleBufferSize] = {};
      if (!layout::LoadObjectTextStyle(window.id, record, style)) {
        written = false;
        break;
      }
      auto* text = reinterpret_cast<layout::FieldTextStyle*>(style);
      std::memset(text->valueList, 0, sizeof text->valueList);
      std::memcpy(text->valueList, list.listId.data(), list.listId.size());
      record.kind.field.displayKind = kPopupListDisplay;
      written = layout::SaveObjectTextStyle(window.id, &record, style);
      break;
    }
  }
  written = written && layout::SaveLayoutObjects(window.id);
  layout::UnloadWindowLayout(&window);
  layout::ResetLayoutStores();
  return written;
}

// Every field in creation order as a columnar list on a new layout, which
// becomes the file's current layout; fields with a module's value list show it.
int16_t CreateImportLayout(DocRecord* document, const std::string& prefix,
                           const std::vector<FieldValueList>& valueLists) {
  const int16_t slot = document->mainSlot;
  const std::string name = prefix + std::to_string(layout::CountLayouts(slot) + 1);
  FieldDocument fields = FieldDocumentOf(document);
  assistant::LayoutAssistantModel model("");
  model.SetSourceFields(assistant::ListSourceFields(&fields, assistant::kCreationOrder));
  if (model.MoveAllFields() != 0 || !assistant::CommitChosenFields(slot, model.chosenFields())) return kFileRefused;
  uint8_t key[8] = {};
  if (!layout::CreateLayoutStorage(slot, name, key)) return kFileRefused;
  layout::WindowLayout window;
  if (!layout::OpenWindowLayout(&window, slot, key)) return kFileRefused;
  layout::DefaultFormats formats;
  layout::FillBuiltInDefaultFormats(&formats);
  browse::RasterCanvas canvas(1, 1);
  assistant::CanvasTextMeasure measure(canvas);
  assistant::GenerationWindow generation =
      assistant::GenerationWindowOf(&window, &fields, slot, {6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72}, &measure,
                                    &formats);
  assistant::GenerateNewLayout(&generation, assistant::kColumnarList, kSerialCounterKey);
  const bool written = assistant::CommitGeneratedLayout(&generation);
  layout::UnloadWindowLayout(&window);
  layout::ResetLayoutStores();
  if (!written) return kFileRefused;
  if (!valueLists.empty() && !ShowValueListsOnLayout(slot, key, valueLists)) return kFileRefused;
  StoreKey current;
  KeyJoin2(current, KeyOfByte(2), KeyOfByte(1));
  return StorePut(slot, current, key);
}

// The module's layouts in place of the generated one, the first current;
// fields with a module's value list show it.
int16_t UseModuleLayouts(DocRecord* document, const std::vector<ModuleLayout>& layouts, const std::string& prefix,
                         const std::vector<FieldValueList>& valueLists) {
  std::vector<std::string> keys;
  if (const int16_t error = StoreModuleLayouts(document, layouts, prefix, &keys)) return error;
  if (keys.empty()) return CreateImportLayout(document, prefix, valueLists);
  for (const std::string& key : keys)
    if (!valueLists.empty() &&
        !ShowValueListsOnLayout(document->mainSlot, reinterpret_cast<const uint8_t*>(key.data()), valueLists))
      return kFileRefused;
  StoreKey current;
  KeyJoin2(current, KeyOfByte(2), KeyOfByte(1));
  return StorePut(document->mainSlot, current, reinterpret_cast<const uint8_t*>(keys.front().data()));
}

// The records a module asked to show, by their place among the created
// records, replace the file's found set (every record after the import);
// numbers past the last record name none.
int16_t StoreFoundSet(DocRecord* document, const std::vector<int32_t>& numbers) {
  const std::vector<RecordId> created =
      ReadRecordList(GetListSlot(document, kAllRecordsListKey), kAllRecordsListKey);
  const int16_t slot = GetListSlot(document, kFoundSetListKey);
  if (const int16_t error = IgnoreMissing(StoreDelete(slot, kFoundSetListKey))) return error;
  for (const int32_t number : numbers) {
    if (size_t(number) > created.size()) continue;
    if (const int16_t error = PutInList(slot, kFoundSetListKey, created[size_t(number) - 1].data())) return error;
  }
  return 0;
}

}  // namespace

ForeignConversionOutcome FillDatabaseFromSource(DocRecord* document, ImportReader& reader,
                                                const ForeignSourceFacts& facts, ImportAlerts& alerts) {
  ForeignConversionOutcome outcome;
  std::vector<ImportOrderEntry> order;
  std::vector<FieldValueList> valueLists;
  outcome.error = CreateSourceFields(document, reader, facts, alerts, &outcome.fieldNames, &order, &valueLists);
  if (outcome.error != 0) return outcome;
  auto* module = dynamic_cast<FilterModuleReader*>(&reader);
  const ModuleFurtherReplies further = module != nullptr ? module->ReadFurtherReplies() : ModuleFurtherReplies();
  if (!further.listEntries.empty()) outcome.error = StoreModuleSortOrder(document, further.listEntries);
  if (outcome.error != 0) return outcome;
  const std::vector<int32_t>& found = further.found;
  {
    CoreImportTarget target(document, DocIsLocal(document) ? kSetDirect : 0);
    if (!target.ready()) {
      outcome.error = kFileRefused;
      return outcome;
    }
    ImportRun run(target, reader, alerts, facts.displayName, facts.type, true);
    run.SetSourceRecordCount(facts.recordCount);
    outcome.import = run.Run(order, kImportAdd);
  }
  outcome.error = further.layouts.empty() ? CreateImportLayout(document, facts.layoutPrefix, valueLists)
                                          : UseModuleLayouts(document, further.layouts, facts.layoutPrefix, valueLists);
  if (outcome.error == 0 && !found.empty()) outcome.error = StoreFoundSet(document, found);
  // A module's choices stay with the new file, as an import keeps them.
  if (outcome.error == 0 && module != nullptr && module->profile() != nullptr) {
    importers::ProfileStream stream;
    module->profile()->SaveProfile(stream);
    outcome.error = PutStoredImportProfile(document, stream.bytes());
  }
  return outcome;
}

}  // namespace tabulo::exchange
