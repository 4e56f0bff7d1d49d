// The Define Relationships dialog's model over the document's catalog.
#include "relationship_catalog.h"

#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog/item_list.h"
#include "core/xcore.h"
#include "fields/field_area.h"
#include "values/field_ref.h"

namespace tabulo::relationships_dialog {

using namespace tabulo::core;

namespace {

constexpr int16_t kKind = kCatalogRelationships;

uint32_t RelationItem() { return FourCharCode("QVRL"); }

// The related document of a record, found or opened; null when it cannot be.
DocRecord* RelatedDocument(DocRecord* document, const RelationRecord& record) {
  // A zero length byte means the relationship points back at its own document, so there is no file
  // to resolve or open.
  if (record.fileReference[0] == 0) return document;
  std::string name;
  const DocumentFiles* files = CurrentDocumentFiles();
  // The name has to resolve before the host's hook is asked, and the hook may not be installed.
  // Either way the result is null, which the column texts turn into the unknown text.
  if (!ResolveFileReference(document, record.fileReference, &name) || files == nullptr ||
      files->openReferencedFile == nullptr)
    return nullptr;
  return files->openReferencedFile(document, record.fileReference, name);
}

}  // namespace

std::string FieldDisplayName(DocRecord* document, const uint8_t* fieldKey) {
  if (document == nullptr || fieldKey == nullptr || fieldKey[0] == 0) return {};
  FieldDocument area = FieldDocumentOf(document);
  uint8_t name[256] = {};
  // The name comes back as a Pascal string, its length in name[0] and its characters from name[1],
  // so the 256 bytes hold the longest one, 255 characters.
  if (!GetFieldName(&area, fieldKey, name)) return {};
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::string MatchText(DocRecord* document, const RelationRecord& record, const std::string& unknown) {
  std::string here = FieldDisplayName(document, record.matchHere);
  std::string related = FieldDisplayName(RelatedDocument(document, record), record.matchRelated);
  // One missing side replaces the whole text. With the field Id here and a related file that
  // cannot be opened, the row shows the unknown text and not a half such as "Id = ::".
  if (here.empty() || related.empty()) return unknown;
  return here + " = ::" + related;
}

std::string RelatedFileText(DocRecord* document, const RelationRecord& record, const std::string& ownName,
                            const std::string& unknown) {
  if (record.fileReference[0] == 0) return ownName.empty() ? unknown : ownName;
  std::string name;
  return ResolveFileReference(document, record.fileReference, &name) ? name : unknown;
}

bool ReadRelationship(DocRecord* document, const uint8_t* key, RelationshipParts* parts) {
  XHandle data = nullptr;
  int32_t length = 0;
  *parts = RelationshipParts();
  if (key == nullptr || key[0] == 0 || !CatalogGetObjectData(document, kKind, key, RelationItem(), &data, &length))
    return false;
  // Only a record of exactly kRelationRecordBytes is decoded; with another length the parts keep
  // their defaults. The handle is this function's to dispose in both cases.
  const bool whole = length == kRelationRecordBytes;
  if (whole) RelationRecordFromBytes(reinterpret_cast<const uint8_t*>(*data), &parts->record);
  XDisposeHandle(data);
  if (whole && (parts->record.options & kRelationSorted)) parts->sortOrder = RelationSortOrder(document, key);
  return whole;
}

RelationshipCatalog::RelationshipCatalog(DocRecord* document, std::string ownName, std::string unknown)
    : CatalogListModel(document, kKind, kCustomOrder), ownName_(std::move(ownName)), unknown_(std::move(unknown)) {}

std::string RelationshipCatalog::ColumnText(int row, int column) const {
  if (column == 0) return NameAt(row);
  RelationshipParts parts;
  // Column 0 needs no record, so a relationship that cannot be read still shows its name beside
  // two unknown texts.
  if (!ReadRelationship(document(), KeyAt(row), &parts)) return unknown_;
  return column == 1 ? MatchText(document(), parts.record, unknown_)
                     : RelatedFileText(document(), parts.record, ownName_, unknown_);
}

std::string RelationshipCatalog::ViewText(const uint8_t* key, int view) const {
  const int row = FindRow(key);
  return row < 0 ? std::string() : ColumnText(row, view == kByMatch ? 1 : 2);
}

bool RelationshipCatalog::StoreObject(uint8_t* key, const RelationshipParts& parts) {
  ItemList items;
  RelationshipItems(parts.record, parts.sortOrder, &items);
  bool stored = CatalogPutItems(document(), kKind, key, &items, CatalogStore::kReplace, ContentIndex::kNone);
  ItemListDispose(&items);
  // The relationship table is touched only after the catalog took the items, so a failed write
  // leaves the old entry in place.
  if (!stored) return false;
  RelationRecord record = parts.record;
  // The sort flag follows the order, whatever the caller passed: options 0x0003 with one sort
  // field enter the table as 0x0007, and 0x0007 without an order becomes 0x0003.
  if (parts.sortOrder.empty()) record.options &= uint16_t(~kRelationSorted);
  else record.options |= kRelationSorted;
  SetRelationEntry(document(), key, record);
  // Related lists built through the old definition are not used again.
  RefreshRelations(document(), false);
  return true;
}

int RelationshipCatalog::Add(const std::string& name, const RelationshipParts& parts) {
  if (NameTaken(name, nullptr) || name.find(':') != std::string::npos) return -1;
  ItemList items;
  RelationshipItems(parts.record, parts.sortOrder, &items);
  uint8_t pascal[256], key[16] = {};
  catalog_list::CatalogNameToPascal(name, pascal);
  // This first write creates the object and yields its key. StoreObject then writes the items
  // under that key and enters the relationship in the table.
  bool added = CatalogAddNamedObject(document(), kKind, pascal, &items, key);
  ItemListDispose(&items);
  // A key of at most 5 bytes plus its length byte fits the 6-byte buffers that Delete and the
  // dialogs copy it into.
  if (!added || key[0] > 5) return -1;
  if (!StoreObject(key, parts)) return -1;
  AppendRow(key);
  return RowCount() - 1;
}

bool RelationshipCatalog::Store(int row, const std::string& name, const RelationshipParts& parts) {
  if (row < 0 || row >= RowCount() || name.find(':') != std::string::npos) return false;
  uint8_t key[16];
  std::memcpy(key, KeyAt(row), size_t(KeyAt(row)[0]) + 1);
  // The row's own key is exempt from the check, so a relationship can keep its name while its
  // fields change.
  if (NameTaken(name, key)) return false;
  uint8_t pascal[256];
  catalog_list::CatalogNameToPascal(name, pascal);
  if (!CatalogRenameObject(document(), kKind, key, pascal) || !StoreObject(key, parts)) return false;
  MarkModified();
  return true;
}

int RelationshipCatalog::Duplicate(int row) {
  RelationshipParts parts;
  if (row < 0 || row >= RowCount() || !ReadRelationship(document(), KeyAt(row), &parts)) return -1;
  int added = Add(UniqueName(NameAt(row)), parts);
  // The copy names the same file, so the reference gains a use, but only once the row exists: one
  // relationship copied twice ends at 3 uses.
  if (added >= 0) catalog_list::ChangeFileReferenceUse(document(), parts.record.fileReference, true);
  return added;
}

bool RelationshipCatalog::Delete(int row) {
  if (row < 0 || row >= RowCount()) return false;
  uint8_t key[6];
  std::memcpy(key, KeyAt(row), sizeof key);
  RelationshipParts parts;
  bool removed = false;
  // Without a readable record the object is left as it is.
  if (ReadRelationship(document(), key, &parts)) {
    catalog_list::ChangeFileReferenceUse(document(), parts.record.fileReference, false);
    removed = CatalogRemoveNamedObject(document(), kKind, key);
    ClearRelationEntry(document(), key);
    RefreshRelations(document(), false);
  }
  RemoveRow(row);
  return removed;
}

}  // namespace tabulo::relationships_dialog
