// Lookups carried by relationships (lookup_relationships.h).
#include "lookup_relationships.h"

#include <cctype>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog/item_list.h"
#include "old_field_records.h"
#include "old_file_ref_store.h"
#include "relations/relationships.h"

namespace tabulo::documents::convert {
namespace {

// A key field of 6 bytes is one length byte and at most 5 key bytes, which is where kShortKeyLimit
// comes from.
constexpr size_t kKeyField = 6, kShortKeyLimit = 5, kIndexedNameLength = 31, kRelationshipNameLimit = 60;

// A short key in Pascal form within its 6-byte field; false when its length byte is out of range.
bool KeyField(const std::string& record, size_t at, std::string* key) {
  // The caller must have checked that the record reaches past the field. Since the length is at
  // most 5, the copied key never runs into the next field; a length of 0 is accepted and gives
  // just the zero byte.
  uint8_t length = uint8_t(record[at]);
  if (length > kShortKeyLimit) return false;
  *key = record.substr(at, size_t(length) + 1);
  return true;
}

// Bytes are compared one at a time, and the casts keep characters above 127 from reaching toupper
// as negative numbers.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i]))) return false;
  return true;
}

// `type` must have four characters. Once the list has accepted the handle it belongs to the list;
// only a refused handle is disposed of here.
bool AddItem(core::ItemList* list, const char* type, const std::string& data) {
  XHandle handle = _XNewHandle(XSize(data.size()));
  if (handle == nullptr) return false;
  if (!data.empty()) std::memcpy(*handle, data.data(), data.size());
  if (core::ItemListAdd(list, core::FourCharCode(type), handle, false)) return true;
  XDisposeHandle(handle);
  return false;
}

// Lookups into one file share its reference: by the first 31 characters of
// its name, or by the old list a reference kept as one names (it has no name).
std::string IndexedName(const Version2FileRef& file) {
  return file.inList ? "EXFS" + file.listKey : file.name.substr(0, kIndexedNameLength);
}

}  // namespace

// The size test covers all later reads, up to 14 plus the 134 bytes of the file reference, so it
// must come first. `valid` starts out false and is set only at the end, so each early return hands
// back an invalid lookup.
Version2Lookup ParseVersion2Lookup(const std::string& record) {
  Version2Lookup lookup;
  if (record.size() < kOldLookupBytes) return lookup;
  if (!KeyField(record, 2, &lookup.matchHere) || !KeyField(record, 2 + kKeyField, &lookup.matchRelated))
    return lookup;
  lookup.options = uint8_t(record[0]);
  lookup.file = ParseVersion2FileRef(reinterpret_cast<const uint8_t*>(record.data()) + 14, kVersion2FileRefBytes, false);
  lookup.valid = lookup.file.valid;
  return lookup;
}

LookupRelationships::LookupRelationships(core::DocRecord* document, int16_t slot, const std::string& ownName)
    : document_(document), slot_(slot), ownName_(ownName) {}

// Each success accounts for exactly one use: a new reference is stored with a use count of 1, and
// a known one gets another through CatalogAddRef. Three lookups into one file leave a count of 3.
// Convert must give the use back if it fails later.
bool LookupRelationships::ReferenceFor(const Version2FileRef& file, std::string* key) {
  const std::string indexed = IndexedName(file);
  auto known = references_.find(indexed);
  if (known != references_.end()) {
    *key = known->second;
    return core::CatalogAddRef(document_, core::kCatalogFileReferences,
                               reinterpret_cast<const uint8_t*>(key->data()));
  }
  *key = ConvertOldFileRef(document_, slot_, file, nullptr, "");
  // A failure is not remembered, so the next lookup into the same file tries again.
  if (key->empty()) return false;
  references_[indexed] = *key;
  return true;
}

// `name` must have room for 61 bytes, the length byte and 60 characters. The number is fitted
// inside the limit by shortening the base: for a 60-character name the second try is its first 59
// characters and "2", the tenth its first 58 and "10". After 9999 taken names it gives up.
bool LookupRelationships::NameRelationship(const std::string& fileName, uint8_t* name) {
  const std::string base = fileName.substr(0, kRelationshipNameLimit);
  for (int number = 1; number < 10000; ++number) {
    std::string suffix = number == 1 ? "" : std::to_string(number);
    std::string candidate = base.substr(0, kRelationshipNameLimit - suffix.size()) + suffix;
    name[0] = uint8_t(candidate.size());
    std::memcpy(name + 1, candidate.data(), candidate.size());
    core::StoreKey taken;
    if (!core::CatalogFindByName(document_, core::kCatalogRelationships, name, taken)) return true;
  }
  return false;
}

std::string LookupRelationships::Convert(const std::string& oldLookup) {
  Version2Lookup lookup = ParseVersion2Lookup(oldLookup);
  if (!lookup.valid || document_ == nullptr) return "";
  core::RelationRecord record;
  std::memcpy(record.matchHere, lookup.matchHere.data(), lookup.matchHere.size());
  std::memcpy(record.matchRelated, lookup.matchRelated.data(), lookup.matchRelated.size());
  // A lookup into the file itself skips ReferenceFor, so `reference` stays empty, the copy below
  // copies nothing, and there is no use to give back on failure.
  const bool itself = SameName(lookup.file.name, ownName_);
  std::string reference;
  if (!itself && !ReferenceFor(lookup.file, &reference)) return "";
  std::memcpy(record.fileReference, reference.data(), reference.size());
  uint8_t bytes[core::kRelationRecordBytes];
  core::RelationRecordToBytes(record, bytes);
  core::ItemList list;
  core::ItemListClear(&list);
  uint8_t name[kRelationshipNameLimit + 1];
  core::StoreKey id;
  // The order counts: the record goes into the list, then a free name is found, then both are
  // stored as one object. Any failure stops the chain, and `id` is used only after all three
  // succeeded.
  bool stored = AddItem(&list, "QVRL", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes)) &&
                NameRelationship(itself ? ownName_ : lookup.file.name, name) &&
                core::CatalogAddNamedObject(document_, core::kCatalogRelationships, name, &list, id);
  // The list is disposed of whether or not the object was stored.
  core::ItemListDispose(&list);
  // When CatalogRelease answers true, the remembered key is dropped too, so that a later lookup
  // into this file makes a new reference instead of using a released one.
  if (!stored) {
    // The use this lookup took goes back.
    if (!reference.empty() &&
        core::CatalogRelease(document_, core::kCatalogFileReferences,
                             reinterpret_cast<const uint8_t*>(reference.data()), true))
      references_.erase(IndexedName(lookup.file));
    return "";
  }
  // Byte 0 counts the bytes after it, 13. With an id of 2, 1, 7 the record is 13, the options, 2,
  // 1, 7 and nine zeros.
  std::string converted(kNewLookupBytes, '\0');
  converted[0] = char(kNewLookupBytes - 1);
  converted[1] = char(ConvertLookupOptions(lookup.options));
  converted.replace(2, size_t(id[0]) + 1, reinterpret_cast<const char*>(id), size_t(id[0]) + 1);
  return converted.substr(0, kNewLookupBytes);
}

}  // namespace tabulo::documents::convert
