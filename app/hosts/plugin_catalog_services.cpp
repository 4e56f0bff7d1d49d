// The catalog and index walker services.
#include "plugin_catalog_services.h"

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "indexes/index_walker.h"

namespace tabulo::hosts {

// Checks the arguments of catalog and index walker calls before handing them to the core,
// answering a missing one with false, -1 or no action. Catalog objects travel as item lists, and
// copying one loads the source's list and adds it to the target. A walker lives in the caller's
// pointer from opening to closing, and closing clears that pointer.
bool QV_SERVICE_CALL CatalogPutItemsService(core::DocRecord* document, int16_t kind, uint8_t* id,
                                            core::ItemList* list, bool share) {
  if (!document || !id || !core::CatalogKindPrefix(kind)) return false;
  // Deleting needs an existing id; one with length byte 0 names no stored object and gives false.
  if (!list) return id[0] != 0 && core::CatalogRelease(document, kind, id, false);
  return core::CatalogPutItems(document, kind, id, list,
                               share ? core::CatalogStore::kShare : core::CatalogStore::kReplace,
                               core::ContentIndex::kKeep);
}

bool QV_SERVICE_CALL CopyCatalogObject(core::DocRecord* source, core::DocRecord* target, int16_t kind,
                                       const uint8_t* name) {
  if (!source || !target || !name || name[0] == 0) return false;
  if (kind != core::kCatalogRelationships && kind != core::kCatalogValueLists) return false;
  uint8_t sourceId[256], targetId[256] = {0};
  core::ItemList list;
  if (!core::CatalogFindByName(source, kind, name, sourceId) || !core::CatalogLoadItems(source, kind, sourceId, &list))
    return false;
  // The copy takes the name and the last place of the target's list.
  const bool added = core::CatalogAddNamedObject(target, kind, name, &list, targetId);
  // The loaded list is this function's to dispose of, whether or not the add succeeded, so the
  // result is saved first.
  core::ItemListDispose(&list);
  return added;
}

bool QV_SERVICE_CALL CatalogFindValueList(core::DocRecord* document, const uint8_t* name, uint8_t* entry) {
  if (!document || !name || !entry) return false;
  return core::CatalogFindByName(document, core::kCatalogValueLists, name, entry);
}

int16_t QV_SERVICE_CALL OpenIndexWalkerService(const core::FieldRef* field, core::IndexWalker** walker) {
  if (!walker) return -1;
  *walker = nullptr;
  // The caller's pointer is already null here, so closing after a failed open finds nothing to
  // close.
  if (!field) return -1;
  return core::OpenIndexWalker(field, core::kWalkOpenedWholeValues, walker);
}

void QV_SERVICE_CALL CloseIndexWalkerService(core::IndexWalker** walker) {
  // The pointer is cleared after a close, so a second close through it returns here.
  if (!walker || !*walker) return;
  core::CloseIndexWalker(*walker);
  *walker = nullptr;
}

bool QV_SERVICE_CALL IndexWalkerToEndService(core::IndexWalker* walker) {
  if (!walker) return false;
  core::IndexWalkerToEnd(walker);
  return true;
}

}  // namespace tabulo::hosts
