// The Define Value Lists dialog's model over the document's catalog.
#include "value_list_catalog.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "core/xcore.h"
#include "editing/host_locks.h"
#include "intl/xintl.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"
#include "value_list_texts.h"

namespace tabulo::valuelists {

using namespace tabulo::core;

namespace {

// Builds the dialog's editing operations on a shared catalog list model that is given this one
// kind. Rows are held by the base model and found by key, while names, definitions and value texts
// are read from and written to the document. Adding and changing both end in the same helper,
// which writes the definition and the text together. Copying reads a stored list and goes through
// adding, and the use count of a named file reference is changed only on copying and deleting.
constexpr int16_t kKind = kCatalogValueLists;

}  // namespace

std::vector<ValueListId> StoredValueListOrder(DocRecord* document) {
  return catalog_list::StoredCatalogOrder(document, kKind);
}

// The shared reader works on a plain int, so the view goes in and comes back through a local. On
// failure the caller's view keeps its value.
bool ReadValueListView(DocRecord* document, ListView* view, bool* ascending) {
  int stored = *view;
  if (!catalog_list::ReadCatalogView(document, kKind, kCustomOrder, &stored, ascending)) return false;
  *view = ListView(stored);
  return true;
}

ValueListCatalog::ValueListCatalog(DocRecord* document) : CatalogListModel(document, kKind, kCustomOrder) {}

// The view number is ignored: whichever view asks for a text gets the one for the list's kind.
std::string ValueListCatalog::ViewText(const uint8_t* key, int) const { return ValueListKindText(document(), key); }

bool ValueListCatalog::StoreObject(uint8_t* key, const ValueListDefinition& definition, const std::string& values) {
  XHandle vdef = _XNewHandle(kDefinitionBytes);
  // Text beyond the limit is cut off: 40000 bytes are stored as the first 32767.
  XHandle list = _XNewHandle(XSize(std::min<size_t>(values.size(), kValuesTextLimit)));
  if (vdef == nullptr || list == nullptr) {
    XDisposeHandle(vdef);
    XDisposeHandle(list);
    return false;
  }
  PackDefinition(definition, reinterpret_cast<uint8_t*>(*vdef));
  // The copy is measured by the handle, not by the string, so a text that was cut cannot run past
  // its block. An empty text copies nothing.
  if (XGetHandleSize(list) > 0) std::memcpy(*list, values.data(), size_t(XGetHandleSize(list)));
  ItemList items;
  ItemListClear(&items);
  ItemListAdd(&items, DefinitionItemType(), vdef, false);
  ItemListAdd(&items, ValuesItemType(), list, false);
  ItemListComputeSize(&items);
  bool stored = CatalogPutItems(document(), kKind, key, &items, CatalogStore::kReplace, ContentIndex::kNone);
  ItemListDispose(&items);
  return stored;
}

int ValueListCatalog::Add(const std::string& name, const ValueListDefinition& definition, const std::string& values) {
  if (NameTaken(name, nullptr)) return -1;
  // The object is first created with a zeroed definition and an empty text, because its key is
  // known only once the catalog has added the name. StoreObject then replaces both items under
  // that key.
  XHandle vdef = _XNewHandleClear(kDefinitionBytes);
  XHandle list = _XNewHandle(0);
  ItemList items;
  ItemListClear(&items);
  ItemListAdd(&items, DefinitionItemType(), vdef, false);
  ItemListAdd(&items, ValuesItemType(), list, false);
  ItemListComputeSize(&items);
  uint8_t pascal[256], key[16] = {};
  NameToPascal(name, pascal);
  bool added = vdef != nullptr && list != nullptr && CatalogAddNamedObject(document(), kKind, pascal, &items, key);
  ItemListDispose(&items);
  // A key's first byte is its length, so 5 is the most that fits a six-byte id.
  if (!added || key[0] > 5 || !StoreObject(key, definition, values)) return -1;
  AppendRow(key);
  return RowCount() - 1;
}

bool ValueListCatalog::Store(int row, const std::string& name, const ValueListDefinition& definition,
                             const std::string& values) {
  if (row < 0 || row >= RowCount()) return false;
  uint8_t key[16];
  // Copies the length byte and the bytes it counts. StoreObject takes a writable key, so it gets
  // this copy rather than the model's own.
  std::memcpy(key, KeyAt(row), size_t(KeyAt(row)[0]) + 1);
  // The row's own key is passed along so that keeping its present name does not count as a clash.
  if (NameTaken(name, key)) return false;
  uint8_t pascal[256];
  NameToPascal(name, pascal);
  if (!CatalogRenameObject(document(), kKind, key, pascal) || !StoreObject(key, definition, values)) return false;
  MarkModified();
  return true;
}

int ValueListCatalog::Duplicate(int row) {
  ValueListDefinition definition;
  if (row < 0 || row >= RowCount() || !ReadValueListDefinition(document(), KeyAt(row), &definition)) return -1;
  std::string values;
  // The result is not checked: when the text item is missing, values stays empty and the copy is
  // still made.
  ReadValueListText(document(), KeyAt(row), &values);
  int added = Add(UniqueName(NameAt(row)), definition, values);
  // Add counts no use itself, so the copy's use is added here, and only once the copy exists.
  if (added >= 0) catalog_list::ChangeFileReferenceUse(document(), definition.fileRefKey, true);
  return added;
}

bool ValueListCatalog::Delete(int row) {
  if (row < 0 || row >= RowCount()) return false;
  ValueListId id;
  std::memcpy(id.key, KeyAt(row), sizeof id.key);
  ValueListDefinition definition;
  bool removed = false;
  // Without a readable definition the object is left as it is.
  if (ReadValueListDefinition(document(), id.key, &definition)) {
    // The definition has to be read before the object is removed, since its fileRefKey tells which
    // reference loses a use.
    catalog_list::ChangeFileReferenceUse(document(), definition.fileRefKey, false);
    removed = CatalogRemoveNamedObject(document(), kKind, id.key);
  }
  RemoveRow(row);
  return removed;
}

}  // namespace tabulo::valuelists
