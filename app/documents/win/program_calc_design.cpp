// The program's answers to the design functions that read value lists,
// relationships and a layout's field objects of an open file.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog_list_model.h"
#include "doc_record.h"
#include "document_windows.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "plugin_layout_services.h"
#include "program_calc_environment.h"
#include "relations/relationships.h"
#include "store_key.h"
#include "subsystem_seams.h"
#include "value_list_definition.h"
#include "value_list_items.h"
#include "window_layout.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// Answers design queries about an open file: a value list's items, the relationships, and the
// place and format of a field on a layout. Each method turns the file index into a document
// through OpenFile, then names into keys, and reads the details by key. Names and keys are byte
// strings led by their length, which Counted turns into std::string. An unknown file or name gives
// false or an empty list.
constexpr int16_t kStatusTexts = 1004;
constexpr int32_t kUnknownFieldText = 15;  // counted from 1

std::string Counted(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The index counts from 0 in the list of open documents as it is at this call, so a caller should
// not expect it to mean the same file after files open or close.
core::DocRecord* OpenFile(int file) {
  const std::vector<core::DocRecord*> documents = ProgramDocumentFiles().openDocuments();
  return file >= 0 && size_t(file) < documents.size() ? documents[size_t(file)] : nullptr;
}

std::string FileNameOf(core::DocRecord* document) {
  shell::DocRecord* window = WindowOfDocument(document);
  return window != nullptr ? Counted(window->fileSpec) : std::string();
}

std::string FieldName(core::DocRecord* document, const uint8_t* fieldKey) {
  uint8_t name[256] = {};
  return hosts::GetFieldDisplayName(document, fieldKey, name) ? Counted(name) : std::string();
}

// The relationships in the order the relationships dialog keeps them, the
// creation order when none is stored.
std::vector<std::string> RelationshipNamesOf(core::DocRecord* document) {
  std::vector<std::vector<uint8_t>> keys;
  // The first byte of a key is its length, so length + 1 bytes are copied: a key of length 2 takes
  // 3 bytes.
  for (const catalog_list::CatalogId& id : catalog_list::StoredCatalogOrder(document, core::kCatalogRelationships))
    keys.emplace_back(id.key, id.key + id.key[0] + 1);
  // No stored order: the catalog itself is walked, and keys with a length of 1 to 5 are taken.
  if (keys.empty()) {
    core::NodeCursor objects = core::CatalogOpenObjects(document, core::kCatalogRelationships, core::CatalogCopy::kLocal);
    core::StoreKey id;
    if (objects.open())
      for (bool more = objects.First(id); more; more = objects.Next(id))
        if (id[0] != 0 && id[0] <= 5) keys.emplace_back(id, id + id[0] + 1);
  }
  std::vector<std::string> names;
  for (const std::vector<uint8_t>& key : keys) {
    uint8_t name[256] = {};
    // A key without a readable name is left out, so the result can be shorter than the stored
    // order.
    if (core::GetRelationName(document, key.data(), name)) names.push_back(Counted(name));
  }
  return names;
}

}  // namespace

bool ProgramCalcEnvironment::ValueListItems(int file, const std::string& name, std::vector<std::string>* items) {
  core::DocRecord* document = OpenFile(file);
  uint8_t key[16] = {};
  if (document == nullptr || !valuelists::FindValueListByName(document, name, key)) return false;
  std::unique_ptr<valuelists::ValueListItems> list;
  // A formula asks nobody to locate a file the list names.
  if (valuelists::ValueListItems::Open(document, key, false, false, nullptr, &list, nullptr, true) != 0) return false;
  // Cleared after the list has opened, so a false answer leaves the caller's items untouched.
  items->clear();
  valuelists::ValueListItem item;
  while (list->Next(1, &item)) items->push_back(item.value);
  return true;
}

std::vector<std::string> ProgramCalcEnvironment::RelationshipNames(int file) {
  core::DocRecord* document = OpenFile(file);
  return document != nullptr ? RelationshipNamesOf(document) : std::vector<std::string>();
}

bool ProgramCalcEnvironment::RelationshipInfo(int file, const std::string& name, core::CalcRelationshipDesign* design) {
  core::DocRecord* document = OpenFile(file);
  uint8_t key[16] = {};
  if (document == nullptr || name.empty() || !core::FindRelationByName(document, name, key)) return false;
  core::DocRecord* related = nullptr;
  uint8_t matchHere[16] = {}, matchRelated[16] = {};
  uint16_t options = 0;
  // Results 0 and 1 are both answered. With 0 and a related document its match field is named;
  // otherwise a text from the status list stands in for that name, while this file's side is still
  // filled in.
  const int16_t found = core::LookupRelation(document, key, &related, matchHere, matchRelated, &options);
  if (found != 0 && found != 1) return false;
  // A relationship without a file reference is given the name of this file itself.
  core::RelationEntry* entry = core::FindRelationEntry(document, key);
  std::string relatedFile;
  if (entry != nullptr && entry->record.fileReference[0] != 0)
    core::ResolveFileReference(document, entry->record.fileReference, &relatedFile);
  else
    relatedFile = FileNameOf(document);
  // Keeps what follows the last separator: C:/Data/Orders.TQ5 gives Orders.TQ5. When there is
  // none, npos + 1 wraps to 0 and the whole name stays.
  design->relatedFileName = relatedFile.substr(relatedFile.find_last_of("/\\:") + 1);
  design->matchFieldName = FieldName(document, matchHere);
  if (found == 0 && related != nullptr) {
    design->relatedMatchFieldName = FieldName(related, matchRelated);
  } else {
    uint8_t unknown[256] = {};
    XGetIndString(unknown, kStatusTexts, kUnknownFieldText);
    design->relatedMatchFieldName = Counted(unknown);
  }
  // Just the low three bits are passed on: 0x0D becomes 0x05.
  design->options = uint8_t(options & 0x07);
  return true;
}

bool ProgramCalcEnvironment::FieldObject(int file, int layoutNumber, const std::string& fieldName,
                                         core::CalcFieldObjectDesign* design) {
  core::DocRecord* document = OpenFile(file);
  if (document == nullptr || layoutNumber < 1) return false;
  core::DocRecord* holder = nullptr;
  uint8_t relation[16] = {}, fieldKey[16] = {};
  if (!core::ResolveQualifiedFieldName(document, fieldName, &holder, relation, fieldKey)) return false;
  // The number is narrowed to 16 bits and passed by address, so it is compared with the request
  // afterwards: 65,537 would become 1 and is refused instead of answering for layout 1.
  int16_t number = int16_t(layoutNumber);
  uint8_t layoutKey[6] = {};
  hosts::GetLayoutNameByNumber(document, &number, layoutKey);
  layout::WindowLayout read;
  if (number != layoutNumber || layoutKey[0] == 0 || !layout::OpenWindowLayout(&read, document->mainSlot, layoutKey))
    return false;
  int16_t count = 0;
  const layout::LayoutObjectRecord* objects = layout::LookupLayoutEntry(read.id, &count);
  bool found = false;
  // Stops at the first match, so a field placed twice on the layout is described by the earlier
  // object in the list.
  for (int16_t i = 0; objects != nullptr && i < count && !found; ++i) {
    const layout::LayoutObjectRecord& object = objects[i];
    // Both the field and the way to it have to match. An empty relation means a field reached
    // without a relationship, and then the length bytes alone are compared; the same field placed
    // through another relationship is passed over.
    if (object.objectType != layout::kFieldObject || (object.stateFlags & layout::kStateRemoved) ||
        !core::KeyCompare(object.tail.field.fieldKey, fieldKey) ||
        object.tail.field.relationKey[0] != relation[0] ||
        (relation[0] != 0 && !core::KeyCompare(object.tail.field.relationKey, relation)))
      continue;
    found = true;
    design->displayStyle = object.kind.field.displayKind;
    design->repetitionCount = object.kind.field.repetitions;
    design->left = object.bounds.left;
    design->top = object.bounds.top;
    design->right = object.bounds.right;
    design->bottom = object.bounds.bottom;
    design->rotationTenths = object.rotation;
    uint8_t style[layout::kStyleBufferSize] = {};
    // Points into the buffer before it is filled; the length byte is read after
    // LoadObjectTextStyle has succeeded, which the order of the && ensures.
    const uint8_t* listKey = reinterpret_cast<const layout::FieldTextStyle*>(style)->valueList;
    if (layout::LoadObjectTextStyle(read.id, object, style) && listKey[0] != 0) {
      uint8_t name[256] = {};
      core::CatalogGetNameEntryEx(document, core::kCatalogValueLists, listKey, name);
      design->valueListName = Counted(name);
    }
  }
  // Reached with or without a match, and after the last use of `objects`, which was looked up
  // through this layout's id.
  layout::UnloadWindowLayout(&read);
  return found;
}

}  // namespace tabulo::app
