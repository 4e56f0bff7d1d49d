// The content passes of converted files (content_passes.h).
#include "content_passes.h"
#include "document_settings_passes.h"

#include <cstring>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog/item_list.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "lookup_relationships.h"
#include "node_cursor.h"
#include "old_field_records.h"
#include "old_file_ref_store.h"
#include "old_file_refs.h"
#include "old_keys.h"
#include "old_script_steps.h"
#include "old_settings.h"
#include "password_list.h"
#include "relationship_sorts.h"
#include "storage_engine.h"
#include "store_entries.h"
#include "store_key.h"
#include "stored_values.h"
#include "values/big_values.h"
#include "xcolor.h"

namespace tabulo::documents::convert {
namespace {

// Keeps the first write the disk refused for the conversion to answer.
void Written(const ContentContext& context, int16_t error) { context.NoteWrite(error); }

using core::NodeCursor;

const uint8_t kFieldListKey[] = {4, 1, 3, 1, 5};
const uint8_t kLayoutListKey[] = {4, 1, 4, 1, 5};
const uint8_t kScriptListKey[] = {4, 1, 17, 1, 5};
const uint8_t kConversionMarkerKey[] = {3, 2, 0xFF, 0xFE};
constexpr uint8_t kNameKey = 1, kDefinitionKey = 2, kFormulaKey = 5, kCodeKey = 6, kOptionsKey = 7, kLookupKey = 8,
                  kValuesKey = 9;
// Where each field's new value list is noted for the sort orders: [33][254] + field key.
const uint8_t kFieldValueListsKey[] = {4, 1, 33, 1, 254};
constexpr size_t kValueListNameLimit = 60;
constexpr uint8_t kLayoutHeaderKey = 2, kObjectsKey = 4, kPartsKey = 10, kPartRecordKey = 2, kLayoutDroppedKey = 15,
                  kStepsKey = 5;
const uint8_t kVersionTextKey[] = {4, 1, 2, 1, 8};
const uint8_t kWindowFrameKey[] = {4, 1, 2, 1, 6};
const uint8_t kImportSourceKey[] = {4, 1, 2, 1, 21};
// The release before last kept this document record under the fields' area.
const uint8_t kOldPlaceOf77[] = {4, 1, 3, 1, 77}, kPlaceOf77[] = {4, 1, 2, 1, 77};
constexpr uint8_t kStep84 = 84;
// Steps whose attached data holds references to other files.
constexpr uint8_t kStepDataRefAtStart = 57, kStepDataRefAt822 = 63, kStepDataRefAt134 = 64;
constexpr uint8_t kStepItemsKey = 7;
constexpr int32_t kFieldWalks = 2;  // definitions, then formulas

const uint8_t* K(uint8_t n) { return core::KeyOfByte(n); }

using Entry = StoreEntry;

std::vector<Entry> EntriesOf(int16_t node) { return StoreEntries(node); }

std::vector<Entry> ObjectEntries(int16_t node) {
  std::vector<Entry> all = EntriesOf(node), objects;
  for (const Entry& e : all)
    if (e.subTree) objects.push_back(e);
  return objects;
}

void Advance(const ContentContext& context) {
  if (context.advance) context.advance();
}

void Stage(const ContentContext& context, int stage) {
  if (context.stage) context.stage(stage);
}

// A field's list of values becomes a value list of its own, named after the
// field; the field key notes it under [33][254] and the old list goes.
void MakeValueListOfField(const ContentContext& context, int16_t field, const uint8_t* fieldKey) {
  std::string name, values;
  if (context.document == nullptr || !GetStoredValue(field, K(kNameKey), &name) ||
      !GetStoredValue(field, K(kValuesKey), &values))
    return;
  name = (context.valueListPrefix + name + context.valueListSuffix).substr(0, kValueListNameLimit);
  uint8_t pascalName[kValueListNameLimit + 1];
  pascalName[0] = uint8_t(name.size());
  std::memcpy(pascalName + 1, name.data(), name.size());
  core::StoreKey id;
  const bool made = core::CatalogAddCustomValueList(context.document, pascalName, values, id);
  if (!made) return;
  NodeCursor notes(context.slot, kFieldValueListsKey, NodeCursor::Missing::kCreate);
  if (notes.open()) Written(context, core::StorePutData(notes.slot(), fieldKey, id, id[0] + 1));  // the list's key, Pascal form
  Written(context, IgnoreMissing(core::StoreDelete(field, K(kValuesKey))));
}

// Fields: definitions and option records; lookups whose option flag is clear go.
void ConvertFields(const ContentContext& context, core::FieldDocument* document) {
  NodeCursor fields(context.slot, kFieldListKey);
  if (!fields.open()) return;
  LookupRelationships lookups(context.document, context.slot, context.oldFileName);
  for (const Entry& entry : ObjectEntries(fields.slot())) {
    Advance(context);
    NodeCursor field(fields.slot(), entry.key);
    std::string definition, options;
    if (!GetStoredValue(field.slot(), K(kDefinitionKey), &definition)) continue;
    bool hasOptions = GetStoredValue(field.slot(), K(kOptionsKey), &options);
    ConvertedField converted =
        ConvertVersion2Definition(definition, hasOptions ? &options : nullptr, context.language, context.codeSet);
    if (converted.hasOptions) Written(context, PutStoredValue(field.slot(), K(kOptionsKey), converted.options));
    std::string lookup;
    if (!converted.keepsLookup) {
      Written(context, IgnoreMissing(core::StoreDelete(field.slot(), K(kLookupKey))));
    } else if (GetStoredValue(field.slot(), K(kLookupKey), &lookup)) {
      std::string carried = lookups.Convert(lookup);
      if (!carried.empty()) Written(context, PutStoredValue(field.slot(), K(kLookupKey), carried));
    }
    if (converted.listBecomesValueList) MakeValueListOfField(context, field.slot(), entry.key);
    Written(context, core::PutFieldDef(document, entry.key, converted.definition));
  }
}

// Formulas of stored calculations, in a second walk.
void ConvertFormulas(const ContentContext& context, core::FieldDocument* document) {
  NodeCursor fields(context.slot, kFieldListKey);
  if (!fields.open()) return;
  for (const Entry& entry : ObjectEntries(fields.slot())) {
    Advance(context);
    NodeCursor field(fields.slot(), entry.key);
    TFieldDefinition definition = {};
    core::GetFieldDef(document, entry.key, &definition);
    std::string text;
    if (definition.storageKind != core::kStoredCalculation || !GetStoredValue(field.slot(), K(kFormulaKey), &text))
      continue;
    ConvertedFormula formula = ConvertFormulaText(text, context.names, context.listSeparator, context.dateOrder);
    Written(context, PutStoredValue(field.slot(), K(kFormulaKey), formula.text));
    Written(context, PutStoredValue(field.slot(), K(kCodeKey), CompiledOrFailed(formula.text, context.compile)));
    if (formula.becomesUnstored) {
      definition.storageKind = core::kUnstoredCalculation;
      Written(context, core::PutFieldDef(document, entry.key, definition));
    }
  }
}

// The field key of a field object (a short key in Pascal form) as a store key.
bool FieldStoreKey(const std::string& shortKey, uint8_t* key) {
  if (shortKey.empty() || shortKey.size() > 6) return false;
  key[0] = uint8_t(shortKey.size());
  std::memcpy(key + 1, shortKey.data(), shortKey.size());
  return true;
}

// Every part record of a layout, drawn in the palette's light grey.
void ConvertParts(const ContentContext& context, int16_t layout) {
  NodeCursor parts(layout, K(kPartsKey));
  if (!parts.open()) return;
  const uint32_t colour = XRGBColor(kConstLightGray).ToColorRef();
  for (const Entry& entry : ObjectEntries(parts.slot())) {
    NodeCursor part(parts.slot(), entry.key);
    std::string stored;
    if (!part.open() || !GetStoredValue(part.slot(), K(kPartRecordKey), &stored) || stored.size() > 255) continue;
    // The record's offsets count the length byte it is read with.
    const std::string record = char(stored.size()) + stored;
    std::string converted = ConvertVersion2PartRecord(record, colour);
    if (converted != record) Written(context, PutStoredValue(part.slot(), K(kPartRecordKey), converted.substr(1)));
  }
}

// The document's own records: the release that opened it last, the
// window frame, and the record [77] moved to the document's area.
void ConvertDocumentRecords(const ContentContext& context) {
  Written(context, PutStoredValue(context.slot, kVersionTextKey, context.versionText));
  std::string moved;
  if (GetStoredValue(context.slot, kOldPlaceOf77, &moved)) {
    Written(context, PutStoredValue(context.slot, kPlaceOf77, moved));
    Written(context, IgnoreMissing(core::StoreDelete(context.slot, kOldPlaceOf77)));
  }
  std::string frame;
  if (GetStoredValue(context.slot, kWindowFrameKey, &frame)) {
    std::string converted = ConvertWindowFrameRecord(frame);
    if (converted != frame) Written(context, PutStoredValue(context.slot, kWindowFrameKey, converted));
  }
  ConvertSpellSettings(context);
}

void ConvertLayouts(const ContentContext& context, core::FieldDocument* document) {
  NodeCursor layouts(context.slot, kLayoutListKey);
  if (!layouts.open()) return;
  for (const Entry& entry : ObjectEntries(layouts.slot())) {
    Advance(context);
    NodeCursor layout(layouts.slot(), entry.key);
    std::string header;
    if (GetStoredValue(layout.slot(), K(kLayoutHeaderKey), &header) && header.size() >= 16) {
      header[0] = 15;
      header[3] = 0;  // the low byte of the first word (big-endian, after the length and pad bytes)
      for (int i = 0; i < 4; ++i) header.replace(size_t(8 + 2 * i), 2, std::string{0, 36});
      Written(context, PutStoredValue(layout.slot(), K(kLayoutHeaderKey), header.substr(0, 16)));
    }
    std::string objects;
    GetStoredValue(layout.slot(), K(kObjectsKey), &objects);
    std::vector<ObjectFollowUp> followUps;
    std::vector<std::string> records = ConvertVersion2Objects(objects, context.palette, &followUps);
    std::string array;
    for (const std::string& record : records) array += record;
    Written(context, PutStoredValue(layout.slot(), K(kObjectsKey), array));
    Written(context, IgnoreMissing(core::StoreDelete(layout.slot(), K(kLayoutDroppedKey))));
    ConvertParts(context, layout.slot());
    for (const ObjectFollowUp& follow : followUps) {
      core::StoreKey fieldKey;
      if (follow.type != 0 || !FieldStoreKey(follow.key, fieldKey)) continue;
      TFieldDefinition definition = {};
      core::GetFieldDef(document, fieldKey, &definition);
      if (definition.storageKind != 0 && RaiseRepetitions(&definition, follow.repetitions))
        Written(context, core::PutFieldDef(document, fieldKey, definition));
    }
  }
}

// The script key as a step's option holds it: the serial's bytes in Pascal form.
std::string ShortKeyOf(const uint8_t* storeKey) {
  return std::string(reinterpret_cast<const char*>(storeKey + 1), storeKey[0]);
}

// A record inside a step's attached data to a stored reference of its own.
std::string ConvertAttachedRef(const Version2FileRef& ref, void* context) {
  const ContentContext& c = *static_cast<const ContentContext*>(context);
  return ConvertOldFileRef(c.document, c.slot, ref, nullptr, c.ownZone);
}

// The key of a step's attached item, as its option block holds it.
bool AttachedItemKey(const ConvertedStep& step, uint8_t* key) {
  if (step.options.empty()) return false;
  const size_t length = uint8_t(step.options[0]);
  if (length == 0 || length + 1 > step.options.size()) return false;
  std::memcpy(key, step.options.data(), length + 1);
  return core::KeyIsWellFormed(key);
}

// What a step refers to and carries outside its record: the reference its
// options held, the data attached to steps 57, 63 and 64 (edited where it
// is kept), and the text a step of code 91 starts with (a new item).
void ConvertStepAttachments(const ContentContext& context, int16_t script, ConvertedStep* step) {
  // An empty zone names none.
  if (step->hasFileRef)
    step->fileRefKey = ConvertOldFileRef(context.document, context.slot, step->fileRef,
                                         step->hasZone && !step->zone.empty() ? &step->zone : nullptr,
                                         context.ownZone);
  if (step->code == kStepDataRefAt822 || step->code == kStepDataRefAtStart || step->code == kStepDataRefAt134) {
    NodeCursor items(script, K(kStepItemsKey));
    core::StoreKey itemKey;
    std::string data, referenced;
    if (!AttachedItemKey(*step, itemKey) || !items.open() || !GetStoredValue(items.slot(), itemKey, &data)) return;
    if (!ConvertAttachedData(step, &data, ConvertAttachedRef, const_cast<ContentContext*>(&context), &referenced))
      return;
    Written(context, PutLargeValue(items.slot(), itemKey, data));
    if (step->code == kStepDataRefAtStart) step->fileRefKey = referenced;
  }
  if (step->newText) {
    NodeCursor items(script, K(kStepItemsKey), NodeCursor::Missing::kCreate);
    if (!items.open()) return;
    core::StoreKey itemKey = {0};
    // A text without its own item would be read from another's.
    if (int16_t error = core::StoreNextSerial(itemKey, items.slot())) return Written(context, error);
    Written(context, PutLargeValue(items.slot(), itemKey, step->text));
    step->options.assign(reinterpret_cast<const char*>(itemKey), size_t(itemKey[0]) + 1);
  }
}

void ConvertScripts(const ContentContext& context) {
  NodeCursor scripts(context.slot, kScriptListKey);
  if (!scripts.open()) return;
  for (const Entry& entry : ObjectEntries(scripts.slot())) {
    Advance(context);
    NodeCursor script(scripts.slot(), entry.key);
    NodeCursor steps(script.slot(), K(kStepsKey));
    if (!steps.open()) continue;
    std::vector<ConvertedStep> converted;
    std::vector<Entry> stepEntries = EntriesOf(steps.slot());
    for (const Entry& step : stepEntries) {
      std::string bytes;
      if (step.subTree || !GetStoredValue(steps.slot(), step.key, &bytes)) continue;
      converted.push_back(ConvertVersion2Step(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                              ShortKeyOf(entry.key)));
      ConvertStepAttachments(context, script.slot(), &converted.back());
    }
    for (const Entry& step : stepEntries) Written(context, IgnoreMissing(core::StoreDelete(steps.slot(), step.key)));
    uint16_t number = 0;
    for (const ConvertedStep& step : RebuildStepList(converted)) {
      core::StoreKey key;
      core::KeyFromNumber(key, number++);
      Written(context, PutStoredValue(steps.slot(), key, StepRecordBytes(step, step.fileRefKey)));
    }
  }
}

// Every converted file's layouts: header flags and the buttons of step 84.
void AdjustConvertedLayouts(const ContentContext& context) {
  NodeCursor layouts(context.slot, kLayoutListKey);
  if (!layouts.open()) return;
  for (const Entry& entry : ObjectEntries(layouts.slot())) {
    NodeCursor layout(layouts.slot(), entry.key);
    if (!layout.open()) continue;
    std::string header, objects;
    if (GetStoredValue(layout.slot(), K(kLayoutHeaderKey), &header) && AdjustConvertedLayoutHeader(&header))
      Written(context, PutStoredValue(layout.slot(), K(kLayoutHeaderKey), header));
    if (GetStoredValue(layout.slot(), K(kObjectsKey), &objects) && AdjustConvertedObjects(&objects, context.shared))
      Written(context, PutStoredValue(layout.slot(), K(kObjectsKey), objects));
  }
}

// The stored import source of a document or script gets its typed header.
void AddImportSourceHeader(const ContentContext& context, int16_t area) {
  std::string source;
  if (!GetStoredValue(area, kImportSourceKey, &source)) return;
  std::string typed = TypedImportSource(source);
  if (typed != source) Written(context, PutStoredValue(area, kImportSourceKey, typed));
}

void AddScriptImportSourceHeaders(const ContentContext& context) {
  NodeCursor scripts(context.slot, kScriptListKey);
  if (!scripts.open()) return;
  for (const Entry& entry : ObjectEntries(scripts.slot())) {
    NodeCursor script(scripts.slot(), entry.key);
    if (script.open()) AddImportSourceHeader(context, script.slot());
  }
}

// Passwords with access to the entire file may also do what a guest with
// full access may; the list's checksum follows each change. A change the
// disk refused leaves that password as it was; the first such error is answered.
int16_t AdjustPasswordPrivileges(const ContentContext& context) {
  int16_t first = 0;
  passwords::PasswordDocument document;
  document.fileSlot = context.slot;
  for (const passwords::OwnedKey& key : passwords::PasswordKeys(context.slot)) {
    passwords::PasswordEntry entry;
    if (!passwords::ReadPasswordEntry(context.slot, key.get(), &entry)) continue;
    uint16_t adjusted = AdjustPrivileges(entry.Privileges());
    if (adjusted == entry.Privileges()) continue;
    int16_t error = passwords::ChangePassword(&document, key.get(), nullptr, adjusted);
    if (first == 0) first = error;
  }
  return first;
}

void ForEachFieldOptions(const ContentContext& context) {
  NodeCursor fields(context.slot, kFieldListKey);
  if (!fields.open()) return;
  for (const Entry& entry : ObjectEntries(fields.slot())) {
    NodeCursor field(fields.slot(), entry.key);
    std::string options;
    if (!GetStoredValue(field.slot(), K(kOptionsKey), &options)) continue;
    std::string widened = WidenFieldOptionRecord(options);
    if (widened != options) Written(context, PutStoredValue(field.slot(), K(kOptionsKey), widened));
  }
}

void ConvertStep84(const ContentContext& context) {
  NodeCursor scripts(context.slot, kScriptListKey);
  if (!scripts.open()) return;
  for (const Entry& entry : ObjectEntries(scripts.slot())) {
    NodeCursor script(scripts.slot(), entry.key);
    NodeCursor steps(script.slot(), K(kStepsKey));
    if (!steps.open()) continue;
    for (const Entry& step : EntriesOf(steps.slot())) {
      std::string bytes;
      if (step.subTree || !GetStoredValue(steps.slot(), step.key, &bytes) || bytes.size() < 6 ||
          uint8_t(bytes[1]) != kStep84)
        continue;
      uint32_t flags = uint32_t(uint8_t(bytes[2])) << 24 | uint32_t(uint8_t(bytes[3])) << 16 |
                       uint32_t(uint8_t(bytes[4])) << 8 | uint8_t(bytes[5]);
      uint32_t now = ConvertStep84Flags(flags, context.shared);
      if (now == flags) continue;
      for (int i = 0; i < 4; ++i) bytes[size_t(2 + i)] = char((now >> (24 - 8 * i)) & 0xFF);
      Written(context, PutStoredValue(steps.slot(), step.key, bytes));
    }
  }
}

const uint8_t kFileRefListKey[] = {4, 1, 32, 1, 5};
constexpr uint8_t kEntryRecordKey = 1;

// An item list read whole: the entry record and every item's data; false
// when the entry or an item cannot be read.
bool ReadRefObject(int16_t object, core::ItemList* list, RefItems* items) {
  uint8_t entry[256];
  if (!core::StoreGet(object, K(kEntryRecordKey), entry) || !core::ItemListFromEntry(entry, entry[0] + 1, list))
    return false;
  for (int i = 0; i < list->itemCount; ++i) {
    core::StoreKey typeKey;
    core::ItemTypeKey(list->items[i].type, typeKey);
    RefItem item;
    item.type.assign(reinterpret_cast<const char*>(&list->items[i].type), 4);
    if (!GetStoredValue(object, typeKey, &item.data)) return false;
    items->push_back(item);
  }
  return true;
}

// Stores the items again in place, keeping the object's uses.
void WriteRefObject(const ContentContext& context, int16_t parent, const uint8_t* id, const core::ItemList& old,
                    const RefItems& items) {
  core::ItemList list;
  core::ItemListClear(&list);
  for (const RefItem& item : items) {
    XHandle data = _XNewHandle(XSize(item.data.size()));
    if (data == nullptr) return core::ItemListDispose(&list);
    std::memcpy(*data, item.data.data(), item.data.size());
    if (!core::ItemListAdd(&list, core::FourCharCode(item.type.c_str()), data, false)) XDisposeHandle(data);
  }
  core::ItemListComputeSize(&list);
  list.useCount = old.useCount;
  list.layoutUseCount = old.layoutUseCount;
  list.changeCount = uint16_t(old.changeCount + 1);
  // Items of the object before must not stay beside the ones written now.
  if (int16_t error = IgnoreMissing(core::StoreDelete(parent, id))) {
    core::ItemListDispose(&list);
    return Written(context, error);
  }
  NodeCursor object(parent, id, NodeCursor::Missing::kCreate);
  for (int i = 0; object.open() && i < list.itemCount; ++i) {
    core::StoreKey typeKey;
    core::ItemTypeKey(list.items[i].type, typeKey);
    Written(context, core::StoreBigPut(object.slot(), typeKey, static_cast<XHandle>(list.items[i].data), int32_t(list.items[i].size)));
  }
  uint8_t entry[core::kEntryRecordLimit];
  core::ItemListToEntry(&list, entry);
  if (object.open()) Written(context, core::StorePut(object.slot(), K(kEntryRecordKey), entry));
  core::ItemListDispose(&list);
}

void UpdateFileRefs(const ContentContext& context) {
  NodeCursor refs(context.slot, kFileRefListKey);
  if (!refs.open()) return;
  for (const Entry& entry : ObjectEntries(refs.slot())) {
    core::ItemList list;
    RefItems items;
    {
      NodeCursor object(refs.slot(), entry.key);
      if (!object.open() || !ReadRefObject(object.slot(), &list, &items)) continue;
    }
    if (UpdateVersion3RefItems(&items)) WriteRefObject(context, refs.slot(), entry.key, list, items);
  }
}

int32_t CountIn(int16_t slot, const uint8_t* key) {
  NodeCursor node(slot, key);
  return node.open() ? int32_t(ObjectEntries(node.slot()).size()) : 0;
}

}  // namespace

int32_t CountVersion2Entries(int16_t slot) {
  // The bar ends where the walks end: two over the fields, one over the
  // layouts and one over the scripts. (Counting three field walks, as the
  // bar once did, left it a third of the fields short of its end.)
  return CountIn(slot, kFieldListKey) * kFieldWalks + CountIn(slot, kScriptListKey) + CountIn(slot, kLayoutListKey);
}

int16_t ConvertVersion2Content(const ContentContext& context) {
  if (int16_t error = core::StorePutKey(context.slot, kConversionMarkerKey)) return error;
  core::FieldDocument document{context.slot, context.slot, context.language, context.codeSet, false, false};
  ConvertDocumentRecords(context);
  Written(context, DropOldAreas(context.slot));
  // The catalog's nodes could not be written: the converted file would lack them.
  if (context.document != nullptr && !core::CatalogCheckKinds(context.document)) return kErrWriteFailed;
  Stage(context, kStageFields);
  ConvertFields(context, &document);
  ConvertFormulas(context, &document);
  Stage(context, kStageLayouts);
  ConvertLayouts(context, &document);
  Stage(context, kStageScripts);
  ConvertScripts(context);
  ConvertStartupOptions(context);
  Written(context, TidyVersion2Keys(context.slot));
  ConvertSortOrders(context);
  ConvertExchangeSettings(context);
  ConvertFieldOrders(context);
  ConvertPageSetups(context);
  Written(context, DropConversionNotes(context.slot));
  // The position lists come back in id order.
  if (context.document != nullptr && !core::CatalogCheckKinds(context.document)) return kErrWriteFailed;
  Stage(context, kStageFlush);
  const int16_t flushed = core::StoreFlushAll();
  return context.refused != 0 ? context.refused : flushed;
}

int16_t ConvertOldFileContent(const ContentContext& context, VersionClass versionClass) {
  int16_t result = 0;
  if (versionClass < kVersionPrevious) result = ConvertVersion2Content(context);
  UpdateFileRefs(context);
  ForEachFieldOptions(context);
  ConvertStep84(context);
  AddScriptImportSourceHeaders(context);
  AdjustConvertedLayouts(context);
  int16_t adjusted = AdjustPasswordPrivileges(context);
  if (result == 0) result = adjusted;
  if (versionClass == kVersionPrevious) ConvertRelationshipValueListSorts(context.document, context.valueListSuffix);
  AddImportSourceHeader(context, context.slot);
  return result != 0 ? result : context.refused;
}

}  // namespace tabulo::documents::convert
